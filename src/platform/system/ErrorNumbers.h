#pragma once

// The numbers the program's error texts print, by name, and each number's
// text (ErrorNumber::Text, the one table of them in ErrorNumbers.cpp). A
// procedure that raises an error of its own names the number and takes the
// text from the table: ProgramError(ErrorNumber::TypeMismatch), or with what
// went wrong after it, ProgramError::With(ErrorNumber::TypeMismatch, "\"x\" is
// not a date") ("Type mismatch: \"x\" is not a date"). The error boundary gives
// the same exception the same number in every subsystem
// (ErrorBoundary::NumberOf). No source outside this table writes a number as
// a literal where it raises or shows an error (the ctest
// layers.ErrorsNameTheirNumbers checks it).

#include <QString>

namespace ErrorNumber {

// An exception that carries no number of its own (a std::exception that is
// no ProgramError, or anything else caught).
inline constexpr long Unnumbered = 0;
// A failure the database client reported without a number of its own.
inline constexpr long DatabaseFailure = -1;

inline constexpr long InvalidProcedureCall = 5; // also a collection's missing key
inline constexpr long Overflow = 6;
inline constexpr long OutOfMemory = 7;
inline constexpr long SubscriptOutOfRange = 9; // also std::out_of_range
inline constexpr long TypeMismatch = 13;
inline constexpr long BadFileName = 52;
inline constexpr long FileNotFound = 53;
inline constexpr long FileAccessError = 75;
inline constexpr long PathNotFound = 76;
inline constexpr long ObjectNotSet = 91;
inline constexpr long InvalidUseOfNull = 94;
inline constexpr long ResourceNotFound = 326;
inline constexpr long InvalidPropertyArrayIndex = 381;
inline constexpr long DuplicateKey = 457;
inline constexpr long InvalidPicture = 481;
inline constexpr long InvalidArgument = 3001;
inline constexpr long NoCurrentRecord = 3021;
inline constexpr long ItemNotFound = 3265;
inline constexpr long ConnectionCannotBeUsed = 3709;
inline constexpr long GridLayoutError = 6167;
inline constexpr long ElementNotFound = 35601;
inline constexpr long KeyNotUnique = 35602;
inline constexpr long WrongEncryptionString = 20001;
// The database client's general failure, when a driver gives no number.
inline constexpr long GeneralFailure = -2147467259;
inline constexpr long InsertFailed = -2147220503;
// A statement naming a table or column the database does not hold.
inline constexpr long NoSuchTable = -2147217865;
// A filter the rows refuse for the kind of the column (a binary column).
inline constexpr long FilterRefused = -2147217825;
// A statement the database could not carry out.
inline constexpr long StatementFailed = -2147217900;
// An update that found no row to change.
inline constexpr long RowCannotBeLocated = -2147217864;
// An update whose row key matched more than one row: the general failure's
// number, and the one text of the program's own that number prints (a
// driver's failure brings its own text).
inline constexpr long TooManyRowsAffected = GeneralFailure;
// A report's row index or bookmark that names no row.
inline constexpr long InvalidIndex = 666;

// A task or parcel the plug-in's gathering cannot find.
inline constexpr long UnknownTask = 10000;
inline constexpr long NoTaskTypeCodes = 10001;
inline constexpr long UnknownTaskType = 10002;
inline constexpr long UnknownUserOpen = 10003;
inline constexpr long UnknownTransactionTask = 10004;
inline constexpr long UnknownTransactionType = 10005;
inline constexpr long UnknownUserClose = 10006;
inline constexpr long UnknownParcel = 10007;
inline constexpr long UnknownRole = 10008;

// A command holds the register (its transaction or its map wait): another
// command's writing statement or start is refused.
inline constexpr long RegisterInUse = 10100;
// A command waits for the map's answer to its question: another command's
// question is refused.
inline constexpr long MapQuestionWaiting = 10101;
// Two clerks' transactions waited for each other (a deadlock, a failed
// serialization, SQLite's locked database or its changed snapshot): the
// database undid this one.
inline constexpr long ChangedAtTheSameMoment = 10102;
// Another program held what a statement needed longer than the lock wait
// allows (SQLite's busy database, PostgreSQL's lock_timeout): nothing of the
// command's transaction stays.
inline constexpr long RegisterBusy = 10103;
// A map reply whose records met such a lock: the map shows what the register
// does not yet.
inline constexpr long MapReplyNotRecorded = 10104;
// A read met such a lock: nothing was changed, and what was asked is not
// shown (TextNotShown names it).
inline constexpr long RegisterBusyReading = 10105;
// The start met such a lock: the window does not open.
inline constexpr long StartRegisterBusy = 10106;
// The connection to the register was lost (the server restarted or ended the
// session) and a read could not be read again on a new one.
inline constexpr long ConnectionLost = 10110;
// The register's server cannot be reached: no connection could be opened
// again. Nothing was read or written.
inline constexpr long RegisterUnreachable = 10111;
// The connection was lost while a command's transaction was open, or as it
// committed and the register, asked on a new connection, did not keep it.
inline constexpr long ConnectionLostNothingSaved = 10112;
// The connection was lost as a command committed, and the register could not
// be asked whether it kept the work.
inline constexpr long ConnectionLostAtCommit = 10113;
// A write refused because the register may only be read (a read-only file,
// a folder that may not be written, a read-only disk): nothing was saved.
inline constexpr long RegisterReadOnly = 10107;
// A save cut short (its program stopped in the middle of it) left its
// journal beside a register that may only be read here: the register cannot
// be read until that journal is rolled back where its folder may be written.
inline constexpr long InterruptedSaveReadOnly = 10108;
// A register left in write-ahead mode whose -wal file holds saved work the
// register file lacks, where that work cannot be taken in: it cannot be read
// here as it stands.
inline constexpr long UnfinishedWriteAhead = 10109;
// A write the register's disk had no room for (SQLite's full database,
// PostgreSQL's disk_full): the command's transaction was undone, nothing was
// saved.
inline constexpr long RegisterFull = 10114;
// The register's file is damaged or is no register at all (SQLite's corrupt
// database and its file that is not a database): nothing was changed.
inline constexpr long RegisterDamaged = 10115;
// The register's server answered but refused the project's login (a password
// changed, a role that may not log in, the server's access rules) as the
// connection was opened again: nothing was read or written.
inline constexpr long RegisterLoginRefused = 10116;
// The disk that holds the program's data folder (or its settings) has no room
// for a settings, list or layout file: the file saved before is kept whole.
inline constexpr long DataFolderFull = 10117;
// The register's server refused a write because the project's login may read
// but not write what the command writes (SQLSTATE 42501, insufficient
// privilege): nothing was saved.
inline constexpr long RegisterWriteRefused = 10120;
// What lies in the register's place, looked at again as its connection was
// opened again (a changed file, a file put in its place), is no register that
// can be read: a folder, an empty file, a file that is not SQLite's, another
// program's database, a damaged file. The description names the place.
inline constexpr long RegisterFileRefused = 10125;
// What the window could not keep of its own files at its close (settings,
// its place, the project list, grid layouts); the description names them and
// where they lie.
inline constexpr long OwnFilesNotKept = 10126;
// A write refused because the register's server may only be read (a standby
// server, or one whose transactions are read only by default): nothing was
// saved. Told with ErrorNumber::RegisterReadOnly's number, in these words.
inline constexpr long ServerReadOnly = 10130;
// A command's commit waited longer than the lock wait for the register's
// synchronous standby and was told to stop waiting: the register's server
// kept the work, its standby may not hold it yet. Told beside the command's
// own words, which go on as saved.
inline constexpr long SavedWithoutStandby = 10131;

// The table's text for number; a number the table does not hold reads
// "Application-defined or object-defined error".
QString Text(long number);
// The table's text with what it is about named in brackets before its full
// stop: "Item cannot be found … name or ordinal (PIN)."
QString TextNaming(long number, const QString &what);
// RegisterBusyReading's text naming what could not be shown ("the folder's
// parcels"); the table's own text when what is empty.
QString TextNotShown(const QString &what);

} // namespace ErrorNumber
