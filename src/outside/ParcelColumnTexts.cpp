/*
 * Reads one parcel at a time through up to two SELECTs on the parcels table and turns the row into
 * the commons, blob and acres texts. The constructor only composes the SQL; the first Read that
 * needs a statement prepares it, and later ones bind another parcel id to it. Every chosen column
 * passes through AdoTypeOf and then Token, and its type code decides which text the token joins.
 */
#include "outside/ParcelColumnTexts.h"

#include "base/state/ProgramState.h"
#include "platform/db/AdoType.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/QueryRows.h"
#include "platform/fields/FieldDefinition.h"
#include "platform/fields/FieldDefinitions.h"
#include "platform/db/SqlDialect.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

namespace {

const QString kNull = QStringLiteral("<null>");

bool isDate(int type)
{
    return type == AdoType::Date || type == 64 || type == AdoType::DBDate || type == AdoType::DBTime ||
           type == AdoType::DBTimeStamp;
}

bool isCharacter(int type)
{
    return type == AdoType::Char || type == AdoType::WChar || type == AdoType::VarChar ||
           type == AdoType::LongVarChar || type == AdoType::VarWChar || type == AdoType::LongVarWChar;
}

// Long binary bytes two to a character, low byte first; an odd last byte
// stands alone.
QString bytesAsText(const QByteArray &bytes)
{
    // The bytes 41 42 43 (hex) give two characters: 0x4241 from the first pair and 0x0043 from the
    // odd last byte.
    QString text;
    text.reserve((bytes.size() + 1) / 2);
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        // Without the unsigned cast a byte of 0x80 or more could be sign-extended and spoil the
        // high half of the character.
        const auto low = static_cast<unsigned char>(bytes.at(i));
        const auto high = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes.at(i + 1)) : 0u;
        text += QChar(char16_t(low | (high << 8)));
    }
    return text;
}

} // namespace

ParcelColumnTexts::ParcelColumnTexts(ProgramState &state, const QStringList &columns,
                                     const QString &acresColumn)
    : m_state(state), m_sql(state), m_columns(columns), m_acresColumn(acresColumn),
      m_acresQuery(m_sql.Database()), m_columnsQuery(m_sql.Database())
{
    const QString where = m_sql.Filled(QStringLiteral(" FROM {tblParcels} WHERE {colParcelID} = ?"));
    // An empty statement text is the sign for Read that this query is not to be run.
    if (!m_acresColumn.isEmpty())
        m_acresSql = QStringLiteral("SELECT ") + m_sql.Quoted(m_acresColumn) + where;
    QStringList quoted;
    for (const QString &column : m_columns)
        quoted << m_sql.Quoted(column);
    if (!quoted.isEmpty())
        m_columnsSql = QStringLiteral("SELECT ") + quoted.join(QStringLiteral(", ")) + where;
}

bool ParcelColumnTexts::run(QSqlQuery &query, bool &prepared, const QString &baseSql, qint64 parcelId)
{
    if (!prepared) {
        // Qt needs the forward-only mode before the statement is prepared and executed.
        query.setForwardOnly(true);
        m_sql.Prepare(query, m_sql.Convert(baseSql));
        // Set after Prepare, so that a Prepare that throws leaves the flag down and the next call
        // prepares again.
        prepared = true;
    }
    m_sql.Rerun(query, {parcelId});
    return QueryRows::Next(query);
}

bool ParcelColumnTexts::Read(qint64 parcelId, Texts &texts)
{
    // Nothing of the parcel before may remain, as the caller can pass the same Texts again.
    texts = Texts();
    texts.acres = kNull;
    // With neither an acres column nor other columns chosen, no statement runs and the result is
    // true even for an id without a row.
    if (!m_acresSql.isEmpty()) {
        if (!run(m_acresQuery, m_acresPrepared, m_acresSql, parcelId))
            return false;
        const QVariant value = m_acresQuery.value(0);
        texts.acres = value.isNull() ? kNull : m_state.sqlDialect->VariantToText(value);
        m_acresQuery.finish();
    }
    if (!m_columnsSql.isEmpty()) {
        if (!run(m_columnsQuery, m_columnsPrepared, m_columnsSql, parcelId))
            return false;
        const QSqlRecord record = m_columnsQuery.record();
        for (int i = 0; i < record.count(); ++i) {
            const int type = AdoTypeOf(record.field(i), m_state);
            const QString token = Token(record.fieldName(i), type, m_columnsQuery.value(i), m_state);
            // If only B of the columns A, B and C is long binary, commons holds A's and C's tokens
            // with "|" between them, and blobs holds "|" and B's token.
            QString &into = type == AdoType::LongVarBinary ? texts.blobs : texts.commons;
            // The first column's token opens its text; every later one follows a "|".
            if (i > 0)
                into += QLatin1Char('|');
            into += token;
        }
        m_columnsQuery.finish();
    }
    return true;
}

int ParcelColumnTexts::AdoTypeOf(const QSqlField &field, const ProgramState &state)
{
    // A definition whose type code is 0 counts as unknown, and the value's own type decides.
    if (state.parcelFields)
        if (const auto definition = state.parcelFields->ItemByName(field.name());
            definition && definition->AdoType())
            return definition->AdoType();
    return AdoType::OfMetaType(field.metaType().id());
}

QString ParcelColumnTexts::Token(const QString &name, int adoType, const QVariant &value,
                                 const ProgramState &state)
{
    const QString head = name + QLatin1Char('^') + QString::number(adoType) + QLatin1Char('^');
    // Tested before the type, so a NULL character column gives the bare marker, while the stored
    // text <null> gets apostrophes and stays distinct.
    if (!value.isValid() || value.isNull())
        return head + kNull;
    if (isDate(adoType))
        return head + state.sqlDialect->DateLiteral(state.databaseType,
                                                    state.sqlDialect->VariantToText(value), true);
    if (isCharacter(adoType)) {
        // A VarWChar (202) column Owner holding O'Neil gives Owner^202^'O''Neil'.
        QString text = value.toString();
        return head + QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) +
               QLatin1Char('\'');
    }
    if (adoType == AdoType::LongVarBinary)
        return head + bytesAsText(value.toByteArray());
    return head + state.sqlDialect->VariantToText(value);
}
