#include "convert_internal.h"

#include "datetime_internal.h"
#include "numeric_internal.h"
#include "text.h"
#include "value_internal.h"

#include <cstring>

namespace sqlsim {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

std::string hex(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        out += kHexDigits[b >> 4];
        out += kHexDigits[b & 0x0F];
    }
    return out;
}

std::optional<std::string> unhex(std::string_view s)
{
    if (s.size() % 2)
        return std::nullopt;
    auto digit = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < s.size(); i += 2) {
        const int hi = digit(s[i]), lo = digit(s[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out += char(hi * 16 + lo);
    }
    return out;
}

std::string bigEndianBytes(uint64_t v, size_t n)
{
    std::string out(n, '\0');
    for (size_t i = 0; i < n; ++i)
        out[n - 1 - i] = char((v >> (8 * i)) & 0xFF);
    return out;
}

std::string utf16leBytes(std::string_view utf8)
{
    std::string out;
    for (char16_t u : utf8ToUtf16(utf8)) {
        out += char(u & 0xFF);
        out += char(u >> 8);
    }
    return out;
}

std::string fromUtf16leBytes(const std::string& bytes)
{
    std::u16string units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        units += char16_t(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return utf16ToUtf8(units);
}

std::string moneyText(int64_t m, int style)
{
    const bool negative = m < 0;
    const Int128 mag = negative ? -Int128(m) : Int128(m);
    std::string digits;
    if (style == 2 || style == 126) {
        digits = decimalToString(mag, 4);
    } else {
        digits = decimalToString((mag + 50) / 100, 2);
        if (style == 1) {
            for (int i = int(digits.size()) - 6; i > 0; i -= 3)
                digits.insert(size_t(i), ",");
        }
    }
    return negative ? "-" + digits : digits;
}

[[noreturn]] void badStyle(int style, TypeKind from)
{
    raiseError(281, std::to_string(style) + " is not a valid style number when converting from " + kindName(from)
                        + " to a character string.");
}

// Cuts to n UTF-16 units without splitting a surrogate pair.
std::string cutUtf16(const std::string& s, size_t n)
{
    std::u16string u = utf8ToUtf16(s);
    if (u.size() <= n)
        return s;
    if (n > 0 && u[n - 1] >= 0xD800 && u[n - 1] <= 0xDBFF)
        --n;
    return utf16ToUtf8(u.substr(0, n));
}

bool isAscii(const std::string& s)
{
    for (unsigned char c : s) {
        if (c >= 0x80)
            return false;
    }
    return true;
}

std::string binaryForm(const Value& v, const SqlType& target, int style)
{
    const TypeKind k = v.type.kind;
    if (isCharacterKind(k)) {
        if (style == 1 || style == 2) {
            std::string_view s = v.asString();
            const bool prefixed = s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
            if (style == 1 && !prefixed)
                raiseError(8114, "Error converting data type " + kindName(k) + " to " + kindName(target.kind) + ".");
            if (style == 1)
                s.remove_prefix(2);
            auto bytes = unhex(s);
            if (!bytes)
                raiseError(8114, "Error converting data type " + kindName(k) + " to " + kindName(target.kind) + ".");
            return *bytes;
        }
        return isUnicodeKind(k) ? utf16leBytes(v.asString()) : utf8ToCp1252(v.asString());
    }
    if (isBinaryKind(k) || k == TypeKind::UniqueIdentifier)
        return v.asString();
    if (isIntegerKind(k))
        return bigEndianBytes(uint64_t(v.asInt64()), size_t(v.type.fixedSize()));
    if (k == TypeKind::Money)
        return bigEndianBytes(uint64_t(v.asInt64()), 8);
    if (k == TypeKind::SmallMoney)
        return bigEndianBytes(uint64_t(v.asInt64()), 4);
    if (k == TypeKind::Float) {
        uint64_t bits;
        const double d = v.asDouble();
        std::memcpy(&bits, &d, 8);
        return bigEndianBytes(bits, 8);
    }
    if (k == TypeKind::Real) {
        uint32_t bits;
        const float f = float(v.asDouble());
        std::memcpy(&bits, &f, 4);
        return bigEndianBytes(bits, 4);
    }
    if (k == TypeKind::DateTime) {
        const int64_t ticks = v.asInt64();
        int64_t days = ticks / kTicksPerDay;
        int64_t rest = ticks % kTicksPerDay;
        if (rest < 0)
            rest += kTicksPerDay, --days;
        return bigEndianBytes(uint32_t(int32_t(days)), 4) + bigEndianBytes(uint64_t(rest), 4);
    }
    if (k == TypeKind::SmallDateTime) {
        const int64_t ticks = v.asInt64();
        const int64_t days = ticks / kTicksPerDay;
        const int64_t minutes = (ticks % kTicksPerDay) / (60 * kTicksPerSecond);
        return bigEndianBytes(uint64_t(days), 2) + bigEndianBytes(uint64_t(minutes), 2);
    }
    // decimal: precision, scale, sign (1 positive), magnitude little-endian
    const Int128 u = v.asInt128();
    unsigned __int128 mag = u < 0 ? -u : u;
    std::string out;
    out += char(v.type.precision);
    out += char(v.type.scale);
    out += char(u < 0 ? 0 : 1);
    for (int i = 0; i < v.type.fixedSize() - 1; ++i, mag >>= 8)
        out += char(uint8_t(mag));
    return out;
}

} // namespace

std::string characterForm(const Value& v, int style, bool unicode)
{
    const TypeKind k = v.type.kind;
    if (isCharacterKind(k))
        return v.asString();
    if (isIntegerKind(k))
        return std::to_string(v.asInt64());
    if (k == TypeKind::Decimal)
        return decimalToString(v.asInt128(), v.type.scale);
    if (isMoneyKind(k))
        return moneyText(v.asInt64(), style);
    if (isFloatKind(k)) {
        switch (style) {
        case 0: case 1: case 2: case 3: return formatFloat(v.asDouble(), style);
        case 126: return formatFloat(v.asDouble(), 2);
        case 128: case 129: return formatFloat(v.asDouble(), 3);
        default: badStyle(style, k);
        }
    }
    if (isDateTimeKind(k)) {
        auto text = formatDateTime(v.asInt64(), style);
        if (!text)
            badStyle(style, k);
        return *text;
    }
    if (k == TypeKind::UniqueIdentifier)
        return guidText(v.asString());
    if (isDate2Kind(k)) {
        auto text = formatDate2(v, style);
        if (!text)
            badStyle(style, k);
        return *text;
    }
    switch (style) {
    case 0: return unicode ? fromUtf16leBytes(v.asString()) : cp1252ToUtf8(v.asString());
    case 1: return "0x" + hex(v.asString());
    case 2: return hex(v.asString());
    default: badStyle(style, k);
    }
}

Value toCharacter(const Value& v, const SqlType& target, int style)
{
    const TypeKind from = v.type.kind;
    const TypeKind to = target.kind;
    const bool unicode = isUnicodeKind(to);
    std::string text = characterForm(v, style, unicode);
    if (!unicode && !isAscii(text))
        text = cp1252ToUtf8(utf8ToCp1252(text));  // characters code page 1252 lacks become '?'
    const int32_t limit = isBlobKind(to) ? 0 : target.length;
    if (limit > 0) {
        const size_t count = unicode ? utf8ToUtf16(text).size() : utf8Length(text);
        if (count > size_t(limit)) {
            if (isIntegerKind(from) && !unicode)
                text = "*";
            else if (isNumericKind(from))
                raiseError(8115, "Arithmetic overflow error converting "
                                     + std::string(from == TypeKind::Decimal ? "numeric" : "expression")
                                     + " to data type " + kindName(to) + ".");
            else
                text = unicode ? cutUtf16(text, size_t(limit)) : utf8Substr(text, 0, size_t(limit));
        }
        if (to == TypeKind::Char || to == TypeKind::NChar) {
            const size_t now = unicode ? utf8ToUtf16(text).size() : utf8Length(text);
            if (now < size_t(limit))
                text.append(size_t(limit) - now, ' ');
        }
    }
    return Value(target, std::move(text));
}

Value toBinary(const Value& v, const SqlType& target, int style)
{
    const TypeKind from = v.type.kind;
    // numbers keep their low-order bytes and widen on the left; text and bytes on the right
    const bool numberLike = !isCharacterKind(from) && !isBinaryKind(from);
    std::string bytes = binaryForm(v, target, style);
    const bool fixed = target.kind != TypeKind::VarBinary && target.kind != TypeKind::Image;
    const int32_t n = target.kind == TypeKind::Timestamp ? 8 : target.length;
    if (n > 0) {
        const size_t size = size_t(n);
        if (bytes.size() > size)
            bytes = numberLike ? bytes.substr(bytes.size() - size) : bytes.substr(0, size);
        if (fixed && bytes.size() < size)
            bytes = numberLike ? std::string(size - bytes.size(), '\0') + bytes
                               : bytes + std::string(size - bytes.size(), '\0');
    }
    return Value(target, std::move(bytes));
}

std::string guidText(const std::string& bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    static constexpr int kOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    std::string out;
    for (int n = 0; n < 16; ++n) {
        if (n == 4 || n == 6 || n == 8 || n == 10)
            out += '-';
        const unsigned char b = size_t(kOrder[n]) < bytes.size() ? bytes[size_t(kOrder[n])] : 0;
        out += kHex[b >> 4];
        out += kHex[b & 0x0F];
    }
    return out;
}

std::optional<std::string> guidFromText(std::string_view text)
{
    if (text.size() == 38 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, 36);
    if (text.size() != 36)
        return std::nullopt;
    std::string digits;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-')
                return std::nullopt;
            continue;
        }
        digits += text[i];
    }
    auto raw = unhex(digits);
    if (!raw || raw->size() != 16)
        return std::nullopt;
    static constexpr int kOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    std::string bytes(16, '\0');
    for (int n = 0; n < 16; ++n)
        bytes[size_t(kOrder[n])] = (*raw)[size_t(n)];
    return bytes;
}

Value toGuid(const Value& v, const SqlType& target)
{
    const TypeKind from = v.type.kind;
    if (isCharacterKind(from)) {
        // SQL Server reads the first 36 characters and ignores the rest
        std::string_view s = v.asString();
        auto bytes = guidFromText(s.size() > 36 && s.front() != '{' ? s.substr(0, 36) : s);
        if (!bytes)
            raiseError(8169, "Conversion failed when converting from a character string to uniqueidentifier.");
        return Value(target, std::move(*bytes));
    }
    std::string bytes = v.asString();
    bytes.resize(16, '\0');
    return Value(target, std::move(bytes));
}

} // namespace sqlsim
