#pragma once

#include <QMetaType>

// The ADO data type numbers that the schema rows report in DATA_TYPE and
// that the field model keeps as FieldDefinition::AdoType.
namespace AdoType {
constexpr int Empty = 0;
constexpr int SmallInt = 2;
constexpr int Integer = 3;
constexpr int Single = 4;
constexpr int Double = 5;
constexpr int Currency = 6;
constexpr int Date = 7;
constexpr int Boolean = 11;
constexpr int Decimal = 14;
constexpr int TinyInt = 16;
constexpr int UnsignedTinyInt = 17;
constexpr int UnsignedSmallInt = 18;
constexpr int UnsignedInt = 19;
constexpr int BigInt = 20;
constexpr int UnsignedBigInt = 21;
constexpr int Guid = 72;
constexpr int Binary = 128;
constexpr int Char = 129;
constexpr int WChar = 130;
constexpr int Numeric = 131;
constexpr int DBDate = 133;
constexpr int DBTime = 134;
constexpr int DBTimeStamp = 135;
constexpr int VarChar = 200;
constexpr int LongVarChar = 201;
constexpr int VarWChar = 202;
constexpr int LongVarWChar = 203;
constexpr int VarBinary = 204;
constexpr int LongVarBinary = 205;

// The type holds numbers (whole or not).
constexpr bool IsNumeric(int type)
{
    switch (type) {
    case SmallInt:
    case Integer:
    case Single:
    case Double:
    case Currency:
    case Decimal:
    case TinyInt:
    case UnsignedTinyInt:
    case UnsignedSmallInt:
    case UnsignedInt:
    case BigInt:
    case UnsignedBigInt:
    case Numeric:
        return true;
    default:
        return false;
    }
}

// The type of a field whose values come as that Qt meta type; text for any
// other.
constexpr int OfMetaType(int metaTypeId)
{
    switch (metaTypeId) {
    case QMetaType::Short:
        return SmallInt;
    case QMetaType::UShort:
        return UnsignedSmallInt;
    case QMetaType::Int:
    case QMetaType::Long:
        return Integer;
    case QMetaType::UInt:
    case QMetaType::ULong:
        return UnsignedInt;
    case QMetaType::LongLong:
        return BigInt;
    case QMetaType::ULongLong:
        return UnsignedBigInt;
    case QMetaType::Float:
        return Single;
    case QMetaType::Double:
        return Double;
    case QMetaType::Bool:
        return Boolean;
    case QMetaType::QDate:
        return DBDate;
    case QMetaType::QTime:
        return DBTime;
    case QMetaType::QDateTime:
        return DBTimeStamp;
    case QMetaType::QByteArray:
        return LongVarBinary;
    case QMetaType::QUuid:
        return Guid;
    default:
        return VarWChar;
    }
}
} // namespace AdoType
