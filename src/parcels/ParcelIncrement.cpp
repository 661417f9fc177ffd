#include "parcels/ParcelIncrement.h"

#include "platform/system/ErrorNumbers.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/DatabaseType.h"
#include "platform/fields/DateText.h"
#include "platform/fields/FieldDefinition.h"
#include "platform/fields/FieldFormat.h"
#include "platform/fields/FieldDefinitions.h"
#include "parcels/ParcelNumbering.h"
#include "parcels/frmCustomIncrement.h"
#include "platform/pin/PinGlyph.h"
#include "platform/pin/PinGlyphs.h"
#include "platform/system/ProgramError.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"
#include "platform/ui/HeldMessages.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/state/RegisterWrites.h"
#include "platform/db/QueryRows.h"
#include "base/sql/ProjectSql.h"
#include "base/sql/modSQL.h"
#include "base/errors/modMessaging.h"
#include "base/services/LegacyTaskServices.h"

#include <QDateTime>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

constexpr int KindNumber = 1;
constexpr int KindDate = 2;
constexpr int KindText = 3;

const char *const DateTimeFormat = "yyyy-MM-dd HH:mm:ss";

// A date default read by the program's one date reader (DateText), as a
// date typed into the field is read: its own form first, ISO first for a
// field without one, the locale's forms, a two-digit year in this century
// up to 2049. Invalid when the text is no date.
QDateTime parseDefaultDate(const FieldDefinition &field)
{
    return DateText::ReadForField(field.DefaultValue(), field.Format().DateFormat());
}

} // namespace

ParcelIncrement::ParcelIncrement(ProgramState &state, LegacyTaskServices &recorder, View view)
    : m_state(state), m_sql(state), m_recorder(recorder), m_view(std::move(view))
{
}

QString ParcelIncrement::dateLiteral(const QDateTime &when) const
{
    return m_state.sqlDialect->DateLiteral(m_state.databaseType, when.toString(DateTimeFormat), true);
}

ParcelIncrement::Value ParcelIncrement::activeDateValue() const
{
    const QDateTime now = QDateTime::currentDateTime();
    const auto field =
        m_state.parcelFields ? m_state.parcelFields->ItemByName(m_state.colActiveDate) : nullptr;
    if (!field || field->DataKind() == KindDate)
        return {dateLiteral(now), {}};
    if (field->DataKind() == KindText)
        return {QString(), modSQL::StampText(*field, now)};
    return {QString(), now.toString(DateTimeFormat)};
}

ParcelIncrement::Value ParcelIncrement::defaultValue(const FieldDefinition &field) const
{
    const QString value = field.DefaultValue();
    switch (field.DataKind()) {
    case KindNumber: {
        if (value.isEmpty())
            return {QString(), 0};
        bool ok = false;
        const double number = value.toDouble(&ok);
        return {QString(), ok ? QVariant(number) : QVariant(value)};
    }
    case KindDate: {
        // A valid date stands as given (ISO or the locale's short form, with
        // or without a time); a text that is no date means now.
        const QDateTime dt = parseDefaultDate(field);
        return {dateLiteral(dt.isValid() ? dt : QDateTime::currentDateTime()), {}};
    }
    default:
        return {QString(), value};
    }
}

ParcelIncrement::InsertStatement ParcelIncrement::BuildInsertStatement(const QString &pin) const
{
    const QStringList fixed{m_state.colPin,        m_state.colActive,        m_state.colResearch,
                            m_state.colCantLocate, m_state.colDelivered,     m_state.colActiveDate,
                            m_state.colParcelType, m_state.colEsriParcelType};
    QList<Value> values{{QString(), pin}, {QString(), "Y"},
                        {QString(), "N"}, {QString(), "N"},
                        {QString(), "Y"}, activeDateValue(),
                        {QString(), 3},   {QString(), qlonglong(m_state.newParcelEsriType)}};
    QStringList columns{m_sql.Filled("{colPin},{colActive},{colResearch},{colCantLocate},{colDelivered},"
                                     "{colActiveDate},{colParcelType},{colEsriParcelType}")};
    QSet<QString> named{m_state.colParcelID.toUpper()};
    for (const QString &column : fixed)
        named.insert(column.toUpper());
    if (m_state.parcelFields) {
        for (const auto &field : *m_state.parcelFields) {
            if (field->SkipOnInsert() || (field->DefaultValue().isEmpty() && field->AllowsNull()))
                continue;
            // A column is written once: the id is the database's, the fixed
            // columns have their values above.
            if (named.contains(field->ColumnName().toUpper()))
                continue;
            named.insert(field->ColumnName().toUpper());
            // The project's own fields, read from its definitions.
            columns << m_sql.Quoted(field->ColumnName());
            values << defaultValue(*field);
        }
    }
    // Dates are the program's own, written as the database's literals; the
    // other values are bound.
    InsertStatement statement;
    QStringList marks;
    for (const Value &value : values) {
        if (value.literal.isEmpty()) {
            marks << "?";
            statement.values << value.bound;
        } else {
            marks << value.literal;
        }
    }
    statement.sql = m_sql.Convert(m_sql.Filled("INSERT INTO {tblParcels} (") + columns.join(",") +
                                  ") VALUES (" + marks.join(",") + ")");
    return statement;
}

