#include "convert_internal.h"
#include "datetime_internal.h"
#include "value_internal.h"

#include <cstdio>

namespace sqlsim {

namespace {

constexpr int64_t kUnitsPerSecond = 10'000'000;
constexpr int64_t kUnitsPerDay = kUnitsPerSecond * 86400;
constexpr int64_t kDaysTo1900 = 693595;  // 0001-01-01 to 1900-01-01
constexpr int64_t kMaxDays = 3652058;    // 9999-12-31

int64_t floorDivide(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int64_t unitOf(int scale)
{
    int64_t u = 1;
    for (int i = scale; i < 7; ++i)
        u *= 10;
    return u;
}

int64_t roundToScale(int64_t units, int scale)
{
    const int64_t u = unitOf(scale);
    return floorDivide(units + u / 2, u) * u;
}

int fractionScale(const SqlType& t) { return t.scale > 7 ? 7 : t.scale; }

[[noreturn]] void badText() { raiseError(241, "Conversion failed when converting date and/or time from character string."); }

[[noreturn]] void outOfRange(TypeKind from, TypeKind to)
{
    raiseError(242, "The conversion of a " + kindName(from) + " data type to a " + kindName(to)
                        + " data type resulted in an out-of-range value.");
}

struct Parsed {
    bool hasDate = false, hasTime = false, hasOffset = false;
    int64_t days = 0;   // since 0001-01-01
    int64_t units = 0;  // since midnight
    int offset = 0;     // minutes
};

bool digits(std::string_view s, size_t pos, size_t n, int& out)
{
    if (pos + n > s.size())
        return false;
    out = 0;
    for (size_t i = pos; i < pos + n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// hh:mm[:ss[.fffffff]] at pos; advances pos.
bool readTime(std::string_view s, size_t& pos, int64_t& units)
{
    int h, m, sec = 0;
    if (!digits(s, pos, 2, h) || pos + 2 >= s.size() || s[pos + 2] != ':' || !digits(s, pos + 3, 2, m))
        return false;
    pos += 5;
    if (pos < s.size() && s[pos] == ':') {
        if (!digits(s, pos + 1, 2, sec))
            return false;
        pos += 3;
    }
    int64_t fraction = 0;
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        int64_t scale = kUnitsPerSecond;
        size_t start = pos;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
            if (pos - start < 7) {
                scale /= 10;
                fraction += (s[pos] - '0') * scale;
            } else if (pos - start == 7 && s[pos] >= '5') {
                ++fraction;  // the eighth digit rounds the seventh
            }
            ++pos;
        }
        if (pos == start)
            return false;
    }
    if (h > 23 || m > 59 || sec > 59)
        return false;
    units = (int64_t(h) * 3600 + m * 60 + sec) * kUnitsPerSecond + fraction;
    return true;
}

// The ISO forms: yyyy-mm-dd, yyyymmdd, [date][ |T]time, [ ]+hh:mm or Z.
std::optional<Parsed> parseIso(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    Parsed p;
    size_t pos = 0;
    int y, mo, d;
    if (digits(s, 0, 4, y) && s.size() >= 10 && s[4] == '-' && digits(s, 5, 2, mo) && s[7] == '-' &&
        digits(s, 8, 2, d)) {
        pos = 10;
    } else if (digits(s, 0, 4, y) && digits(s, 4, 2, mo) && digits(s, 6, 2, d) &&
               (s.size() == 8 || s[8] == ' ' || s[8] == 'T')) {
        pos = 8;
    } else {
        y = 0;
    }
    if (pos) {
        if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo))
            return std::nullopt;
        p.hasDate = true;
        p.days = daysFromCivil(y, mo, d) + kDaysTo1900;
        if (pos < s.size() && (s[pos] == ' ' || s[pos] == 'T'))
            ++pos;
    }
    if (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
        if (!readTime(s, pos, p.units))
            return std::nullopt;
        p.hasTime = true;
    }
    while (pos < s.size() && s[pos] == ' ')
        ++pos;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        int oh, om;
        if (!digits(s, pos + 1, 2, oh) || pos + 3 >= s.size() || s[pos + 3] != ':' || !digits(s, pos + 4, 2, om) ||
            oh > 14 || om > 59)
            return std::nullopt;
        p.offset = (s[pos] == '-' ? -1 : 1) * (oh * 60 + om);
        if (p.offset < -840 || p.offset > 840)
            return std::nullopt;
        p.hasOffset = true;
        pos += 6;
    } else if (pos < s.size() && s[pos] == 'Z') {
        p.hasOffset = true;
        ++pos;
    }
    if (pos != s.size() || (!p.hasDate && !p.hasTime))
        return std::nullopt;
    return p;
}

Parsed parseText(const Value& v, DateFormat df)
{
    if (auto p = parseIso(v.asString()))
        return *p;
    // The other forms datetime reads (mdy, month names, ...), to the millisecond.
    DateParts parts{};
    if (parseDateTimeText(v.asString(), df, parts) != DateTextStatus::Ok)
        badText();
    Parsed p;
    p.hasDate = p.hasTime = true;
    p.days = daysFromCivil(parts.year, parts.month, parts.day) + kDaysTo1900;
    p.units = (int64_t(parts.hour) * 3600 + parts.minute * 60 + parts.second) * kUnitsPerSecond +
              int64_t(parts.millisecond) * 10000;
    return p;
}

std::string two(int64_t v)
{
    char b[8];
    std::snprintf(b, sizeof b, "%02lld", static_cast<long long>(v));
    return b;
}

