#include "convert_internal.h"

#include "datetime_internal.h"
#include "numeric_internal.h"
#include "text.h"
#include "value_internal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace sqlsim {

namespace {

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

bool smallInteger(TypeKind k) { return k == TypeKind::TinyInt || k == TypeKind::SmallInt; }

[[noreturn]] void overflowExpression(TypeKind target)
{
    raiseError(8115, "Arithmetic overflow error converting expression to data type " + kindName(target) + ".");
}

std::string quotedSource(const Value& v)
{
    return "the " + kindName(v.type.kind) + " value '" + v.asString() + "'";
}

// Big-endian bytes of a binary value, widened or cut on the left to n bytes.
std::string rightmostBytes(const std::string& bytes, size_t n)
{
    if (bytes.size() >= n)
        return bytes.substr(bytes.size() - n);
    return std::string(n - bytes.size(), '\0') + bytes;
}

uint64_t bigEndian(const std::string& bytes)
{
    uint64_t v = 0;
    for (unsigned char b : bytes)
        v = (v << 8) | b;
    return v;
}

int64_t integerFromString(const Value& v, TypeKind target)
{
    const std::string_view s = trimBlanks(v.asString());
    auto bad = [&]() -> int64_t {
        raiseError(245, "Conversion failed when converting " + quotedSource(v) + " to data type " + kindName(target)
                            + ".");
    };
    if (target == TypeKind::Bit) {
        if (iequalsAscii(s, "true"))
            return 1;
        if (iequalsAscii(s, "false"))
            return 0;
    }
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    Int128 value = 0;
    bool tooBig = false;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return bad();
        value = value * 10 + (s[i] - '0');
        if (value > Int128(std::numeric_limits<int64_t>::max()) + 1) {
            tooBig = true;
            value = 0;
        }
    }
    if (negative)
        value = -value;
    if (target == TypeKind::Bit)
        return tooBig || value != 0 ? 1 : 0;
    if (tooBig || value < integerMin(target) || value > integerMax(target)) {
        const std::string src = kindName(v.type.kind);
        switch (target) {
        case TypeKind::TinyInt:
        case TypeKind::SmallInt:
            raiseError(244, "The conversion of " + quotedSource(v) + " overflowed an "
                                + (target == TypeKind::TinyInt ? "INT1" : "INT2")
                                + " column. Use a larger integer column.");
        case TypeKind::Int:
            raiseError(248, "The conversion of " + quotedSource(v) + " overflowed an int column.");
        default:
            raiseError(8114, "Error converting data type " + src + " to bigint.");
        }
    }
    return int64_t(value);
}

int64_t roundedDays(int64_t ticks)
{
    const int64_t shifted = ticks + kTicksPerDay / 2;
    int64_t q = shifted / kTicksPerDay;
    if (shifted % kTicksPerDay != 0 && shifted < 0)
        --q;
    return q;
}

int64_t checkInteger(Int128 value, TypeKind target, const Value& src)
{
    if (target == TypeKind::Bit)
        return value != 0 ? 1 : 0;
    if (value >= integerMin(target) && value <= integerMax(target))
        return int64_t(value);
    const TypeKind from = src.type.kind;
    if (isIntegerKind(from) && smallInteger(target))
        raiseError(220, "Arithmetic overflow error for data type " + kindName(target)
                            + ", value = " + int128ToString(value) + ".");
    if (from == TypeKind::Decimal)
        raiseError(8115, "Arithmetic overflow error converting numeric to data type " + kindName(target) + ".");
    overflowExpression(target);
}

} // namespace

