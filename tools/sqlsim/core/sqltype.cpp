#include "value.h"

#include "text.h"
#include "value_internal.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace sqlsim {

std::string kindName(TypeKind k)
{
    switch (k) {
    case TypeKind::TinyInt: return "tinyint";
    case TypeKind::SmallInt: return "smallint";
    case TypeKind::Int: return "int";
    case TypeKind::BigInt: return "bigint";
    case TypeKind::Bit: return "bit";
    case TypeKind::Decimal: return "decimal";
    case TypeKind::Money: return "money";
    case TypeKind::SmallMoney: return "smallmoney";
    case TypeKind::Float: return "float";
    case TypeKind::Real: return "real";
    case TypeKind::DateTime: return "datetime";
    case TypeKind::SmallDateTime: return "smalldatetime";
    case TypeKind::Char: return "char";
    case TypeKind::VarChar: return "varchar";
    case TypeKind::Text: return "text";
    case TypeKind::NChar: return "nchar";
    case TypeKind::NVarChar: return "nvarchar";
    case TypeKind::NText: return "ntext";
    case TypeKind::Binary: return "binary";
    case TypeKind::VarBinary: return "varbinary";
    case TypeKind::Timestamp: return "timestamp";
    case TypeKind::Image: return "image";
    case TypeKind::UniqueIdentifier: return "uniqueidentifier";
    case TypeKind::Date: return "date";
    case TypeKind::Time: return "time";
    case TypeKind::DateTime2: return "datetime2";
    case TypeKind::DateTimeOffset: return "datetimeoffset";
    }
    return "int";
}

int64_t integerMin(TypeKind k)
{
    switch (k) {
    case TypeKind::TinyInt: return 0;
    case TypeKind::SmallInt: return -32768;
    case TypeKind::Int: return std::numeric_limits<int32_t>::min();
    case TypeKind::Bit: return 0;
    default: return std::numeric_limits<int64_t>::min();
    }
}

int64_t integerMax(TypeKind k)
{
    switch (k) {
    case TypeKind::TinyInt: return 255;
    case TypeKind::SmallInt: return 32767;
    case TypeKind::Int: return std::numeric_limits<int32_t>::max();
    case TypeKind::Bit: return 1;
    default: return std::numeric_limits<int64_t>::max();
    }
}

SqlType SqlType::of(TypeKind k)
{
    SqlType t;
    t.kind = k;
    switch (k) {
    case TypeKind::Decimal:
        t.precision = 18;
        break;
    case TypeKind::Char: case TypeKind::VarChar: case TypeKind::NChar: case TypeKind::NVarChar:
    case TypeKind::Binary: case TypeKind::VarBinary:
        t.length = 1;
        break;
    case TypeKind::Text:
        t.length = 2147483647;
        break;
    case TypeKind::NText:
        t.length = 1073741823;
        break;
    case TypeKind::Timestamp:
        t.length = 8;
        break;
    case TypeKind::Image:
        t.length = 2147483647;
        break;
    case TypeKind::UniqueIdentifier:
        t.length = 16;
        break;
    case TypeKind::Time: case TypeKind::DateTime2: case TypeKind::DateTimeOffset:
        t.scale = 7;
        break;
    default:
        break;
    }
    return t;
}

SqlType SqlType::decimal(int precision, int scale)
{
    SqlType t = of(TypeKind::Decimal);
    t.precision = uint8_t(precision);
    t.scale = uint8_t(scale);
    return t;
}

SqlType SqlType::varchar(int32_t length, CollationId c) { return chars(TypeKind::VarChar, length, c); }
SqlType SqlType::nvarchar(int32_t length, CollationId c) { return chars(TypeKind::NVarChar, length, c); }

SqlType SqlType::chars(TypeKind k, int32_t length, CollationId c)
{
    SqlType t = of(k);
    t.length = length;
    t.collation = c;
    return t;
}

bool SqlType::isCharacter() const { return isCharacterKind(kind); }
bool SqlType::isUnicode() const { return isUnicodeKind(kind); }
bool SqlType::isInteger() const { return isIntegerKind(kind); }
bool SqlType::isExactNumeric() const { return isExactKind(kind); }
bool SqlType::isNumeric() const { return isNumericKind(kind); }
bool SqlType::isDateTime() const { return isDateTimeKind(kind); }
bool SqlType::isBinary() const { return isBinaryKind(kind); }