std::string dateText(int64_t days)
{
    int y, m, d;
    DateParts p = dateParts((days - kDaysTo1900) * kTicksPerDay);
    y = p.year;
    m = p.month;
    d = p.day;
    char b[16];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", y, m, d);
    return b;
}

std::string timeText(int64_t units, int scale)
{
    std::string out = two(units / (3600 * kUnitsPerSecond)) + ":" + two(units / (60 * kUnitsPerSecond) % 60) + ":" +
                      two(units / kUnitsPerSecond % 60);
    if (scale > 0) {
        char b[16];
        std::snprintf(b, sizeof b, "%07lld", static_cast<long long>(units % kUnitsPerSecond));
        out += "." + std::string(b, size_t(scale));
    }
    return out;
}

std::string offsetText(int offset)
{
    const int a = offset < 0 ? -offset : offset;
    return std::string(offset < 0 ? "-" : "+") + two(a / 60) + ":" + two(a % 60);
}

} // namespace

Moment momentOf(const Value& v)
{
    switch (v.type.kind) {
    case TypeKind::Date: return {v.asInt64() * kUnitsPerDay, 0};
    case TypeKind::Time: return {kDaysTo1900 * kUnitsPerDay + v.asInt64(), 0};
    case TypeKind::DateTime2: return {v.asInt64(), 0};
    case TypeKind::DateTimeOffset: {
        const Int128 x = v.asInt128();
        return {int64_t(x >> 12), int((x & 0xFFF) - 2048)};
    }
    default: {
        // datetime and smalldatetime: 1/300 s since 1900-01-01
        const int64_t ticks = v.asInt64();
        const int64_t days = floorDivide(ticks, kTicksPerDay);
        const int64_t rest = ticks - days * kTicksPerDay;
        return {(days + kDaysTo1900) * kUnitsPerDay + (rest * 100000 + 1) / 3, 0};
    }
    }
}

Value fromMoment(const Moment& m, const SqlType& target, TypeKind from)
{
    const int scale = fractionScale(target);
    switch (target.kind) {
    case TypeKind::Date: return Value(target, floorDivide(m.local, kUnitsPerDay));
    case TypeKind::Time: {
        int64_t units = roundToScale(m.local - floorDivide(m.local, kUnitsPerDay) * kUnitsPerDay, scale);
        return Value(target, units % kUnitsPerDay);
    }
    case TypeKind::DateTime2: {
        const int64_t units = roundToScale(m.local, scale);
        if (units < 0 || floorDivide(units, kUnitsPerDay) > kMaxDays)
            outOfRange(from, target.kind);
        return Value(target, units);
    }
    case TypeKind::DateTimeOffset: {
        const int64_t units = roundToScale(m.local, scale);
        if (units < 0 || floorDivide(units, kUnitsPerDay) > kMaxDays)
            outOfRange(from, target.kind);
        return Value(target, Int128(units) * 4096 + (m.offset + 2048));
    }
    default: {
        const int64_t since1900 = m.local - kDaysTo1900 * kUnitsPerDay;
        const int64_t days = floorDivide(since1900, kUnitsPerDay);
        const int64_t rest = since1900 - days * kUnitsPerDay;
        int64_t ticks = days * kTicksPerDay + (rest * 3 + 50000) / 100000;
        if (target.kind == TypeKind::SmallDateTime)
            ticks = roundToMinute(ticks);
        if (!inDateTimeRange(ticks, target.kind))
            outOfRange(from, target.kind);
        return Value(target, ticks);
    }
    }
}

Value toDate2(const Value& v, const SqlType& target, DateFormat df)
{
    const TypeKind from = v.type.kind;
    if (isCharacterKind(from)) {
        Parsed p = parseText(v, df);
        if (target.kind == TypeKind::Date && !p.hasDate && p.hasTime)
            badText();
        const int64_t days = p.hasDate ? p.days : kDaysTo1900;
        Moment m{days * kUnitsPerDay + p.units, p.offset};
        return fromMoment(m, target, from);
    }
    Moment m = momentOf(v);
    return fromMoment(m, target, from);
}

std::optional<std::string> formatDate2(const Value& v, int style)
{
    const TypeKind k = v.type.kind;
    const int scale = fractionScale(v.type);
    const Moment m = momentOf(v);
    const int64_t days = floorDivide(m.local, kUnitsPerDay);
    const int64_t units = m.local - days * kUnitsPerDay;
    const bool iso = style == 126 || style == 127;
    switch (style) {
    case 0: case 20: case 21: case 120: case 121: case 126: case 127: {
        const int shown = style == 20 || style == 120 ? 0 : scale;
        switch (k) {
        case TypeKind::Date: return dateText(days);
        case TypeKind::Time: return timeText(units, shown);
        case TypeKind::DateTime2: return dateText(days) + (iso ? "T" : " ") + timeText(units, shown);
        default:
            return dateText(days) + (iso ? "T" : " ") + timeText(units, shown) +
                   (iso ? "" : " ") + offsetText(m.offset);
        }
    }
    default: {
        // the other styles show what datetime shows
        const int64_t since1900 = m.local - kDaysTo1900 * kUnitsPerDay;
        const int64_t d = floorDivide(since1900, kUnitsPerDay);
        const int64_t ticks = d * kTicksPerDay + (since1900 - d * kUnitsPerDay) * 3 / 100000;
        return formatDateTime(ticks, style);
    }
    }
}

} // namespace sqlsim