Value toInteger(const Value& v, const SqlType& target)
{
    const TypeKind from = v.type.kind;
    const TypeKind k = target.kind;
    int64_t out = 0;
    if (isIntegerKind(from)) {
        out = checkInteger(v.asInt64(), k, v);
    } else if (from == TypeKind::Decimal) {
        const Int128 whole = v.asInt128() / pow10i(v.type.scale);  // truncates toward zero
        out = checkInteger(k == TypeKind::Bit ? v.asInt128() : whole, k, v);
    } else if (isMoneyKind(from)) {
        const int64_t m = v.asInt64();
        const int64_t whole = (m >= 0 ? m + 5000 : m - 5000) / 10000;  // money rounds
        out = checkInteger(k == TypeKind::Bit ? m : whole, k, v);
    } else if (isFloatKind(from)) {
        const double d = v.asDouble();
        const double t = std::trunc(d);
        if (k == TypeKind::Bit) {
            out = d != 0 ? 1 : 0;
        } else if (t >= double(integerMin(k)) && t <= double(integerMax(k)) && t < 9.2233720368547758e18) {
            out = int64_t(t);
        } else if (smallInteger(k)) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%f", d);
            raiseError(232, "Arithmetic overflow error for type " + kindName(k) + ", value = " + buf + ".");
        } else {
            overflowExpression(k);
        }
    } else if (isDateTimeKind(from)) {
        out = checkInteger(k == TypeKind::Bit ? v.asInt64() : roundedDays(v.asInt64()), k, v);
    } else if (isCharacterKind(from)) {
        out = integerFromString(v, k);
    } else if (isBinaryKind(from)) {
        const size_t size = size_t(SqlType::of(k).fixedSize());
        const uint64_t raw = bigEndian(rightmostBytes(v.asString(), size));
        if (k == TypeKind::Bit)
            out = raw != 0 ? 1 : 0;
        else if (size == 8)
            out = int64_t(raw);
        else if (k == TypeKind::TinyInt)
            out = int64_t(raw);
        else  // two's complement of the target's width
            out = int64_t(raw) - ((raw >> (size * 8 - 1)) ? int64_t(1) << (size * 8) : 0);
    }
    return Value(target, out);
}

Value toDecimal(const Value& v, const SqlType& target)
{
    const int p = target.precision ? target.precision : 18;
    const int s = target.scale;
    const TypeKind from = v.type.kind;
    std::optional<Int128> out;
    std::string source = "expression";
    if (isCharacterKind(from)) {
        const std::string src = kindName(from);
        auto text = parseDecimalText(trimBlanks(v.asString()));
        if (!text)
            raiseError(8114, "Error converting data type " + src + " to numeric.");
        out = decimalFromText(*text, s);
        source = src;
    } else if (isExactKind(from)) {
        const Scaled x = toScaled(v);
        out = rescaleDecimal(x.unscaled, x.scale, s);
        source = from == TypeKind::Decimal ? "numeric" : kindName(from);
    } else if (isFloatKind(from)) {
        out = decimalFromDouble(v.asDouble(), s);
        source = kindName(from);
    } else if (isDateTimeKind(from)) {
        out = decimalDivide(v.asInt64(), 0, kTicksPerDay, 0, s);
    } else if (isBinaryKind(from)) {
        // precision, scale, sign (1 positive), then the magnitude little-endian
        const std::string& b = v.asString();
        if (b.size() < 4 || b.size() > 19)
            raiseError(8114, "Error converting data type " + kindName(from) + " to numeric.");
        Int128 mag = 0;
        for (size_t i = b.size(); i > 3; --i)
            mag = (mag << 8) | static_cast<unsigned char>(b[i - 1]);
        const int srcScale = static_cast<unsigned char>(b[1]);
        out = rescaleDecimal(b[2] ? mag : -mag, srcScale, s);
    }
    if (!out || !fitsPrecision(*out, p))
        raiseError(8115, "Arithmetic overflow error converting " + source + " to data type numeric.");
    return Value(target, *out);
}

