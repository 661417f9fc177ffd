#include "outside/LinkedViewSettings.h"

#include "base/ProjectConfiguration.h"
#include "base/modEncrypt.h"
#include "platform/ProgramError.h"

namespace {

QString required(const QString &list, int i)
{
    QString entry;
    if (!LinkedViewSettings::Entry(list, i, entry))
        throw ProgramError(ErrorNumber::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    return entry;
}

bool isNumeric(const QString &text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

} // namespace

bool LinkedViewSettings::Entry(const QString &list, int i, QString &entry)
{
    if (list.isEmpty() || i < 0)
        return false;
    const QStringList pieces = list.split(QLatin1Char('|'));
    if (pieces.size() <= i)
        return false;
    entry = pieces.at(i);
    return true;
}

int LinkedViewSettings::Count(const ProjectConfiguration &config)
{
    return config.linkedOdbc.isEmpty() ? 0 : int(config.linkedOdbc.split(QLatin1Char('|')).size());
}

LinkedViewSettings LinkedViewSettings::ForEntry(const ProjectConfiguration &c, int i)
{
    LinkedViewSettings s;
    QString entry;
    if (Entry(c.linkedCaption, i, entry) && !entry.isEmpty())
        s.caption = entry;
    else
        s.caption = c.county + QStringLiteral(" Linked Data");
    s.odbc = required(c.linkedOdbc, i);
    s.odbcSource = s.odbc;
    if (Entry(c.linkedOdbcSource, i, entry)) {
        s.odbcSource = entry;
        s.odbcType = required(c.linkedOdbcType, i);
        QString user;
        if (Entry(c.linkedOdbcUserName, i, user)) {
            s.odbcUsername = user;
            const QString stored = required(c.linkedOdbcPassword, i);
            s.odbcPassword = stored.isEmpty() ? QString() : modEncrypt::DecryptHexCipherText(stored, user);
        }
    }
    s.viewName = required(c.linkedView, i);
    QString parent, view;
    if (Entry(c.linkedParentField, i, parent) && Entry(c.linkedViewField, i, view)) {
        s.parentField = parent;
        s.viewField = view;
    }
    if (Entry(c.linkedHasPicture, i, entry)) {
        s.hasPicture = entry.toUpper() == QLatin1String("TRUE");
        if (Entry(c.linkedPictureMode, i, entry) && isNumeric(entry))
            s.pictureMode = entry;
        if (Entry(c.linkedPictureField, i, entry)) {
            s.pictureField = entry;
            s.pictureType = required(c.linkedPictureType, i);
        }
        if (Entry(c.linkedPictureSyntax, i, entry))
            s.pictureSyntax = entry;
    }
    return s;
}
