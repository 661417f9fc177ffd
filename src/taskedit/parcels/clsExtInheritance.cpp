/*
 * Turns an external inheritance definition from its stored record into an object and back, and
 * opens the database it describes. DeSerialize and Serialize must keep the same field order,
 * because the fields are told apart by position alone. GetConnection passes the connection members
 * on to a clsDatalink, so they must be filled first.
 */
#include "taskedit/parcels/clsExtInheritance.h"

#include "base/model/clsDatalink.h"
#include "base/files/modEncrypt.h"
#include "platform/system/ProgramError.h"

#include <QSet>
#include <QStringList>

namespace {

const int kFieldCount = 8;

[[noreturn]] void subscriptOutOfRange(const QString &why)
{
    throw ProgramError::With(ErrorNumber::SubscriptOutOfRange, why);
}

} // namespace

// "A|X!B|Y" gives the pairs A, X and B, Y. An empty text returns early, because splitting it would
// yield one empty pair and end in the error below.
clsExtInheritance::FieldMap clsExtInheritance::ReadFieldMap(const QString &text)
{
    FieldMap map;
    if (text.isEmpty())
        return map;
    QSet<QString> keys;
    for (const QString &pair : text.split(QLatin1Char('!'))) {
        const QStringList parts = pair.split(QLatin1Char('|'));
        // A trailing "!" ends here as well, since it leaves an empty last pair with a single part.
        if (parts.size() < 2)
            subscriptOutOfRange(QStringLiteral("a mapped field lacks its outside column"));
        if (keys.contains(parts.at(0)))
            throw ProgramError(ErrorNumber::DuplicateKey);
        keys.insert(parts.at(0));
        map.append({parts.at(0), parts.at(1)});
    }
    return map;
}

void clsExtInheritance::DeSerialize(const QString &text)
{
    const QStringList fields = text.split(QLatin1Char(','));
    if (text.isEmpty() || fields.size() < kFieldCount)
        subscriptOutOfRange(QStringLiteral("an external inheritance definition needs eight fields"));
    m_odbcType = fields.at(0);
    m_odbcSource = fields.at(1);
    m_odbcUsername = fields.at(2);
    // An empty field bypasses the cipher, and Serialize does the same, so a missing password stays
    // an empty field through a round trip.
    m_odbcPassword = fields.at(3).isEmpty()
                         ? QString()
                         : modEncrypt::DecryptString(fields.at(3), modEncrypt::InheritanceKey());
    m_tableName = fields.at(4);
    m_masterField = fields.at(5);
    m_relatedField = fields.at(6);
    m_mappedFields = ReadFieldMap(fields.at(7));
}

QString clsExtInheritance::Serialize() const
{
    QStringList pairs;
    for (const auto &[local, outside] : m_mappedFields)
        pairs << local + QLatin1Char('|') + outside;
    const QString password = m_odbcPassword.isEmpty()
                                 ? QString()
                                 : modEncrypt::EncryptString(m_odbcPassword, modEncrypt::InheritanceKey());
    return QStringList{m_odbcType,  m_odbcSource,  m_odbcUsername, password,
                       m_tableName, m_masterField, m_relatedField, pairs.join(QLatin1Char('!'))}
        .join(QLatin1Char(','));
}

QString clsExtInheritance::GetConnection() const
{
    clsDatalink link;
    link.setConnectionType(m_odbcType);
    link.setConnectionString(m_odbcSource);
    link.setUserName(m_odbcUsername);
    link.setPassword(m_odbcPassword);
    return link.GetConnection();
}
