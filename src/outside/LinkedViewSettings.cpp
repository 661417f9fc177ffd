/*
 * Turns the "|" lists of the project configuration into the settings of one linked view. Lists
 * splits them all once, and ForEntry picks position i from each, keeping the struct's defaults
 * where an optional list is too short and throwing through required where an entry must exist. The
 * lists may differ in length; the ODBC list alone decides how many views there are.
 */
#include "outside/LinkedViewSettings.h"

#include "platform/system/ErrorNumbers.h"
#include "base/state/ProjectConfiguration.h"
#include "base/files/modEncrypt.h"
#include "platform/system/ProgramError.h"

namespace {

QString required(const QStringList &list, int i)
{
    QString entry;
    if (!LinkedViewSettings::Lists::Entry(list, i, entry))
        throw ProgramError(ErrorNumber::SubscriptOutOfRange);
    return entry;
}

// An empty list has no entries; any other has one more than its "|"s.
QStringList pieces(const QString &list)
{
    return list.isEmpty() ? QStringList() : list.split(QLatin1Char('|'));
}

bool isNumeric(const QString &text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

} // namespace

LinkedViewSettings::Lists::Lists(const ProjectConfiguration &c)
    : county(c.county), caption(pieces(c.linkedCaption)), odbc(pieces(c.linkedOdbc)),
      odbcType(pieces(c.linkedOdbcType)), odbcSource(pieces(c.linkedOdbcSource)),
      odbcUserName(pieces(c.linkedOdbcUserName)), odbcPassword(pieces(c.linkedOdbcPassword)),
      view(pieces(c.linkedView)), parentField(pieces(c.linkedParentField)),
      viewField(pieces(c.linkedViewField)), hasPicture(pieces(c.linkedHasPicture)),
      pictureMode(pieces(c.linkedPictureMode)), pictureField(pieces(c.linkedPictureField)),
      pictureType(pieces(c.linkedPictureType)), pictureSyntax(pieces(c.linkedPictureSyntax))
{
}

bool LinkedViewSettings::Lists::Entry(const QStringList &list, int i, QString &entry)
{
    if (i < 0 || list.size() <= i)
        return false;
    entry = list.at(i);
    return true;
}

bool LinkedViewSettings::Entry(const QString &list, int i, QString &entry)
{
    return Lists::Entry(pieces(list), i, entry);
}

int LinkedViewSettings::Count(const ProjectConfiguration &config)
{
    // Agrees with pieces() without splitting: "A|B|" has two separators and gives 3, the last
    // entry being empty.
    return config.linkedOdbc.isEmpty() ? 0 : int(config.linkedOdbc.count(QLatin1Char('|'))) + 1;
}

LinkedViewSettings LinkedViewSettings::ForEntry(const ProjectConfiguration &c, int i)
{
    return ForEntry(Lists(c), i);
}

LinkedViewSettings LinkedViewSettings::ForEntry(const Lists &c, int i)
{
    const auto has = &Lists::Entry;
    LinkedViewSettings s;
    QString entry;
    // An empty caption is treated like a missing one, whereas an empty source entry below does
    // replace the default.
    if (has(c.caption, i, entry) && !entry.isEmpty())
        s.caption = entry;
    else
        s.caption = c.county + QStringLiteral(" Linked Data");
    s.odbc = required(c.odbc, i);
    // This stands when the source list has no entry i. Type, user name and password are then not
    // read either and keep their defaults.
    s.odbcSource = s.odbc;
    if (has(c.odbcSource, i, entry)) {
        s.odbcSource = entry;
        s.odbcType = required(c.odbcType, i);
        QString user;
        if (has(c.odbcUserName, i, user)) {
            s.odbcUsername = user;
            const QString stored = required(c.odbcPassword, i);
            // The user name takes part in the deciphering, so a stored password belongs to the
            // user name beside it.
            s.odbcPassword = stored.isEmpty() ? QString() : modEncrypt::DecryptHexCipherText(stored, user);
        }
    }
    s.viewName = required(c.view, i);
    QString parent, view;
    // The join fields are taken as a pair; if either is missing both stay empty.
    if (has(c.parentField, i, parent) && has(c.viewField, i, view)) {
        s.parentField = parent;
        s.viewField = view;
    }
    if (has(c.hasPicture, i, entry)) {
        s.hasPicture = entry.toUpper() == QLatin1String("TRUE");
        // A mode that is not numeric leaves the default "0".
        if (has(c.pictureMode, i, entry) && isNumeric(entry))
            s.pictureMode = entry;
        if (has(c.pictureField, i, entry)) {
            s.pictureField = entry;
            s.pictureType = required(c.pictureType, i);
        }
        if (has(c.pictureSyntax, i, entry))
            s.pictureSyntax = entry;
    }
    return s;
}
