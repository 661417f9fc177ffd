/*
 * Gives the words for an error number, from one table built on first use and not changed
 * afterwards. Text looks a number up and falls back to a general sentence, so a caller gets words
 * for whatever number it holds. TextNaming starts from Text and adds the subject in brackets,
 * which works for the fallback too. TextNotShown reads the table just for an empty subject;
 * otherwise it builds the sentence with busyReadingText, which also made the table's
 * RegisterBusyReading entry, so the two differ in one clause alone.
 */
#include "platform/system/ErrorNumbers.h"

#include <QHash>

namespace ErrorNumber {

namespace {

// What a read that met a busy register tells: "...lock wait, so <what
// happened>. Please try again...".
QString busyReadingText(const QString &outcome)
{
    // The outcome is a clause without a capital or a full stop, since it stands between "so" and
    // the stop: "it could not be read" gives "...lock wait, so it could not be read. Please try
    // again...". A single arg call does not look for place markers inside the text it inserts, so
    // a percent sign in a name comes out as given.
    return QStringLiteral(
               "The register was busy with another clerk's work for longer than the set lock wait, "
               "so %1. Please try again when that work has ended.")
        .arg(outcome);
}

// Each number's text, as the error report prints it.
const QHash<long, QString> &texts()
{
    // Each number may stand here once: the hash holds one text for a key, and a second entry would
    // leave just one of the two. TooManyRowsAffected has the value of GeneralFailure, -2147467259,
    // so both names give the "Key column information" sentence and GeneralFailure can have no
    // entry of its own. The wording also tells the clerk whether to repeat a command:
    // ConnectionLostNothingSaved invites it, while ConnectionLostAtCommit asks for a look at the
    // register first, because the work may have been kept and a repeat could do it twice.
    static const QHash<long, QString> table{
        {Unnumbered, QStringLiteral("Unknown error")},
        {InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument")},
        {Overflow, QStringLiteral("Overflow")},
        {OutOfMemory, QStringLiteral("Out of memory")},
        {SubscriptOutOfRange, QStringLiteral("Subscript out of range")},
        {TypeMismatch, QStringLiteral("Type mismatch")},
        {BadFileName, QStringLiteral("Bad file name")},
        {FileNotFound, QStringLiteral("File not found")},
        {FileAccessError, QStringLiteral("Path/File access error")},
        {PathNotFound, QStringLiteral("Path not found")},
        {ObjectNotSet, QStringLiteral("Object variable or With block variable not set")},
        {InvalidUseOfNull, QStringLiteral("Invalid use of Null")},
        {ResourceNotFound, QStringLiteral("Resource not found")},
        {InvalidPropertyArrayIndex, QStringLiteral("Invalid property array index")},
        {DuplicateKey, QStringLiteral("This key is already associated with an element of this collection")},
        {InvalidPicture, QStringLiteral("Invalid picture")},
        {InvalidArgument,
         QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in "
                        "conflict with one another.")},
        {NoCurrentRecord, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                         "Requested operation requires a current record.")},
        {ItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to the requested "
                                      "name or ordinal.")},
        {ConnectionCannotBeUsed, QStringLiteral("The connection cannot be used to perform this operation.")},
        {ElementNotFound, QStringLiteral("Element not found")},
        {KeyNotUnique, QStringLiteral("Key is not unique in collection")},
        {WrongEncryptionString, QStringLiteral("You have entered the wrong encryption string")},
        {RowCannotBeLocated, QStringLiteral("Row cannot be located for updating. Some values may have been "
                                            "changed since it was last read.")},
        {TooManyRowsAffected, QStringLiteral("Key column information is insufficient or incorrect. Too many "
                                             "rows were affected by update.")},
        {InvalidIndex, QStringLiteral("Invalid Index")},
        {ChangedAtTheSameMoment,
         QStringLiteral(
             "Another clerk changed the same task or parcel at the same moment. Nothing was saved; "
             "please try again.")},
        {RegisterBusy,
         QStringLiteral("The register was busy with another clerk's work for longer than the set lock wait. "
                        "Nothing was saved. Please try again when that work has ended.")},
        {MapReplyNotRecorded,
         QStringLiteral("The register was busy with another clerk's work for longer than the set lock wait, "
                        "so what the map reported could not be recorded.")},
        {RegisterBusyReading, busyReadingText(QStringLiteral("it could not be read"))},
        {StartRegisterBusy,
         QStringLiteral("The register was busy with another clerk's work for longer than the set lock wait, "
                        "so the program could not start. It can be started again once that work has ended.")},
        {ConnectionLost,
         QStringLiteral("The connection to the register was lost and could not be used again at once. Please "
                        "try again.")},
        {RegisterUnreachable,
         QStringLiteral("The register's server cannot be reached, so nothing was read or saved. Please try "
                        "again when it is back.")},
        {ConnectionLostNothingSaved,
         QStringLiteral(
             "The connection to the register was lost while the command was saving its work, and "
             "the register did not keep any of it. Nothing was saved. The same command can be given "
             "again now.")},
        {ConnectionLostAtCommit,
         QStringLiteral("The connection to the register was lost just as the command's work was being saved, "
                        "and the register could not be asked whether it kept it. Please look at the "
                        "register before giving the command again.")},
        {RegisterReadOnly,
         QStringLiteral("The register can only be read here: its file or its folder may not be written. "
                        "Nothing was saved.")},
        {InterruptedSaveReadOnly,
         QStringLiteral(
             "The register cannot be read here. A save on it was cut short (its program was stopped "
             "in the middle of it), and the file beside it whose name ends in -journal holds what "
             "puts the register back as it was before that save, which can only be done where the "
             "register's folder may be written. Nothing was changed. Open the register once where "
             "its folder may be written (or copy the register together with its -journal file to "
             "such a place); it can then be read here again.")},
        {UnfinishedWriteAhead,
         QStringLiteral(
             "The register cannot be read here. The file beside it whose name ends in -wal holds "
             "saved work that the register file does not hold yet, and that work can only be taken "
             "in where the register's folder may be written. Open the register once where its "
             "folder may be written (or copy the register together with its -wal file to such a "
             "place); it can then be read here again.")},
        {RegisterFull,
         QStringLiteral(
             "The disk that holds the register is full, so the register could not take the command's "
             "work. Nothing was saved. Once space has been freed on that disk, the same command can "
             "be given again.")},
        {RegisterDamaged,
         QStringLiteral(
             "The register's file is damaged or is not a register, so it could not be read. Nothing "
             "was changed in it. Please close the program and put the register's latest backup in "
             "its place before going on.")},
        {RegisterLoginRefused,
         QStringLiteral(
             "The register's server refused the project's login, so nothing was read or saved. The "
             "server is running, but it no longer lets this login in: its password, its right to log "
             "in or the server's access rules were changed. Please ask the register's administrator "
             "to put the login right; the same command can be given again once that is done.")},
        {RegisterWriteRefused,
         QStringLiteral(
             "The project's login may read the register but may not change it, so nothing was saved. "
             "Please ask the register's administrator to give this login the right to write to the "
             "register; the same command can be given again once that is done.")},
        {ServerReadOnly,
         QStringLiteral("The register can only be read here: its server may only be read (it is a standby "
                        "server, or it is set to be read only). Nothing was saved.")},
        {SavedWithoutStandby,
         QStringLiteral(
             "The register's server waited longer than the set lock wait for its standby server to "
             "confirm the command's work, and was told to stop waiting. The work is saved on the "
             "register's server, but its standby may not hold it yet: should the server fail before "
             "the standby is back, the work may be missing after the standby takes its place. Please "
             "ask the register's administrator about the standby server.")},
        {DataFolderFull,
         QStringLiteral(
             "The disk that holds the program's own files is full, so the window's settings, the "
             "project list and the grid layouts could not all be saved. Those saved before were kept "
             "as they were. Once space has been freed on that disk, they are saved again the next "
             "time the window closes.")},
        {RegisterFileRefused,
         QStringLiteral(
             "What lies in the register's place is not a register that can be read. Nothing was "
             "read or changed. Please put the register's file, or its latest backup, in its place; "
             "the same command can then be given again.")},
        {OwnFilesNotKept,
         QStringLiteral("The program could not keep all of its own files as the window closed. Those saved "
                        "before were kept as they were.")},
    };
    // The table is a local static: the first call builds it, even while other files' globals are
    // still being set up, and it is built once even if several threads arrive together. Later
    // calls hand out the same const table.
    return table;
}

} // namespace