namespace {

bool moneyInRange(Int128 scaled, TypeKind k)
{
    if (k == TypeKind::SmallMoney)
        return scaled >= std::numeric_limits<int32_t>::min() && scaled <= std::numeric_limits<int32_t>::max();
    return scaled >= std::numeric_limits<int64_t>::min() && scaled <= std::numeric_limits<int64_t>::max();
}

// Money text: blanks, a sign and a currency symbol in either order, digits
// with optional thousands commas, an optional fraction.
std::optional<Int128> moneyFromString(std::string_view s)
{
    s = trimBlanks(s);
    if (s.empty())
        return Int128(0);
    bool negative = false, signSeen = false, currencySeen = false;
    for (;;) {
        if (!signSeen && !s.empty() && (s[0] == '+' || s[0] == '-')) {
            negative = s[0] == '-';
            signSeen = true;
            s.remove_prefix(1);
        } else if (!currencySeen && !s.empty() && s[0] == '$') {
            currencySeen = true;
            s.remove_prefix(1);
        } else if (!currencySeen && (s.starts_with("\u20AC") || s.starts_with("\u00A3") || s.starts_with("\u00A5"))) {
            currencySeen = true;
            s.remove_prefix(s.starts_with("\u20AC") ? 3 : 2);
        } else {
            break;
        }
    }
    std::string digits;
    size_t i = 0;
    for (; i < s.size() && ((s[i] >= '0' && s[i] <= '9') || (s[i] == ',' && !digits.empty())); ++i) {
        if (s[i] != ',')
            digits += s[i];
    }
    DecimalText t;
    t.negative = negative;
    t.integer = digits;
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
            t.fraction += s[i];
    }
    if (i != s.size() || (t.integer.empty() && t.fraction.empty()))
        return std::nullopt;
    t.integer.erase(0, std::min(t.integer.find_first_not_of('0'), t.integer.size()));
    auto v = decimalFromText(t, 4);
    if (!v)
        return Int128(std::numeric_limits<int64_t>::max()) + 1;  // out of range
    return v;
}

} // namespace

Value toMoney(const Value& v, const SqlType& target)
{
    const TypeKind from = v.type.kind;
    const TypeKind k = target.kind;
    std::optional<Int128> out;
    std::string source = "expression";
    if (isCharacterKind(from)) {
        out = moneyFromString(v.asString());
        if (!out)
            raiseError(235, "Cannot convert a char value to money. The char value has incorrect syntax.");
    } else if (isExactKind(from)) {
        const Scaled x = toScaled(v);
        out = rescaleDecimal(x.unscaled, x.scale, 4);
        if (from == TypeKind::Decimal)
            source = "numeric";
    } else if (isFloatKind(from)) {
        out = decimalFromDouble(v.asDouble(), 4);
    } else if (isDateTimeKind(from)) {
        out = decimalDivide(v.asInt64(), 0, kTicksPerDay, 0, 4);
    } else if (isBinaryKind(from)) {
        const size_t size = k == TypeKind::SmallMoney ? 4 : 8;
        const uint64_t raw = bigEndian(rightmostBytes(v.asString(), size));
        out = size == 8 ? Int128(int64_t(raw)) : Int128(int32_t(uint32_t(raw)));
    }
    if (!out || !moneyInRange(*out, k))
        raiseError(8115, "Arithmetic overflow error converting " + source + " to data type " + kindName(k) + ".");
    return Value(target, int64_t(*out));
}

namespace {

bool floatSyntax(std::string_view s)
{
    size_t i = 0, digits = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        ++digits;
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
            ++digits;
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        size_t expDigits = 0;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
            ++expDigits;
        if (expDigits == 0)
            return false;
    }
    return i == s.size();
}

} // namespace

