#pragma once

#include "collation.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace sqlsim {

using Int128 = __int128;

enum class TypeKind : uint8_t {
    TinyInt, SmallInt, Int, BigInt, Bit,
    Decimal,            // decimal and numeric
    Money, SmallMoney,
    Float, Real,
    DateTime, SmallDateTime,
    Char, VarChar, Text,
    NChar, NVarChar, NText,
    Binary, VarBinary,
    Timestamp,          // rowversion: binary(8) that the server fills
    Image,
    UniqueIdentifier,
    Date, Time, DateTime2, DateTimeOffset,  // SQL Server 2008; scale is the fractional digits (0-7)
};

struct SqlType {
    TypeKind kind = TypeKind::Int;
    int32_t length = 0;      // characters for character types, bytes for binary types; -1 is MAX;
                             // decimal: kNumeric when declared numeric (the same type under its other name)
    uint8_t precision = 0;   // decimal
    uint8_t scale = 0;       // decimal
    CollationId collation = 0;  // character types

    static constexpr int32_t kNumeric = 1;
    static SqlType of(TypeKind k);  // with the usual default length/precision
    static SqlType decimal(int precision, int scale);
    static SqlType varchar(int32_t length, CollationId c);
    static SqlType nvarchar(int32_t length, CollationId c);
    static SqlType chars(TypeKind k, int32_t length, CollationId c);

    bool isCharacter() const;   // char, varchar, text, nchar, nvarchar, ntext
    bool isUnicode() const;     // nchar, nvarchar, ntext
    bool isInteger() const;     // tinyint, smallint, int, bigint, bit
    bool isExactNumeric() const;// integers, decimal, money
    bool isNumeric() const;     // exact numerics and float/real
    bool isDateTime() const;
    bool isBinary() const;      // binary, varbinary, timestamp

    // Name as INFORMATION_SCHEMA.COLUMNS.DATA_TYPE gives it ("int", "varchar", "timestamp").
    std::string typeName() const;
    // Full declaration ("varchar(30)", "decimal(18,2)", "nvarchar(max)").
    std::string declaration() const;
    // Storage size in bytes of fixed types (int 4, datetime 8, ...); 0 for variable ones.
    int fixedSize() const;

    bool operator==(const SqlType& o) const = default;
};

// SQL Server's data type precedence: higher wins in implicit conversion.
int typePrecedence(TypeKind k);
// The type of a result that takes values of both types (the columns of a
// UNION, the branches of CASE, the arguments of COALESCE): the higher
// precedence, long enough for either, a decimal with room for both.
SqlType combinedType(const SqlType& a, const SqlType& b);

// How a character value got its collation; decides which side's collation a
// comparison uses (explicit COLLATE beats a column, a column beats a literal).
enum class CollationStrength : uint8_t { Coercible = 0, Implicit = 1, Explicit = 2 };

constexpr int64_t kTicksPerSecond = 300;
constexpr int64_t kTicksPerDay = 300LL * 60 * 60 * 24;

class Value {
public:
    // Payload by type family:
    //   integers and bit      -> int64_t
    //   money, smallmoney     -> int64_t, scaled by 10000
    //   datetime types        -> int64_t, ticks of 1/300 s since 1900-01-01 00:00:00 (may be negative)
    //   float, real           -> double
    //   decimal               -> Int128 unscaled, scale in type
    //   character types       -> std::string, UTF-8
    //   binary types, image   -> std::string, raw bytes
    //   uniqueidentifier      -> std::string, its 16 bytes as SQL Server stores them
    //   date                  -> int64_t, days since 0001-01-01
    //   time                  -> int64_t, 100 ns units since midnight
    //   datetime2             -> int64_t, 100 ns units since 0001-01-01 00:00
    //   datetimeoffset        -> Int128, local 100 ns units since 0001-01-01 * 4096 + offset minutes + 2048
    using Payload = std::variant<std::monostate, int64_t, double, Int128, std::string>;

    Value() = default;  // NULL of type int
    Value(SqlType t, Payload p) : type(t), payload(std::move(p)) {}