QString Text(long number)
{
    // Some named numbers have no entry, such as StatementFailed (-2147217900), UnknownTask (10000)
    // and RegisterInUse (10100); they get this fallback, as an unknown number does. An entry taken
    // out of the table therefore shows up as this general sentence and not as a failure. Zero is
    // no such case: it is Unnumbered and reads "Unknown error".
    return texts().value(number, QStringLiteral("Application-defined or object-defined error"));
}

QString TextNotShown(const QString &what)
{
    // With an empty subject the built clause would name nothing, so the table's sentence is used.
    // Otherwise the subject has to be a phrase that fits before "could not be shown": "the
    // folder's parcels" gives "...so the folder's parcels could not be shown. Please try
    // again...".
    return what.isEmpty() ? Text(RegisterBusyReading)
                          : busyReadingText(what + QStringLiteral(" could not be shown"));
}

QString TextNaming(long number, const QString &what)
{
    // This is a copy: chop shortens it alone, and the table's text keeps its full stop for the
    // next caller.
    QString text = Text(number);
    // Some entries end in a full stop and some do not. With "PIN", "Type mismatch" becomes "Type
    // mismatch (PIN).", and "...name or ordinal." loses its stop first and becomes "...name or
    // ordinal (PIN)."; left in, the stop would stand before the brackets as well as after them.
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // The subject goes in unchanged. In an entry of several sentences the brackets follow the last
    // one.
    return text + QStringLiteral(" (") + what + QStringLiteral(").");
}

} // namespace ErrorNumber
