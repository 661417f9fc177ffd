/*
 * Turns the texts typed per column into typed conditions and tests the loaded rows against them.
 * ApplyFilter resolves each column to a field of the grid model, picks the kind of comparison from
 * the field's type and parses the text once; filterAcceptsRow then reads stored field values, not
 * display texts, and hands them to matches. SetGridModel has to come before a non-blank filter,
 * since without a model no column has a field.
 */
#include "ParcelFilterProxy.h"

#include "ParcelGridModel.h"
#include "ProgramError.h"
#include "SqlDialect.h"

#include <QDateTime>
#include <QLocale>

namespace {

// A date (and time) in the forms users type: ISO, US, or the locale's own.
QDateTime parseDate(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd", "M/d/yyyy h:mm:ss AP",
                               "M/d/yyyy h:mm AP", "M/d/yyyy H:mm:ss", "M/d/yyyy H:mm", "M/d/yyyy"}) {
        // The whole text must fit a format, and US order is tried before the locale: "3/4/2024" is
        // March 4 everywhere, while "25/12/2024" fails as month 25 and is left to the locale.
        const QDateTime moment = QDateTime::fromString(t, QLatin1String(format));
        if (moment.isValid())
            return moment;
    }
    const QDate date = QLocale().toDate(t, QLocale::ShortFormat);
    return date.isValid() ? date.startOfDay() : QDateTime();
}

} // namespace

ParcelFilterProxy::ParcelFilterProxy(const SqlDialect &dialect, QObject *parent)
    : QSortFilterProxyModel(parent), m_dialect(dialect)
{
}

void ParcelFilterProxy::SetGridModel(ParcelGridModel *model)
{
    // Set first, because views reacting to the new source can already reach filterAcceptsRow,
    // which reads m_model.
    m_model = model;
    setSourceModel(model);
}

ParcelFilterProxy::Kind ParcelFilterProxy::KindOf(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::SChar:
        return Kind::Number;
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        return Kind::Date;
    default:
        return Kind::Text;
    }
}

void ParcelFilterProxy::ApplyFilter(const QMap<int, QString> &texts)
{
    QList<Condition> conditions;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        if (it.value().trimmed().isEmpty())
            continue;
        Condition c;
        c.field = m_model ? m_model->FieldOfColumn(it.key()) : -1;
        if (c.field < 0)
            throw ProgramError(3265, QStringLiteral("Item cannot be found in the collection corresponding to the "
                                                    "requested name or ordinal."));
        c.kind = KindOf(m_model->FieldType(c.field));
        // Kept untrimmed: in a text column, leading and trailing spaces count in the match.
        c.text = it.value();
        if (c.kind == Kind::Number) {
            bool ok = false;
            c.number = c.text.trimmed().toDouble(&ok);
            if (!ok)
                throw ProgramError(-2147217825, QStringLiteral("Filter cannot be opened."));
        } else if (c.kind == Kind::Date) {
            c.moment = parseDate(c.text);
            if (!c.moment.isValid())
                continue; // no date: the column adds no condition
        }
        conditions << c;
    }
    // Stored only once every text has passed, so a throw above leaves the previous filter in
    // force.
    m_texts = texts;
    m_conditions = conditions;
    invalidateFilter();
}

bool ParcelFilterProxy::matches(const Condition &c, const QVariant &value) const
{
    // Without this, a null number would convert to 0 and match a typed "0".
    if (value.isNull())
        return false;
    switch (c.kind) {
    case Kind::Number:
        return value.toDouble() == c.number;
    case Kind::Date:
        return value.toDateTime() == c.moment;
    case Kind::Text:
        return m_dialect.VariantToText(value).contains(c.text, Qt::CaseInsensitive);
    }
    return false;
}

bool ParcelFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!m_model)
        return true;
    // Conditions are joined by "and"; an empty list accepts every row.
    for (const Condition &c : m_conditions)
        if (!matches(c, m_model->FieldValue(sourceRow, c.field)))
            return false;
    return true;
}