std::string SqlType::typeName() const
{
    return kind == TypeKind::Decimal && length == kNumeric ? "numeric" : kindName(kind);
}

std::string SqlType::declaration() const
{
    switch (kind) {
    case TypeKind::Decimal:
        return typeName() + "(" + std::to_string(precision) + "," + std::to_string(scale) + ")";
    case TypeKind::Char: case TypeKind::VarChar: case TypeKind::NChar: case TypeKind::NVarChar:
    case TypeKind::Binary: case TypeKind::VarBinary:
        return typeName() + "(" + (length < 0 ? std::string("max") : std::to_string(length)) + ")";
    case TypeKind::Time: case TypeKind::DateTime2: case TypeKind::DateTimeOffset:
        return typeName() + "(" + std::to_string(scale) + ")";
    default:
        return typeName();
    }
}

int SqlType::fixedSize() const
{
    switch (kind) {
    case TypeKind::TinyInt: case TypeKind::Bit: return 1;
    case TypeKind::SmallInt: return 2;
    case TypeKind::Int: case TypeKind::SmallMoney: case TypeKind::Real: case TypeKind::SmallDateTime: return 4;
    case TypeKind::BigInt: case TypeKind::Money: case TypeKind::Float: case TypeKind::DateTime:
    case TypeKind::Timestamp:
        return 8;
    case TypeKind::UniqueIdentifier: return 16;
    case TypeKind::Date: return 3;
    case TypeKind::Time: return scale <= 2 ? 3 : scale <= 4 ? 4 : 5;
    case TypeKind::DateTime2: return scale <= 2 ? 6 : scale <= 4 ? 7 : 8;
    case TypeKind::DateTimeOffset: return scale <= 2 ? 8 : scale <= 4 ? 9 : 10;
    case TypeKind::Decimal:  // storage grows with the precision
        return precision <= 9 ? 5 : precision <= 19 ? 9 : precision <= 28 ? 13 : 17;
    default:
        return 0;
    }
}

namespace {

// Precision and scale of an exact numeric seen as a decimal.
std::pair<int, int> decimalDigits(const SqlType& t)
{
    switch (t.kind) {
    case TypeKind::Decimal: return {t.precision, t.scale};
    case TypeKind::Bit: return {1, 0};
    case TypeKind::TinyInt: return {3, 0};
    case TypeKind::SmallInt: return {5, 0};
    case TypeKind::Int: return {10, 0};
    case TypeKind::BigInt: return {19, 0};
    case TypeKind::SmallMoney: return {10, 4};
    case TypeKind::Money: return {19, 4};
    default: return {38, 0};
    }
}

} // namespace

SqlType combinedType(const SqlType& a, const SqlType& b)
{
    const bool aWins = typePrecedence(a.kind) >= typePrecedence(b.kind);
    const SqlType& h = aWins ? a : b;
    const SqlType& l = aWins ? b : a;
    SqlType out = h;
    bool variable = h.kind == TypeKind::VarChar || h.kind == TypeKind::NVarChar || h.kind == TypeKind::Char ||
                    h.kind == TypeKind::NChar || h.kind == TypeKind::VarBinary || h.kind == TypeKind::Binary;
    if (variable && ((h.isCharacter() && l.isCharacter()) || (h.isBinary() && l.isBinary()))) {
        if (h.length >= 0 && (l.length < 0 || l.length > h.length)) out.length = l.length < 0 ? -1 : l.length;
    } else if (h.kind == TypeKind::Decimal && l.isExactNumeric()) {
        auto [hp, hs] = decimalDigits(h);
        auto [lp, ls] = decimalDigits(l);
        int scale = std::max(hs, ls);
        int digits = std::max(hp - hs, lp - ls);
        out.precision = uint8_t(std::min(38, scale + digits));
        out.scale = uint8_t(std::min(scale, int(out.precision)));
    }
    return out;
}

