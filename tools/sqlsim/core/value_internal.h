#pragma once

// Helpers shared by the conversion, arithmetic, comparison and display code.

#include "error.h"
#include "value.h"

#include <optional>
#include <string>
#include <string_view>

namespace sqlsim {

[[noreturn]] void raiseError(int number, std::string text);

// The name SQL Server's messages use for a type (as typeName()).
std::string kindName(TypeKind k);

inline bool isIntegerKind(TypeKind k) { return k <= TypeKind::Bit; }
inline bool isMoneyKind(TypeKind k) { return k == TypeKind::Money || k == TypeKind::SmallMoney; }
inline bool isFloatKind(TypeKind k) { return k == TypeKind::Float || k == TypeKind::Real; }
inline bool isExactKind(TypeKind k) { return isIntegerKind(k) || k == TypeKind::Decimal || isMoneyKind(k); }
inline bool isNumericKind(TypeKind k) { return isExactKind(k) || isFloatKind(k); }
inline bool isDateTimeKind(TypeKind k) { return k == TypeKind::DateTime || k == TypeKind::SmallDateTime; }
inline bool isCharacterKind(TypeKind k) { return k >= TypeKind::Char && k <= TypeKind::NText; }
inline bool isUnicodeKind(TypeKind k) { return k >= TypeKind::NChar && k <= TypeKind::NText; }
inline bool isBlobKind(TypeKind k) { return k == TypeKind::Text || k == TypeKind::NText; }
inline bool isBinaryKind(TypeKind k)
{
    return k == TypeKind::Binary || k == TypeKind::VarBinary || k == TypeKind::Timestamp || k == TypeKind::Image;
}

// date, time, datetime2, datetimeoffset (datetime and smalldatetime are isDateTimeKind).
inline bool isDate2Kind(TypeKind k) { return k >= TypeKind::Date && k <= TypeKind::DateTimeOffset; }

// A point in time of any date/time type: local 100 ns units since 0001-01-01
// and the offset (minutes) of a datetimeoffset. time counts from 1900-01-01.
struct Moment {
    int64_t local;
    int offset;
};
Moment momentOf(const Value& v);
// The value of a date/time type at a moment, rounded to its scale; 242 (out of
// range, naming from) when the type cannot hold it.
Value fromMoment(const Moment& m, const SqlType& target, TypeKind from);

// Types with no conversion at all between them, of which one is a date/time
// type of 2008, uniqueidentifier or image: SQL Server reports 206 "Operand
// type clash: int is incompatible with date" where it would otherwise give
// 257 or 402.
inline bool newerTypeClash(TypeKind a, TypeKind b)
{
    auto newer = [](TypeKind k) { return isDate2Kind(k) || k == TypeKind::UniqueIdentifier || k == TypeKind::Image; };
    return (newer(a) || newer(b)) && !explicitlyConvertible(a, b);
}
[[noreturn]] inline void operandClash(TypeKind a, TypeKind b)
{
    throw SqlError(206, "Operand type clash: " + kindName(a) + " is incompatible with " + kindName(b), 16, 2);
}

// uniqueidentifier as text: 6F9619FF-8B86-D011-B42D-00C04FC964FF (the first
// three groups are stored little-endian). guidFromText takes it with or
// without braces and gives nullopt for anything else.
std::string guidText(const std::string& bytes);
std::optional<std::string> guidFromText(std::string_view text);

// Range of an integer type (bit is 0-1).
int64_t integerMin(TypeKind k);
int64_t integerMax(TypeKind k);


// An exact numeric as an unscaled integer and its scale.
struct Scaled {
    Int128 unscaled;
    int scale;
};
Scaled toScaled(const Value& v);          // integers, bit, money, decimal
double toDouble(const Value& v);          // any numeric
// The decimal type an exact numeric takes in decimal arithmetic (int -> decimal(10,0)).
SqlType decimalTypeFor(const SqlType& t);

// The collation and label an operation on two values takes: explicit beats
// implicit beats coercible; two different implicit (or explicit) collations
// raise 468 naming the operation ("equal to", "add").
struct ResolvedCollation {
    CollationId collation;
    CollationStrength strength;
};
ResolvedCollation resolveCollation(const Value& a, const Value& b, const char* operation);

// The text CONVERT to a character type produces, before any cut to length.
// unicode tells whether the target is an N-type.
std::string characterForm(const Value& v, int style, bool unicode);

} // namespace sqlsim