    static Value null(SqlType t) { return Value(t, std::monostate{}); }
    static Value integer(int64_t v, TypeKind k = TypeKind::Int) { return Value(SqlType::of(k), v); }
    static Value bit(bool v) { return Value(SqlType::of(TypeKind::Bit), int64_t(v ? 1 : 0)); }
    static Value floating(double v) { return Value(SqlType::of(TypeKind::Float), v); }
    static Value decimal(Int128 unscaled, int precision, int scale)
    {
        return Value(SqlType::decimal(precision, scale), unscaled);
    }
    static Value money(int64_t scaled) { return Value(SqlType::of(TypeKind::Money), scaled); }
    static Value dateTime(int64_t ticks) { return Value(SqlType::of(TypeKind::DateTime), ticks); }
    // A character value; its type's length is the given length, or the text's length when -2.
    static Value string(std::string utf8, TypeKind k = TypeKind::VarChar, CollationId c = 0, int32_t length = -2);
    static Value binary(std::string bytes, TypeKind k = TypeKind::VarBinary, int32_t length = -2);

    bool isNull() const { return std::holds_alternative<std::monostate>(payload); }
    int64_t asInt64() const { return std::get<int64_t>(payload); }   // integers, bit, money, datetime
    double asDouble() const { return std::get<double>(payload); }
    Int128 asInt128() const { return std::get<Int128>(payload); }
    const std::string& asString() const { return std::get<std::string>(payload); }  // text or bytes

    SqlType type;
    Payload payload;
    CollationStrength strength = CollationStrength::Coercible;
};

// Date formats a session may use to read 'nn/nn/nnnn' texts (SET DATEFORMAT).
enum class DateFormat : uint8_t { MDY, DMY, YMD };

// CAST / CONVERT and every implicit conversion. Throws SqlError with SQL
// Server's number and message when the value cannot be converted:
//   245  "Conversion failed when converting the varchar value 'x' to data type int."
//   8114 "Error converting data type varchar to numeric."
//   241  "Conversion failed when converting date and/or time from character string."
//   220  "Arithmetic overflow error for data type smallint, value = 70000."
//   8115 "Arithmetic overflow error converting expression to data type int."
//   529  "Explicit conversion from data type X to Y is not allowed."
// Converting to a character type shorter than the text cuts it (no error).
// style is CONVERT's third argument (0 when absent).
Value convertValue(const Value& v, const SqlType& target, int style = 0, DateFormat df = DateFormat::MDY);

// Implicit conversion is allowed between these kinds (datetime <-> int is not, for example).
bool implicitlyConvertible(TypeKind from, TypeKind to);
// CAST / CONVERT accept the pair at all (int -> text does not, for example; 529).
bool explicitlyConvertible(TypeKind from, TypeKind to);
// convertValue for an implicit conversion (assignment, INSERT into a column):
// 257 "Implicit conversion from data type X to Y is not allowed. Use the
// CONVERT function to run this query." when only an explicit one would do.
Value convertImplicit(const Value& v, const SqlType& target, DateFormat df = DateFormat::MDY);

// Type of a binary operation's result under SQL Server's rules.
// op is one of + - * / % & | ^.
SqlType arithmeticResultType(char op, const SqlType& a, const SqlType& b);
// Evaluates a + - * / % & | ^ b. NULL in gives NULL out. Strings + strings
// concatenate; datetime +/- number adds days. Errors: 8134 divide by zero,
// 8115 overflow, 402 "The data types X and Y are incompatible in the add operator."
Value arithmetic(char op, const Value& a, const Value& b, DateFormat df = DateFormat::MDY);
Value negate(const Value& v);      // unary minus
Value bitwiseNot(const Value& v);  // unary ~

// Compares two non-NULL values after converting to the type of higher
// precedence. Character comparisons use the collation chosen by the operands'
// strengths (or c when given). Returns <0, 0, >0.
int compareValues(const Value& a, const Value& b, std::optional<CollationId> c = std::nullopt,
                  DateFormat df = DateFormat::MDY);
// The collation that a comparison of a and b uses (both character values).
CollationId comparisonCollation(const Value& a, const Value& b);

// Text of a value as CONVERT(varchar, v) gives it with style 0
// ("12", "1.50", "Jan  1 2026 12:00AM"); NULL gives "NULL".
std::string toSqlText(const Value& v);
// Unambiguous text for journals and tests: numbers as digits, datetime as
// "2026-01-01 00:00:00.000", binary as 0x..., NULL as "NULL".
std::string toDisplayText(const Value& v);

// Date parts of a datetime tick count.
struct DateParts { int year, month, day, hour, minute, second, millisecond; };
DateParts dateParts(int64_t ticks);
int64_t ticksFromParts(const DateParts& p);  // milliseconds rounded to 1/300 s as SQL Server does

// Decimal helpers.
std::string decimalToString(Int128 unscaled, int scale);

} // namespace sqlsim