bool ParcelIncrement::DoParcelIncrement()
{
    try {
        const QString startPin = m_view.currentPin ? m_view.currentPin() : QString();
        const bool gridWasEmpty = m_view.gridHasRows ? !m_view.gridHasRows() : startPin.isEmpty();
        const int segment = m_state.pinGlyphs->Item("Database").FieldIndex(m_state.parcelGlyph);
        const QString folder = m_view.selectedTreePin ? m_view.selectedTreePin() : QString();
        long taskId = 0;
        long parcelId = 0;
        QString pin;
        {
            // The parcel and its ADD task stand or fall together. The number
            // is found inside the same transaction, so two clerks
            // incrementing take turns and never write the same number; what
            // the search tells is shown once the transaction has ended.
            HeldMessages held(m_state.prompter);
            TransactionGuard guard(m_state.adoConnection, m_state.databaseType);
            if (!takeNextPin(startPin, segment, folder, pin))
                return false;
            const InsertStatement insert = BuildInsertStatement(pin);
            ProjectSql(m_state).Change(insert.sql, insert.values);
            parcelId = newParcelId(pin);
            taskId = m_recorder.WriteTask(m_state.addTaskTypeID, {pin});
            guard.Commit();
        }
        announce(parcelId, taskId);
        // The parcel and its task are written: the task is announced even
        // when showing the parcel fails.
        showNewParcel(pin, gridWasEmpty);
        m_recorder.AfterWrite(taskId, m_state.addTaskTypeID);
        return true;
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "modUtilities.DoParcelIncrement");
    }
    return false;
}

long ParcelIncrement::newParcelId(const QString &pin) const
{
    QSqlQuery read =
        m_sql.Select(m_sql.Statement("SELECT {colParcelID} FROM {tblParcels} WHERE {colPin} = ?"), {pin});
    return QueryRows::Next(read) ? long(read.value(0).toLongLong()) : 0;
}

void ParcelIncrement::announce(long parcelId, long taskId)
{
    if (!m_state.registerWrites)
        return;
    RegisterWrite write;
    if (parcelId > 0)
        write.parcels.insert(parcelId);
    if (taskId > 0)
        write.tasks.insert(taskId);
    write.command = QStringLiteral("Increment");
    if (!write.IsEmpty())
        m_state.registerWrites->Announce(write);
}

void ParcelIncrement::showNewParcel(const QString &pin, bool gridWasEmpty)
{
    if (!m_view.showNewParcel)
        return;
    try {
        m_view.showNewParcel(pin, gridWasEmpty);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "modUtilities.DoParcelIncrement");
    }
}

bool ParcelIncrement::takeNextPin(const QString &startPin, int segment, const QString &folder, QString &pin)
{
    for (;;) {
        bool failed = false;
        pin = modUtilities::GetNextMaxParcel(m_state, startPin, segment, folder, &failed);
        // The error is reported already; it is no end of the numbers.
        if (failed)
            return false;
        if (pin == modUtilities::InvalidPinResult) {
            modMessaging::ShowInfo(
                m_state, "Unable to increment a new pin because the resulting parcel number is invalid.",
                "Invalid Pin");
            return false;
        }
        if (pin.isEmpty()) {
            modMessaging::ShowInfo(m_state, "Maximum parcel number exceeded.", "Parcel Number Exceeded");
            return false;
        }
        // SQLite's one writer has this transaction alone. On PostgreSQL
        // another clerk's increment or task commit writing the same number
        // holds the number's lock until its commit; the number found taken
        // then is searched again.
        if (m_state.databaseType != DatabaseType::PostgreSQL)
            return true;
        const ProjectSql sql(m_state);
        sql.Select(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))"), {pin});
        QSqlQuery taken =
            sql.Select(sql.Statement("SELECT {colPin} FROM {tblParcels} WHERE {colPin}=?"), {pin});
        if (!QueryRows::Next(taken))
            return true;
    }
}

int ParcelIncrement::DoParcelIncrements(int count)
{
    int done = 0;
    while (done < count && DoParcelIncrement())
        ++done;
    return done;
}

void ParcelIncrement::mnuIncrementMultiple_Click(const QString &countText)
{
    int count = 0;
    if (!frmCustomIncrement::ParseCount(countText, count)) {
        ErrorBoundary::Report(m_state, ProgramError(ErrorNumber::Overflow), ErrorText::Kind::Sub,
                              "frmMenus.mnuIncrementMultiple_Click");
        return;
    }
    DoParcelIncrements(count);
}
