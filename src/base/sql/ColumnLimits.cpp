#include "base/sql/ColumnLimits.h"

#include "platform/db/AdoType.h"
#include "platform/fields/FieldDefinition.h"

#include <QLocale>

#include <cmath>

namespace {

struct WholeRange {
    double lowest;
    double highest;
};

// The range of a whole-number column's type; false for other types.
bool wholeRange(int adoType, WholeRange &range)
{
    switch (adoType) {
    case AdoType::TinyInt:
        range = {-128, 127};
        return true;
    case AdoType::UnsignedTinyInt:
        range = {0, 255};
        return true;
    case AdoType::SmallInt:
        range = {-32768, 32767};
        return true;
    case AdoType::UnsignedSmallInt:
        range = {0, 65535};
        return true;
    case AdoType::Integer:
        range = {-2147483648.0, 2147483647.0};
        return true;
    case AdoType::UnsignedInt:
        range = {0, 4294967295.0};
        return true;
    case AdoType::BigInt:
        range = {-9223372036854775808.0, 9223372036854774784.0};
        return true;
    case AdoType::UnsignedBigInt:
        range = {0, 18446744073709549568.0};
        return true;
    default:
        return false;
    }
}

// The precision the schema facts give a decimal column declared without one.
constexpr int UndeclaredPrecision = 18;

bool isDecimalType(int adoType)
{
    return adoType == AdoType::Decimal || adoType == AdoType::Numeric || adoType == 139; // adVarNumeric
}

QString number(double value)
{
    return QLocale::c().toString(value, 'f', 0);
}

// The decimal places a number needs, of the fifteen significant digits a
// double keeps of a typed decimal.
int decimalPlaces(double value)
{
    const QString text = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde+XX
    const int e = int(text.indexOf(QLatin1Char('e')));
    int last = e - 1;
    while (last > 1 && text.at(last) == QLatin1Char('0'))
        --last;
    const int mantissaDecimals = last > 1 ? last - 1 : 0;
    const int exponent = text.mid(e + 1).toInt();
    return qMax(0, mantissaDecimals - exponent);
}

} // namespace

QString ColumnLimits::NumberRefusal(const FieldDefinition &field, double value)
{
    const QString name = field.Caption().isEmpty() ? field.ColumnName() : field.Caption();
    if (!std::isfinite(value))
        return name + " must be a number.";
    WholeRange range{};
    if (wholeRange(field.AdoType(), range)) {
        if (value != std::trunc(value))
            return name + " must be a whole number.";
        if (value < range.lowest || value > range.highest)
            return name + " must be between " + number(range.lowest) + " and " + number(range.highest) + ".";
        return QString();
    }
    if (!isDecimalType(field.AdoType()) || field.Precision() <= 0)
        return QString();
    const int scale = qBound(0, field.Scale(), field.Precision());
    const int before = field.Precision() - scale;
    if (std::fabs(value) >= std::pow(10.0, before))
        return name + " takes at most " + QString::number(before) + " digits before the decimal point.";
    // A decimal column declared without a precision reads as 18 digits and
    // no scale: its decimals are left to the database.
    const bool declaredScale = scale > 0 || field.Precision() != UndeclaredPrecision;
    if (declaredScale && decimalPlaces(value) > scale)
        return scale == 0 ? name + " must be a whole number."
                          : name + " takes at most " + QString::number(scale) + " decimal places.";
    return QString();
}

QString ColumnLimits::TextRefusal(const FieldDefinition &field, const QString &text)
{
    const QString name = field.Caption().isEmpty() ? field.ColumnName() : field.Caption();
    if (field.DataKind() == FieldDefinition::Text && field.Length() > 0 && text.size() > field.Length())
        return name + " takes at most " + QString::number(field.Length()) + " characters.";
    return QString();
}

QString ColumnLimits::DateRefusal(const FieldDefinition &field, const QDate &day)
{
    const QString name = field.Caption().isEmpty() ? field.ColumnName() : field.Caption();
    if (!day.isValid() || day < EarliestDate() || day > LatestDate())
        return name + " must be a date between " + EarliestDate().toString(QStringLiteral("yyyy-MM-dd")) +
               " and " + LatestDate().toString(QStringLiteral("yyyy-MM-dd")) + ".";
    return QString();
}
