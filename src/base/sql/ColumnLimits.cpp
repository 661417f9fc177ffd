#include "base/sql/ColumnLimits.h"

#include "platform/db/AdoType.h"
#include "platform/fields/DecimalText.h"
#include "platform/fields/FieldDefinition.h"
#include "platform/fields/InputBounds.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// The range of a whole-number column's type, as plain decimals; false for
// other types.
bool wholeRange(int adoType, const char *&lowest, const char *&highest)
{
    switch (adoType) {
    case AdoType::TinyInt:
        lowest = "-128", highest = "127";
        return true;
    case AdoType::UnsignedTinyInt:
        lowest = "0", highest = "255";
        return true;
    case AdoType::SmallInt:
        lowest = "-32768", highest = "32767";
        return true;
    case AdoType::UnsignedSmallInt:
        lowest = "0", highest = "65535";
        return true;
    case AdoType::Integer:
        lowest = "-2147483648", highest = "2147483647";
        return true;
    case AdoType::UnsignedInt:
        lowest = "0", highest = "4294967295";
        return true;
    case AdoType::BigInt:
        lowest = "-9223372036854775808", highest = "9223372036854775807";
        return true;
    case AdoType::UnsignedBigInt:
        lowest = "0", highest = "18446744073709551615";
        return true;
    default:
        return false;
    }
}

// The order of two plain whole numbers.
int compareWhole(const QString &a, const QString &b)
{
    const bool aNegative = a.startsWith(QLatin1Char('-'));
    const bool bNegative = b.startsWith(QLatin1Char('-'));
    if (aNegative != bNegative)
        return aNegative ? -1 : 1;
    const QString x = aNegative ? a.mid(1) : a;
    const QString y = bNegative ? b.mid(1) : b;
    const int order = x.size() != y.size() ? (x.size() < y.size() ? -1 : 1) : x.compare(y);
    return aNegative ? -order : order;
}

bool isDecimalType(int adoType)
{
    return adoType == AdoType::Decimal || adoType == AdoType::Numeric || adoType == 139; // adVarNumeric
}

// A double (or a float) keeps a typed number when the fewest digits that
// read back as it are the typed ones.
bool keptByDouble(const QString &plain)
{
    return DecimalText::FromDouble(DecimalText::ToDouble(plain)) == plain;
}

// A float keeps a typed number as a double does; false also when the
// number is beyond a float's range (inRange tells which).
bool keptByFloat(const QString &plain, bool &inRange)
{
    const QByteArray text = plain.toLatin1();
    float value = 0;
    const auto read = std::from_chars(text.constData(), text.constData() + text.size(), value);
    inRange = read.ec == std::errc() || DecimalText::IntegerDigits(plain) == 0;
    if (read.ec != std::errc())
        return false;
    char shortest[64];
    const auto written = std::to_chars(shortest, shortest + sizeof shortest, value);
    QString back;
    return DecimalText::Read(QString::fromLatin1(shortest, written.ptr - shortest), back) && back == plain;
}

// Why a column of reals cannot hold the number: beyond its range, or with
// more digits than it keeps.
QString realRefusal(const QString &name, const QString &plain, bool single)
{
    bool inRange = std::isfinite(DecimalText::ToDouble(plain));
    const bool kept = single ? keptByFloat(plain, inRange) : keptByDouble(plain);
    if (!inRange)
        return name + " holds no number beyond " + (single ? "3.4028235e38" : "1.7976931348623157e308") +
               " either side of 0.";
    if (!kept)
        return name + " keeps " + (single ? "6" : "15") + " significant digits; it cannot hold " +
               DecimalText::Excerpt(plain) + " exactly.";
    return QString();
}

} // namespace

bool ColumnLimits::IsWholeNumberType(int adoType)
{
    const char *lowest = nullptr;
    const char *highest = nullptr;
    return wholeRange(adoType, lowest, highest);
}

bool ColumnLimits::IsRealType(int adoType)
{
    return adoType == AdoType::Single || adoType == AdoType::Double;
}

bool ColumnLimits::KeptAsDouble(const FieldDefinition &field, const QString &plain)
{
    if (!field.DecimalsAsReals())
        return false;
    if (IsRealType(field.AdoType()))
        return true;
    bool whole = false;
    plain.toLongLong(&whole);
    return isDecimalType(field.AdoType()) && !whole;
}

QString ColumnLimits::NumberRefusal(const FieldDefinition &field, const QString &plain)
{
    const QString name = field.Caption().isEmpty() ? field.ColumnName() : field.Caption();
    const char *lowest = nullptr;
    const char *highest = nullptr;
    if (wholeRange(field.AdoType(), lowest, highest)) {
        if (DecimalText::DecimalPlaces(plain) > 0)
            return name + " must be a whole number.";
        if (compareWhole(plain, QLatin1String(lowest)) < 0 || compareWhole(plain, QLatin1String(highest)) > 0)
            return name + " must be between " + lowest + " and " + highest + ".";
        return QString();
    }
    if (IsRealType(field.AdoType()))
        return realRefusal(name, plain, field.AdoType() == AdoType::Single);
    if (!isDecimalType(field.AdoType()) || field.Precision() <= 0)
        return QString();
    // A decimal column declared without its digits takes what the database
    // holds: its digits and decimals are left to the database.
    if (!field.PrecisionUndeclared()) {
        const int scale = qBound(0, field.Scale(), field.Precision());
        const int before = field.Precision() - scale;
        if (DecimalText::IntegerDigits(plain) > before)
            return name + " takes at most " + QString::number(before) + " digits before the decimal point.";
        if (DecimalText::DecimalPlaces(plain) > scale)
            return scale == 0 ? name + " must be a whole number."
                              : name + " takes at most " + QString::number(scale) + " decimal places.";
    }
    // A database that keeps such a column's numbers as whole numbers or
    // doubles holds the others only as far as a double keeps them.
    bool whole = false;
    plain.toLongLong(&whole);
    if (field.DecimalsAsReals() && !whole && !keptByDouble(plain))
        return name + " keeps 15 significant digits; it cannot hold " + DecimalText::Excerpt(plain) +
               " exactly.";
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
        return name + " must be a date between " +
               InputBounds::DateShown(EarliestDate(), field.Format().DateFormat()) + " and " +
               InputBounds::DateShown(LatestDate(), field.Format().DateFormat()) + ".";
    return QString();
}
