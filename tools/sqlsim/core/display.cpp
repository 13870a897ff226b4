#include "value.h"

#include "datetime_internal.h"
#include "numeric_internal.h"
#include "value_internal.h"

#include <charconv>

namespace sqlsim {

std::string toSqlText(const Value& v)
{
    if (v.isNull())
        return "NULL";
    return characterForm(v, 0, v.type.isUnicode());
}

std::string toDisplayText(const Value& v)
{
    if (v.isNull())
        return "NULL";
    const TypeKind k = v.type.kind;
    if (isCharacterKind(k))
        return v.asString();
    if (isIntegerKind(k))
        return std::to_string(v.asInt64());
    if (isMoneyKind(k))
        return decimalToString(v.asInt64(), 4);
    if (k == TypeKind::Decimal)
        return decimalToString(v.asInt128(), v.type.scale);
    if (isFloatKind(k)) {
        // shortest text that reads back as the same value, in plain digits
        // unless the magnitude calls for an exponent
        const double d = v.asDouble();
        const double mag = d < 0 ? -d : d;
        const auto format = mag != 0 && (mag < 1e-5 || mag >= 1e17) ? std::chars_format::general
                                                                     : std::chars_format::fixed;
        char buf[400];
        auto r = k == TypeKind::Real ? std::to_chars(buf, buf + sizeof buf, float(d), format)
                                     : std::to_chars(buf, buf + sizeof buf, d, format);
        return std::string(buf, r.ptr);
    }
    if (isDateTimeKind(k))
        return *formatDateTime(v.asInt64(), k == TypeKind::SmallDateTime ? 120 : 121);
    if (k == TypeKind::UniqueIdentifier)
        return guidText(v.asString());
    if (isDate2Kind(k))
        return *formatDate2(v, 0);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "0x";
    for (unsigned char b : v.asString()) {
        out += kHex[b >> 4];
        out += kHex[b & 0x0F];
    }
    return out;
}

} // namespace sqlsim