Value toFloat(const Value& v, const SqlType& target)
{
    const TypeKind from = v.type.kind;
    const TypeKind k = target.kind;
    double d = 0;
    if (isCharacterKind(from)) {
        const std::string text(trimBlanks(v.asString()));
        if (!text.empty()) {
            if (!floatSyntax(text))
                raiseError(8114, "Error converting data type " + kindName(from) + " to " + kindName(k) + ".");
            d = std::strtod(text.c_str(), nullptr);
            if (std::isinf(d))
                raiseError(8114, "Error converting data type " + kindName(from) + " to " + kindName(k) + ".");
        }
    } else if (isIntegerKind(from)) {
        d = double(v.asInt64());
    } else if (isExactKind(from)) {
        const Scaled x = toScaled(v);
        d = decimalToDouble(x.unscaled, x.scale);
    } else if (isFloatKind(from)) {
        d = v.asDouble();
    } else if (isDateTimeKind(from)) {
        d = double(v.asInt64()) / double(kTicksPerDay);
    }
    if (k == TypeKind::Real) {
        if (std::fabs(d) > double(std::numeric_limits<float>::max()))
            overflowExpression(k);
        d = double(float(d));
    }
    return Value(target, d);
}

Value toDateTime(const Value& v, const SqlType& target, int style, DateFormat df)
{
    const TypeKind from = v.type.kind;
    const TypeKind k = target.kind;
    auto finish = [&](int64_t ticks, auto onRange) {
        if (k == TypeKind::SmallDateTime)
            ticks = roundToMinute(ticks);
        if (!inDateTimeRange(ticks, k))
            onRange();
        return Value(target, ticks);
    };
    auto overflow = [&] { overflowExpression(k); };
    if (isCharacterKind(from)) {
        DateParts parts{};
        auto outOfRange = [&] {
            raiseError(242, "The conversion of a " + kindName(from) + " data type to a " + kindName(k)
                                + " data type resulted in an out-of-range value.");
        };
        switch (parseDateTimeText(v.asString(), dateFormatForStyle(style).value_or(df), parts)) {
        case DateTextStatus::BadSyntax:
            raiseError(241, "Conversion failed when converting date and/or time from character string.");
        case DateTextStatus::OutOfRange:
            outOfRange();
            break;
        case DateTextStatus::Ok:
            break;
        }
        return finish(ticksFromParts(parts), outOfRange);
    }
    if (isDate2Kind(from))
        return fromMoment(momentOf(v), target, from);
    if (isDateTimeKind(from)) {
        return finish(v.asInt64(), [&] {
            raiseError(242, "The conversion of a " + kindName(from) + " data type to a " + kindName(k)
                                + " data type resulted in an out-of-range value.");
        });
    }
    if (isIntegerKind(from)) {
        const int64_t days = v.asInt64();
        if (days < -1000000 || days > 10000000)
            overflow();
        return finish(days * kTicksPerDay, overflow);
    }
    if (isExactKind(from)) {
        const Scaled x = toScaled(v);
        auto ticks = decimalMultiply(x.unscaled, x.scale, kTicksPerDay, 0, 0);
        if (!ticks || *ticks < Int128(-1) << 60 || *ticks > Int128(1) << 60)
            overflow();
        return finish(int64_t(*ticks), overflow);
    }
    if (isFloatKind(from)) {
        const double ticks = std::round(v.asDouble() * double(kTicksPerDay));
        if (!(std::fabs(ticks) < 1e18))
            overflow();
        return finish(int64_t(ticks), overflow);
    }
    // binary: days and 1/300 s ticks for datetime, days and minutes for smalldatetime
    if (k == TypeKind::SmallDateTime) {
        const uint64_t raw = bigEndian(rightmostBytes(v.asString(), 4));
        const int64_t ticks = int64_t(raw >> 16) * kTicksPerDay + int64_t(raw & 0xFFFF) * 60 * kTicksPerSecond;
        return finish(ticks, overflow);
    }
    const uint64_t raw = bigEndian(rightmostBytes(v.asString(), 8));
    const int64_t ticks = int64_t(int32_t(uint32_t(raw >> 32))) * kTicksPerDay + int64_t(uint32_t(raw));
    return finish(ticks, overflow);
}

} // namespace sqlsim
