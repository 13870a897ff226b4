#include "format_function.h"

#include "../core/error.h"
#include "../core/text.h"

#include <algorithm>
#include <cctype>

namespace sqlsim {

namespace {

struct Culture {
    char decimal, group;
};

Culture cultureOf(const std::string& name)
{
    if (name.empty() || iequalsAscii(name, "en-US")) return {'.', ','};
    if (iequalsAscii(name, "es-ES")) return {',', '.'};
    throw errors::notSupported("FORMAT under the culture " + name);
}

// The value's exact digits: sign, integer part and fraction.
struct Digits {
    bool negative = false;
    std::string whole, fraction;
};

Digits digitsOf(const Value& v)
{
    int scale = 0;
    if (v.type.kind == TypeKind::Decimal) scale = v.type.scale;
    else if (v.type.kind == TypeKind::Money || v.type.kind == TypeKind::SmallMoney) scale = 4;
    else if (!v.type.isInteger()) throw errors::notSupported("FORMAT of a " + v.type.typeName() + " number");
    std::string text = toSqlText(convertValue(v, SqlType::decimal(38, scale)));
    Digits d;
    if (!text.empty() && text[0] == '-') {
        d.negative = true;
        text.erase(0, 1);
    }
    size_t dot = text.find('.');
    d.whole = text.substr(0, dot);
    if (dot != std::string::npos) d.fraction = text.substr(dot + 1);
    if (d.whole.empty()) d.whole = "0";
    return d;
}

// Rounded half away from zero to `places` fraction digits, as .NET formats decimals.
void roundTo(Digits& d, size_t places)
{
    if (d.fraction.size() <= places) {
        d.fraction.append(places - d.fraction.size(), '0');
        return;
    }
    bool up = d.fraction[places] >= '5';
    d.fraction.resize(places);
    if (!up) return;
    std::string all = d.whole + d.fraction;
    int i = int(all.size()) - 1;
    for (; i >= 0; --i) {
        if (all[size_t(i)] == '9') all[size_t(i)] = '0';
        else {
            ++all[size_t(i)];
            break;
        }
    }
    if (i < 0) all.insert(all.begin(), '1');
    d.whole = all.substr(0, all.size() - places);
    d.fraction = all.substr(all.size() - places);
}

std::string grouped(const std::string& whole, char group)
{
    std::string out;
    for (size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) out += group;
        out += whole[i];
    }
    return out;
}

std::string joined(const Digits& d, const Culture& c, bool group)
{
    std::string out = group ? grouped(d.whole, c.group) : d.whole;
    if (!d.fraction.empty()) out += c.decimal + d.fraction;
    bool zero = d.whole.find_first_not_of('0') == std::string::npos &&
                d.fraction.find_first_not_of('0') == std::string::npos;
    return (d.negative && !zero ? "-" : "") + out;
}

std::optional<std::string> formatNumber(const Value& v, const std::string& format, const Culture& c)
{
    Digits d = digitsOf(v);
    const char kind = char(std::toupper(static_cast<unsigned char>(format[0])));
    const std::string rest = format.substr(1);
    if ((kind == 'N' || kind == 'F' || kind == 'D') && rest.find_first_not_of("0123456789") == std::string::npos &&
        rest.size() <= 2) {
        const size_t places = rest.empty() ? (kind == 'D' ? 0 : 2) : size_t(std::stoi(rest));
        if (kind == 'D') {
            if (!v.type.isInteger()) return std::nullopt;  // .NET refuses D for other numbers
            if (d.whole.size() < places) d.whole.insert(0, places - d.whole.size(), '0');
            return joined(d, c, false);
        }
        roundTo(d, places);
        return joined(d, c, kind == 'N');
    }
    // A custom pattern of 0 (a digit always shown), # (a digit when there is one), ',' and '.'.
    if (format.find_first_not_of("0#,.") != std::string::npos || std::count(format.begin(), format.end(), '.') > 1)
        throw errors::notSupported("FORMAT with the number format '" + format + "'");
    const size_t dot = format.find('.');
    const std::string whole = format.substr(0, dot), fraction = dot == std::string::npos ? "" : format.substr(dot + 1);
    if (fraction.find(',') != std::string::npos || (!whole.empty() && whole.back() == ','))
        throw errors::notSupported("FORMAT with the number format '" + format + "'");
    const size_t places = fraction.size();
    const size_t shown = fraction.find('#') == std::string::npos ? places : fraction.find('#');
    if (fraction.substr(shown).find('0') != std::string::npos)
        throw errors::notSupported("FORMAT with the number format '" + format + "'");
    roundTo(d, places);
    while (d.fraction.size() > shown && d.fraction.back() == '0') d.fraction.pop_back();
    const size_t minimumWhole = size_t(std::count(whole.begin(), whole.end(), '0'));
    d.whole.erase(0, std::min(d.whole.find_first_not_of('0'), d.whole.size()));
    if (d.whole.size() < minimumWhole) d.whole.insert(0, minimumWhole - d.whole.size(), '0');
    return joined(d, c, whole.find(',') != std::string::npos);
}

std::optional<std::string> formatDate(const Value& v, const std::string& format)
{
    if (v.type.kind != TypeKind::DateTime && v.type.kind != TypeKind::SmallDateTime && v.type.kind != TypeKind::Date)
        throw errors::notSupported("FORMAT of a " + v.type.typeName() + " value");
    if (format.size() == 1) throw errors::notSupported("FORMAT with the standard date format '" + format + "'");
    const DateParts p = dateParts(convertValue(v, SqlType::of(TypeKind::DateTime)).asInt64());
    auto number = [](int value, size_t width) {
        std::string s = std::to_string(value);
        return s.size() < width ? std::string(width - s.size(), '0') + s : s;
    };
    std::string out;
    for (size_t i = 0; i < format.size();) {
        const char ch = format[i];
        size_t run = 1;
        while (i + run < format.size() && format[i + run] == ch) ++run;
        switch (ch) {
        case 'y':
            if (run == 2) out += number(p.year % 100, 2);
            else if (run == 4) out += number(p.year, 4);
            else throw errors::notSupported("FORMAT with the date format '" + format + "'");
            break;
        case 'M': case 'd': case 'H': case 'h': case 'm': case 's': {
            if (run > 2) throw errors::notSupported("FORMAT with the date format '" + format + "'");
            int value = ch == 'M' ? p.month : ch == 'd' ? p.day : ch == 'H' ? p.hour
                      : ch == 'h' ? (p.hour % 12 == 0 ? 12 : p.hour % 12) : ch == 'm' ? p.minute : p.second;
            out += number(value, run);
            break;
        }
        case 'f':
            if (run > 3) throw errors::notSupported("FORMAT with the date format '" + format + "'");
            out += number(p.millisecond, 3).substr(0, run);
            break;
        case '-': case '/': case ':': case '.': case ' ': case 'T': case ',':
            out.append(run, ch);
            break;
        default:
            throw errors::notSupported("FORMAT with the date format '" + format + "'");
        }
        i += run;
    }
    return out;
}

} // namespace

std::optional<std::string> formatValue(const Value& value, const std::string& format, const std::string& culture)
{
    const Culture c = cultureOf(culture);
    if (format.empty()) return std::nullopt;
    const TypeKind k = value.type.kind;
    if (value.type.isDateTime() || k == TypeKind::Date || k == TypeKind::Time || k == TypeKind::DateTime2 ||
        k == TypeKind::DateTimeOffset)
        return formatDate(value, format);
    if (value.type.isNumeric()) return formatNumber(value, format, c);
    throw errors::notSupported("FORMAT of a " + value.type.typeName() + " value");
}

} // namespace sqlsim