int typePrecedence(TypeKind k)
{
    switch (k) {
    case TypeKind::DateTimeOffset: return 29;
    case TypeKind::DateTime2: return 28;
    case TypeKind::DateTime: return 27;
    case TypeKind::SmallDateTime: return 26;
    case TypeKind::Date: return 25;
    case TypeKind::Time: return 24;
    case TypeKind::Float: return 21;
    case TypeKind::Real: return 20;
    case TypeKind::Decimal: return 19;
    case TypeKind::Money: return 18;
    case TypeKind::SmallMoney: return 17;
    case TypeKind::BigInt: return 16;
    case TypeKind::Int: return 15;
    case TypeKind::SmallInt: return 14;
    case TypeKind::TinyInt: return 13;
    case TypeKind::Bit: return 12;
    case TypeKind::NText: return 11;
    case TypeKind::Text: return 10;
    case TypeKind::Image: return 9;
    case TypeKind::Timestamp: return 8;
    case TypeKind::UniqueIdentifier: return 7;
    case TypeKind::NVarChar: return 6;
    case TypeKind::NChar: return 5;
    case TypeKind::VarChar: return 4;
    case TypeKind::Char: return 3;
    case TypeKind::VarBinary: return 2;
    case TypeKind::Binary: return 1;
    }
    return 0;
}

bool explicitlyConvertible(TypeKind from, TypeKind to)
{
    if (from == to)
        return true;
    // date, time, datetime2 and datetimeoffset with the character and the date/time types;
    // date and time not with each other
    if (isDate2Kind(from) || isDate2Kind(to)) {
        const TypeKind other = isDate2Kind(from) ? to : from;
        if ((from == TypeKind::Date && to == TypeKind::Time) || (from == TypeKind::Time && to == TypeKind::Date))
            return false;
        return (isCharacterKind(other) && !isBlobKind(other)) || isDateTimeKind(other) || isDate2Kind(other);
    }
    // image only exchanges with the binary types
    if (from == TypeKind::Image || to == TypeKind::Image) {
        const TypeKind other = from == TypeKind::Image ? to : from;
        return other == TypeKind::Binary || other == TypeKind::VarBinary || other == TypeKind::Timestamp;
    }
    // uniqueidentifier with the character types but text and ntext, and binary and varbinary
    if (from == TypeKind::UniqueIdentifier || to == TypeKind::UniqueIdentifier) {
        const TypeKind other = from == TypeKind::UniqueIdentifier ? to : from;
        return (isCharacterKind(other) && !isBlobKind(other)) || other == TypeKind::Binary ||
               other == TypeKind::VarBinary;
    }
    // text and ntext only exchange with character and binary types
    if (isBlobKind(from) || isBlobKind(to)) {
        const TypeKind other = isBlobKind(from) ? to : from;
        return isCharacterKind(other) || isBinaryKind(other);
    }
    if (isBinaryKind(from) && isFloatKind(to))
        return false;
    return true;
}

bool implicitlyConvertible(TypeKind from, TypeKind to)
{
    if (!explicitlyConvertible(from, to))
        return false;
    if (from == to)
        return true;
    if (isCharacterKind(from) && isBinaryKind(to))
        return false;
    if (isBinaryKind(from) && (isBlobKind(to) || isDateTimeKind(to)))
        return false;
    if (isDateTimeKind(from) && (isNumericKind(to) || isBinaryKind(to)))
        return false;
    return true;
}

Value convertImplicit(const Value& v, const SqlType& target, DateFormat df)
{
    if (newerTypeClash(v.type.kind, target.kind))
        operandClash(v.type.kind, target.kind);
    if (!implicitlyConvertible(v.type.kind, target.kind))
        raiseError(257, "Implicit conversion from data type " + kindName(v.type.kind) + " to " + kindName(target.kind)
                            + " is not allowed. Use the CONVERT function to run this query.");
    return convertValue(v, target, 0, df);
}

Value Value::string(std::string utf8, TypeKind k, CollationId c, int32_t length)
{
    SqlType t = SqlType::of(k);
    t.collation = c;
    if (length != -2) {
        t.length = length;
    } else if (k != TypeKind::Text && k != TypeKind::NText) {
        const bool unicode = isUnicodeKind(k);
        const size_t n = unicode ? utf8ToUtf16(utf8).size() : utf8Length(utf8);
        const size_t limit = unicode ? 4000 : 8000;
        t.length = n > limit && k != TypeKind::Char && k != TypeKind::NChar ? -1 : int32_t(std::max<size_t>(n, 1));
    }
    return Value(t, std::move(utf8));
}

Value Value::binary(std::string bytes, TypeKind k, int32_t length)
{
    SqlType t = SqlType::of(k);
    if (length != -2)
        t.length = length;
    else if (k != TypeKind::Timestamp)
        t.length = bytes.size() > 8000 && k == TypeKind::VarBinary ? -1 : int32_t(std::max<size_t>(bytes.size(), 1));
    return Value(t, std::move(bytes));
}

} // namespace sqlsim
