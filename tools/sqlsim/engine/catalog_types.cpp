#include "catalog_types.h"

#include <algorithm>

namespace sqlsim {

namespace {

constexpr int kTimestampOdbc3 = 93;  // SQL_TYPE_TIMESTAMP; ODBC 2's SQL_TIMESTAMP is 11
constexpr int kDateOdbc3 = 91;       // SQL_TYPE_DATE; ODBC 2's SQL_DATE is 9
constexpr int kTime2 = -154, kDateTimeOffset = -155;
constexpr auto none = std::nullopt;

// In the order SQL Server lists them within one DATA_TYPE.
const std::vector<OdbcTypeInfo>& allTypes()
{
    static const std::vector<OdbcTypeInfo> list = {
        // name, DATA_TYPE, PRECISION, prefix, suffix, CREATE_PARAMS, NULLABLE, CASE_SENSITIVE, SEARCHABLE,
        // UNSIGNED_ATTRIBUTE, MONEY, AUTO_INCREMENT, MINIMUM_SCALE, MAXIMUM_SCALE, NUM_PREC_RADIX, USERTYPE, release
        {"sql_variant", -150, 8000, nullptr, nullptr, nullptr, 1, 0, 2, none, 0, none, 0, 0, 10, 0, 8},
        {"uniqueidentifier", -11, 36, "'", "'", nullptr, 1, 0, 2, none, 0, none, none, none, none, 0, 8},
        {"ntext", -10, 1073741823, "N'", "'", nullptr, 1, -1, 1, none, 0, none, none, none, none, 0, 8},
        {"xml", -10, 1073741823, "N'", "'", nullptr, 1, 1, 0, none, 0, none, none, none, none, 0, 9, 0, 90},
        {"datetimeoffset", -155, 34, "'", "'", "scale", 1, 0, 3, none, 0, none, 0, 7, none, 0, 10, 100},
        {"time", -154, 16, "'", "'", "scale", 1, 0, 3, none, 0, none, 0, 7, none, 0, 10, 100},
        {"xml", -152, 0, "N'", "'", nullptr, 1, 1, 0, none, 0, none, none, none, none, 0, 9, 90},
        {"nvarchar", -9, 4000, "N'", "'", "max length", 1, -1, 3, none, 0, none, none, none, none, 0, 8},
        {"sysname", -9, 128, "N'", "'", nullptr, 0, -1, 3, none, 0, none, none, none, none, 18, 8},
        {"date", -9, 10, "'", "'", nullptr, 1, 0, 3, none, 0, none, none, none, none, 0, 10, 0, 100},
        {"time", -9, 16, "'", "'", "scale", 1, 0, 3, none, 0, none, none, none, none, 0, 10, 0, 100},
        {"datetime2", -9, 27, "'", "'", "scale", 1, 0, 3, none, 0, none, none, none, none, 0, 10, 0, 100},
        {"datetimeoffset", -9, 34, "'", "'", "scale", 1, 0, 3, none, 0, none, none, none, none, 0, 10, 0, 100},
        {"nchar", -8, 4000, "N'", "'", "length", 1, -1, 3, none, 0, none, none, none, none, 0, 8},
        {"bit", -7, 1, nullptr, nullptr, nullptr, 1, 0, 2, none, 0, none, 0, 0, none, 16, 8},
        {"tinyint", -6, 3, nullptr, nullptr, nullptr, 1, 0, 2, 1, 0, 0, 0, 0, 10, 5, 8},
        {"tinyint identity", -6, 3, nullptr, nullptr, nullptr, 0, 0, 2, 1, 0, 1, 0, 0, 10, 5, 8},
        {"bigint", -5, 19, nullptr, nullptr, nullptr, 1, 0, 2, 0, 0, 0, 0, 0, 10, 0, 8},
        {"bigint identity", -5, 19, nullptr, nullptr, nullptr, 0, 0, 2, 0, 0, 1, 0, 0, 10, 0, 8},
        {"image", -4, 2147483647, "0x", nullptr, nullptr, 1, 0, 0, none, 0, none, none, none, none, 20, 8},
        {"varbinary", -3, 8000, "0x", nullptr, "max length", 1, 0, 2, none, 0, none, none, none, none, 4, 8},
        {"binary", -2, 8000, "0x", nullptr, "length", 1, 0, 2, none, 0, none, none, none, none, 3, 8},
        {"timestamp", -2, 8, "0x", nullptr, nullptr, 0, 0, 2, none, 0, none, none, none, none, 80, 8},
        {"text", -1, 2147483647, "'", "'", nullptr, 1, -1, 1, none, 0, none, none, none, none, 19, 8},
        {"char", 1, 8000, "'", "'", "length", 1, -1, 3, none, 0, none, none, none, none, 1, 8},
        {"numeric", 2, 38, nullptr, nullptr, "precision,scale", 1, 0, 2, 0, 0, 0, 0, 38, 10, 10, 8},
        {"numeric() identity", 2, 38, nullptr, nullptr, "precision", 0, 0, 2, 0, 0, 1, 0, 0, 10, 10, 8},
        {"decimal", 3, 38, nullptr, nullptr, "precision,scale", 1, 0, 2, 0, 0, 0, 0, 38, 10, 24, 8},
        {"money", 3, 19, "$", nullptr, nullptr, 1, 0, 2, 0, 1, 0, 4, 4, 10, 11, 8},
        {"smallmoney", 3, 10, "$", nullptr, nullptr, 1, 0, 2, 0, 1, 0, 4, 4, 10, 21, 8},
        {"decimal() identity", 3, 38, nullptr, nullptr, "precision", 0, 0, 2, 0, 0, 1, 0, 0, 10, 24, 8},
        {"int", 4, 10, nullptr, nullptr, nullptr, 1, 0, 2, 0, 0, 0, 0, 0, 10, 7, 8},
        {"int identity", 4, 10, nullptr, nullptr, nullptr, 0, 0, 2, 0, 0, 1, 0, 0, 10, 7, 8},
        {"smallint", 5, 5, nullptr, nullptr, nullptr, 1, 0, 2, 0, 0, 0, 0, 0, 10, 6, 8},
        {"smallint identity", 5, 5, nullptr, nullptr, nullptr, 0, 0, 2, 0, 0, 1, 0, 0, 10, 6, 8},
        {"float", 6, 53, nullptr, nullptr, nullptr, 1, 0, 2, 0, 0, 0, none, none, 2, 8, 8},
        {"real", 7, 24, nullptr, nullptr, nullptr, 1, 0, 2, 0, 0, 0, none, none, 2, 23, 8},
        {"varchar", 12, 8000, "'", "'", "max length", 1, -1, 3, none, 0, none, none, none, none, 2, 8},
        {"date", kDateOdbc3, 10, "'", "'", nullptr, 1, 0, 3, none, 0, none, none, 0, none, 0, 10, 100},
        {"datetime2", kTimestampOdbc3, 27, "'", "'", "scale", 1, 0, 3, none, 0, none, 0, 7, none, 0, 10, 100},
        {"datetime", kTimestampOdbc3, 23, "'", "'", nullptr, 1, 0, 3, none, 0, none, 3, 3, none, 12, 8},
        {"smalldatetime", kTimestampOdbc3, 16, "'", "'", nullptr, 1, 0, 3, none, 0, none, 0, 0, none, 22, 8},
    };
    return list;
}

} // namespace

std::vector<const OdbcTypeInfo*> odbcTypes(int major, int listing)
{
    std::vector<const OdbcTypeInfo*> out;
    for (const auto& t : allTypes())
        if (t.firstMajor <= major && t.fromListing <= listing && listing < t.untilListing) out.push_back(&t);
    return out;
}

int odbcDataType(int odbc3Type, int odbcVersion)
{
    if (odbcVersion >= 3) return odbc3Type;
    return odbc3Type == kTimestampOdbc3 ? 11 : odbc3Type == kDateOdbc3 ? 9 : odbc3Type;
}

int odbcSqlDataType(int odbc3Type, int odbcVersion)
{
    // ODBC 3 gives the date types' verbose code, SQL_DATETIME, and their subcode apart.
    if (odbc3Type == kTimestampOdbc3) return odbcVersion < 3 ? 11 : 9;
    if (odbc3Type == kDateOdbc3) return 9;
    return odbc3Type;
}

std::optional<int> odbcDatetimeSub(int odbc3Type, int odbcVersion)
{
    if (odbc3Type == kTime2 || odbc3Type == kDateTimeOffset) return 0;
    if (odbcVersion < 3) return std::nullopt;
    if (odbc3Type == kTimestampOdbc3) return 3;
    if (odbc3Type == kDateOdbc3) return 1;
    return std::nullopt;
}

OdbcColumnType odbcColumnType(const SqlType& type, bool nullable, bool identity)
{
    OdbcColumnType o;
    const bool max = type.length < 0;
    auto fixed = [&](int dataType, int64_t precision, int64_t length, std::optional<int> scale,
                     std::optional<int> radix, int ss, int ssNullable) {
        o.dataType = dataType;
        o.precision = precision;
        o.length = length;
        o.scale = scale;
        o.radix = radix;
        o.ssDataType = nullable ? ssNullable : ss;
    };
    auto characters = [&](int dataType, int64_t maxChars, int bytesPerChar, int ss) {
        o.dataType = dataType;
        o.precision = max ? maxChars : type.length;
        o.length = max ? maxChars * bytesPerChar : int64_t(type.length) * bytesPerChar;
        o.octetLength = o.length;
        o.ssDataType = ss;
    };
    // time(n) and the like: their text is n + 1 characters longer for n digits of fractions.
    auto dateText = [&](int64_t chars) {
        o.dataType = -9;
        o.precision = chars + (type.scale > 0 ? type.scale + 1 : 0);
        o.length = *o.precision * 2;
        o.octetLength = o.length;
        o.ssDataType = 0;
    };
    switch (type.kind) {
    case TypeKind::TinyInt: fixed(-6, 3, 1, 0, 10, 48, 38); break;
    case TypeKind::SmallInt: fixed(5, 5, 2, 0, 10, 52, 38); break;
    case TypeKind::Int: fixed(4, 10, 4, 0, 10, 56, 38); break;
    case TypeKind::BigInt: fixed(-5, 19, 8, 0, 10, 127, 38); break;
    case TypeKind::Bit: fixed(-7, 1, 1, none, none, 50, 50); break;
    case TypeKind::Decimal:
        if (type.length == SqlType::kNumeric) fixed(2, type.precision, type.precision + 2, type.scale, 10, 63, 108);
        else fixed(3, type.precision, type.precision + 2, type.scale, 10, 55, 106);
        break;
    case TypeKind::Money: fixed(3, 19, 21, 4, 10, 60, 110); break;
    case TypeKind::SmallMoney: fixed(3, 10, 12, 4, 10, 122, 110); break;
    case TypeKind::Float: fixed(6, 15, 8, none, 10, 62, 109); break;
    case TypeKind::Real: fixed(7, 7, 4, none, 10, 59, 109); break;
    case TypeKind::DateTime: fixed(kTimestampOdbc3, 23, 16, 3, none, 61, 111); break;
    case TypeKind::SmallDateTime: fixed(kTimestampOdbc3, 16, 16, 0, none, 58, 111); break;
    case TypeKind::Char: characters(1, 0, 1, 47); break;
    case TypeKind::VarChar: characters(max ? -1 : 12, 2147483647, 1, 39); break;
    case TypeKind::Text: characters(-1, 2147483647, 1, 35); o.precision = o.length = o.octetLength = 2147483647; break;
    case TypeKind::NChar: characters(-8, 0, 2, 47); break;
    case TypeKind::NVarChar: characters(max ? -10 : -9, 1073741823, 2, 39); break;
    case TypeKind::NText:
        characters(-10, 1073741823, 2, 35);
        o.precision = 1073741823;
        o.length = o.octetLength = 2147483646;
        break;
    case TypeKind::Binary: characters(-2, 0, 1, 45); break;
    case TypeKind::VarBinary: characters(max ? -4 : -3, 2147483647, 1, 37); break;
    case TypeKind::Timestamp: characters(-2, 0, 1, 45); o.precision = o.length = o.octetLength = 8; break;
    case TypeKind::Image: characters(-4, 2147483647, 1, 34); o.precision = o.length = o.octetLength = 2147483647; break;
    case TypeKind::UniqueIdentifier: fixed(-11, 36, 16, none, none, 37, 37); break;
    case TypeKind::Date: dateText(10); break;
    case TypeKind::Time: dateText(8); break;
    case TypeKind::DateTime2: dateText(19); break;
    case TypeKind::DateTimeOffset: dateText(26); break;
    }
    o.typeName = type.typeName();
    if (identity) o.typeName += type.kind == TypeKind::Decimal ? "() identity" : " identity";
    return o;
}

} // namespace sqlsim
