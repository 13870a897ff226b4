#include "executor.h"
#include "format_function.h"

#include "server.h"
#include "session.h"
#include "../core/text.h"

#include <cmath>
#include <unordered_set>

namespace sqlsim {

namespace {

void requireArgs(const ast::Expr& e, size_t min, size_t max)
{
    if (e.args.size() < min || e.args.size() > max)
        throw SqlError(174, "The " + asciiLower(e.name) + " function requires " + std::to_string(min) +
                                " argument(s).", 15, 1);
}

// The date part named by DATEADD/DATEDIFF/DATEPART's first argument.
std::string datePart(const ast::Expr& arg)
{
    std::string p;
    if (arg.kind == ast::ExprKind::Column && arg.names.size() == 1) p = asciiLower(arg.names[0].text);
    else if (arg.kind == ast::ExprKind::Literal && arg.literal.type.isCharacter()) p = asciiLower(arg.literal.asString());
    if (p == "yy" || p == "yyyy" || p == "year") return "year";
    if (p == "mm" || p == "m" || p == "month") return "month";
    if (p == "dd" || p == "d" || p == "day") return "day";
    if (p == "hh" || p == "hour") return "hour";
    if (p == "mi" || p == "n" || p == "minute") return "minute";
    if (p == "ss" || p == "s" || p == "second") return "second";
    if (p == "ms" || p == "millisecond") return "millisecond";
    if (p == "dy" || p == "y" || p == "dayofyear") return "dayofyear";
    if (p == "dw" || p == "weekday") return "weekday";
    throw SqlError(155, "'" + p + "' is not a recognized datepart option.", 15, 1);
}

int64_t daysFromCivil(int y, int m, int d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * unsigned(m + (m > 2 ? -3 : 9)) + 2) / 5 + unsigned(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

} // namespace

// Splits 'db.schema.name' (brackets allowed) into its parts.
std::vector<std::string> splitName(const std::string& s)
{
    std::vector<std::string> parts(1);
    bool bracket = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (bracket) {
            if (c == ']') {
                if (i + 1 < s.size() && s[i + 1] == ']') {
                    parts.back() += ']';
                    ++i;
                } else bracket = false;
            } else parts.back() += c;
        } else if (c == '[') bracket = true;
        else if (c == '.') parts.emplace_back();
        else if (c != ' ') parts.back() += c;
    }
    return parts;
}

Value Executor::evalAggregate(const ast::Expr& e, const Scope& scope)
{
    if (!scope.group)
        throw SqlError(147, "An aggregate may not appear in the WHERE clause unless it is in a subquery contained in a "
                            "HAVING clause or a select list, and the column being aggregated is an outer reference.",
                       15, 1);
    const std::string& n = e.name;
    const auto& rows = *scope.group;
    ExprType t = functionType(e, scope);
    if (!e.args.empty() && e.args[0]->kind == ast::ExprKind::Star) {
        if (n == "COUNT_BIG") return Value::integer(int64_t(rows.size()), TypeKind::BigInt);
        return Value::integer(int64_t(rows.size()));
    }
    requireArgs(e, 1, 1);
    std::vector<Value> values;
    std::unordered_set<std::string> seen;
    for (const Row* r : rows) {
        Scope s{scope.rel, r, nullptr, scope.outer};
        Value v = eval(*e.args[0], s);
        if (v.isNull()) continue;
        if (e.distinct) {
            std::string key = v.type.isCharacter() ? collationKey(v.asString(), v.type.collation) : toDisplayText(v);
            if (!seen.insert(key).second) continue;
        }
        values.push_back(std::move(v));
    }
    if (n == "COUNT") return Value::integer(int64_t(values.size()));
    if (n == "COUNT_BIG") return Value::integer(int64_t(values.size()), TypeKind::BigInt);
    if (values.empty()) return Value::null(t.type);
    if (n == "CHECKSUM_AGG") {
        // Order-free, so equal rows in any order agree; a row twice cancels out, as on SQL Server.
        int32_t agg = 0;
        for (const Value& v : values) agg ^= int32_t(convertValue(v, SqlType::of(TypeKind::Int), 0, m_session.dateFormat).asInt64());
        return Value::integer(agg);
    }
    if (n == "MIN" || n == "MAX") {
        Value best = values[0];
        for (size_t i = 1; i < values.size(); ++i) {
            int c = compareValues(values[i], best, std::nullopt, m_session.dateFormat);
            if ((n == "MAX" && c > 0) || (n == "MIN" && c < 0)) best = values[i];
        }
        return coerce(best, t.type, m_session.dateFormat);
    }
    // SUM and AVG accumulate in the result type.
    Value sum = coerce(values[0], t.type, m_session.dateFormat);
    for (size_t i = 1; i < values.size(); ++i)
        sum = coerce(arithmetic('+', sum, coerce(values[i], t.type)), t.type, m_session.dateFormat);
    if (n == "SUM") return sum;
    Value count = Value::integer(int64_t(values.size()));
    return coerce(arithmetic('/', sum, count), t.type, m_session.dateFormat);
}

Value Executor::evalFunction(const ast::Expr& e, const Scope& scope)
{
    const std::string& n = e.name;
    DateFormat df = m_session.dateFormat;
    if (n == "COUNT" || n == "COUNT_BIG" || n == "SUM" || n == "AVG" || n == "MIN" || n == "MAX" || n == "CHECKSUM_AGG")
        return evalAggregate(e, scope);
    if (n == "BINARY_CHECKSUM") {
        // A hash of each value's type and bytes: equal rows give equal sums,
        // and strings differing in case do not. text, ntext and image are
        // left out, as SQL Server leaves out what it cannot compare.
        // BINARY_CHECKSUM(*) sums every column of the row, in the table's order.
        std::vector<Value> valores;
        if (e.args.size() == 1 && e.args[0]->kind == ast::ExprKind::Star) {
            if (scope.row) valores = *scope.row;
        } else {
            for (const auto& a : e.args) valores.push_back(eval(*a, scope));
        }
        uint32_t h = 0;
        bool comparable = false;
        for (const Value& v : valores) {
            if (v.type.kind == TypeKind::Text || v.type.kind == TypeKind::NText || v.type.kind == TypeKind::Image) continue;
            comparable = true;
            std::string bytes = v.isNull() ? std::string("\x01null") : std::to_string(int(v.type.kind)) + ":" + toSqlText(v);
            uint32_t f = 2166136261u;
            for (unsigned char c : bytes) f = (f ^ c) * 16777619u;
            h = ((h << 4) | (h >> 28)) ^ f;
        }
        if (!comparable)
            throw SqlError(8184, "Error in binarychecksum. There are no comparable columns in the binarychecksum input.", 16, 1);
        return Value::integer(int32_t(h));
    }
    auto arg = [&](size_t i) { return eval(*e.args.at(i), scope); };
    auto text = [&](const Value& v) {
        return v.type.isCharacter() ? v.asString() : toSqlText(convertValue(v, SqlType::varchar(8000, currentCollation()), 0, df));
    };
    auto integer = [&](const Value& v) { return convertValue(v, SqlType::of(TypeKind::BigInt), 0, df).asInt64(); };
    auto asDate = [&](const Value& v) { return convertValue(v, SqlType::of(TypeKind::DateTime), 0, df); };
    auto stringResult = [&](const Value& like, std::string s) {
        SqlType t = functionType(e, scope).type;
        if (like.type.isCharacter()) t.collation = like.type.collation;
        Value out = Value::string(std::move(s), t.kind, t.collation);
        out.type = t;
        out.strength = like.strength;
        return out;
    };
    if (n == "FORMAT") {
        if (e.args.size() < 2 || e.args.size() > 3)
            throw SqlError(174, "The format function requires 2 or 3 argument(s).", 15, 1);
        Value v = arg(0), format = arg(1);
        std::optional<std::string> out;
        if (!v.isNull() && !format.isNull())
            out = formatValue(v, text(format), e.args.size() == 3 && !arg(2).isNull() ? text(arg(2)) : "");
        return out ? Value::string(*out, TypeKind::NVarChar, currentCollation()) : Value::null(SqlType::nvarchar(4000, currentCollation()));
    }
    if (n == "CONCAT") {
        if (e.args.size() < 2)
            throw SqlError(189, "The concat function requires 2 to 254 arguments.", 15, 1);
        std::string joined;
        for (size_t i = 0; i < e.args.size(); ++i) {
            Value v = arg(i);
            if (!v.isNull()) joined += text(v);
        }
        SqlType t = functionType(e, scope).type;
        return coerce(Value::string(joined, t.kind, t.collation), t, df);
    }

    if (n == "ISNULL") {
        requireArgs(e, 2, 2);
        Value a = arg(0);
        SqlType t = functionType(e, scope).type;
        if (!a.isNull()) return coerce(a, t, df);
        return coerce(arg(1), t, df);
    }
    if (n == "COALESCE") {
        SqlType t = functionType(e, scope).type;
        for (size_t i = 0; i < e.args.size(); ++i) {
            Value v = arg(i);
            if (!v.isNull()) return coerce(v, t, df);
        }
        return Value::null(t);
    }
    if (n == "NULLIF") {
        requireArgs(e, 2, 2);
        Value a = arg(0), b = arg(1);
        if (!a.isNull() && !b.isNull() && compareValues(a, b, std::nullopt, df) == 0) return Value::null(a.type);
        return a;
    }
    if (n == "GETDATE" || n == "CURRENT_TIMESTAMP" || n == "SYSDATETIME") return now();
    if (n == "GETUTCDATE") {
        auto tp = server().now();
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(tp.time_since_epoch()).count();
        int64_t days = ms / 86400000 + daysFromCivil(1970, 1, 1) - daysFromCivil(1900, 1, 1);
        return Value::dateTime(days * kTicksPerDay + (ms % 86400000) * 3 / 10);
    }
    if (n == "YEAR" || n == "MONTH" || n == "DAY") {
        requireArgs(e, 1, 1);
        Value v = arg(0);
        if (v.isNull()) return Value::null(SqlType::of(TypeKind::Int));
        DateParts p = dateParts(asDate(v).asInt64());
        return Value::integer(n == "YEAR" ? p.year : n == "MONTH" ? p.month : p.day);
    }
    if (n == "DATEPART") {
        requireArgs(e, 2, 2);
        std::string part = datePart(*e.args[0]);
        Value v = arg(1);
        if (v.isNull()) return Value::null(SqlType::of(TypeKind::Int));
        int64_t ticks = asDate(v).asInt64();
        DateParts p = dateParts(ticks);
        int64_t r = part == "year" ? p.year : part == "month" ? p.month : part == "day" ? p.day : part == "hour" ? p.hour
                  : part == "minute" ? p.minute : part == "second" ? p.second : part == "millisecond" ? p.millisecond
                  : part == "dayofyear" ? daysFromCivil(p.year, p.month, p.day) - daysFromCivil(p.year, 1, 1) + 1
                  : ((ticks / kTicksPerDay) % 7 + 7 + 1) % 7 + 1;
        return Value::integer(r);
    }
    if (n == "DATEADD") {
        requireArgs(e, 3, 3);
        std::string part = datePart(*e.args[0]);
        Value num = arg(1), d = arg(2);
        if (num.isNull() || d.isNull()) return Value::null(SqlType::of(TypeKind::DateTime));
        int64_t k = integer(num);
        int64_t ticks = asDate(d).asInt64();
        if (part == "year" || part == "month") {
            DateParts p = dateParts(ticks);
            int64_t months = p.year * 12 + (p.month - 1) + (part == "year" ? k * 12 : k);
            p.year = int(months / 12);
            p.month = int(months % 12) + 1;
            static const int mdays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
            int maxDay = mdays[p.month - 1] + (p.month == 2 && ((p.year % 4 == 0 && p.year % 100 != 0) || p.year % 400 == 0));
            if (p.day > maxDay) p.day = maxDay;
            return Value::dateTime(ticksFromParts(p));
        }
        int64_t per = part == "day" || part == "dayofyear" || part == "weekday" ? kTicksPerDay
                    : part == "hour" ? kTicksPerSecond * 3600 : part == "minute" ? kTicksPerSecond * 60
                    : part == "second" ? kTicksPerSecond : 0;
        if (part == "millisecond") return Value::dateTime(ticks + k * 3 / 10);
        return Value::dateTime(ticks + k * per);
    }
    if (n == "DATEDIFF") {
        requireArgs(e, 3, 3);
        std::string part = datePart(*e.args[0]);
        Value a = arg(1), b = arg(2);
        if (a.isNull() || b.isNull()) return Value::null(SqlType::of(TypeKind::Int));
        int64_t ta = asDate(a).asInt64(), tb = asDate(b).asInt64();
        DateParts pa = dateParts(ta), pb = dateParts(tb);
        auto floorDiv = [](int64_t x, int64_t y) { return x >= 0 ? x / y : -((-x + y - 1) / y); };
        int64_t r;
        if (part == "year") r = pb.year - pa.year;
        else if (part == "month") r = (pb.year - pa.year) * 12 + (pb.month - pa.month);
        else if (part == "day" || part == "dayofyear" || part == "weekday") r = floorDiv(tb, kTicksPerDay) - floorDiv(ta, kTicksPerDay);
        else if (part == "hour") r = floorDiv(tb, kTicksPerSecond * 3600) - floorDiv(ta, kTicksPerSecond * 3600);
        else if (part == "minute") r = floorDiv(tb, kTicksPerSecond * 60) - floorDiv(ta, kTicksPerSecond * 60);
        else if (part == "second") r = floorDiv(tb, kTicksPerSecond) - floorDiv(ta, kTicksPerSecond);
        else r = (tb - ta) * 10 / 3;
        return Value::integer(r);
    }
    if (n == "SUBSTRING") {
        requireArgs(e, 3, 3);
        Value s = arg(0), start = arg(1), len = arg(2);
        if (s.isNull() || start.isNull() || len.isNull()) return Value::null(functionType(e, scope).type);
        int64_t st = integer(start), ln = integer(len);
        if (ln < 0) throw SqlError(537, "Invalid length parameter passed to the substring function.", 16, 1);
        int64_t from = st - 1, to = st - 1 + ln;
        if (from < 0) from = 0;
        if (to <= from) return stringResult(s, "");
        if (s.type.isBinary()) {
            const std::string& b = s.asString();
            return Value::binary(b.substr(std::min<size_t>(size_t(from), b.size()), size_t(to - from)));
        }
        return stringResult(s, utf8Substr(text(s), size_t(from), size_t(to - from)));
    }
    if (n == "LEN") {
        requireArgs(e, 1, 1);
        Value s = arg(0);
        if (s.isNull()) return Value::null(SqlType::of(TypeKind::Int));
        std::string t = text(s);
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return Value::integer(int64_t(utf8Length(t)));
    }
    if (n == "DATALENGTH") {
        requireArgs(e, 1, 1);
        Value s = arg(0);
        if (s.isNull()) return Value::null(SqlType::of(TypeKind::Int));
        if (s.type.isUnicode()) return Value::integer(int64_t(utf8ToUtf16(s.asString()).size() * 2));
        if (s.type.isCharacter()) return Value::integer(int64_t(utf8ToCp1252(s.asString()).size()));
        if (s.type.isBinary()) return Value::integer(int64_t(s.asString().size()));
        return Value::integer(s.type.fixedSize());
    }
    if (n == "UPPER" || n == "LOWER" || n == "LTRIM" || n == "RTRIM") {
        requireArgs(e, 1, 1);
        Value s = arg(0);
        if (s.isNull()) return Value::null(functionType(e, scope).type);
        std::string t = text(s);
        if (n == "UPPER" || n == "LOWER") {
            std::u32string u = utf8ToUtf32(t);
            for (auto& c : u) {
                bool latin = (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
                if (n == "UPPER") {
                    if (c >= 'a' && c <= 'z') c -= 32;
                    else if (latin && c >= 0xE0) c -= 32;
                } else {
                    if (c >= 'A' && c <= 'Z') c += 32;
                    else if (latin && c <= 0xDE) c += 32;
                }
            }
            t = utf32ToUtf8(u);
        } else if (n == "LTRIM") {
            t.erase(0, t.find_first_not_of(' ') == std::string::npos ? t.size() : t.find_first_not_of(' '));
        } else {
            while (!t.empty() && t.back() == ' ') t.pop_back();
        }
        return stringResult(s, t);
    }
    if (n == "LEFT" || n == "RIGHT") {
        requireArgs(e, 2, 2);
        Value s = arg(0), k = arg(1);
        if (s.isNull() || k.isNull()) return Value::null(functionType(e, scope).type);
        std::string t = text(s);
        size_t len = utf8Length(t);
        int64_t c = integer(k);
        if (c < 0) throw SqlError(536, "Invalid length parameter passed to the " + asciiLower(n) + " function.", 16, 1);
        size_t take = std::min<size_t>(size_t(c), len);
        return stringResult(s, n == "LEFT" ? utf8Substr(t, 0, take) : utf8Substr(t, len - take, take));
    }
    if (n == "REPLACE") {
        requireArgs(e, 3, 3);
        Value s = arg(0), f = arg(1), r = arg(2);
        if (s.isNull() || f.isNull() || r.isNull()) return Value::null(functionType(e, scope).type);
        std::string t = text(s), from = text(f), to = text(r);
        if (from.empty()) return stringResult(s, t);
        std::string out;
        CollationId c = s.type.isCharacter() ? s.type.collation : currentCollation();
        std::u32string u = utf8ToUtf32(t), uf = utf8ToUtf32(from);
        for (size_t i = 0; i < u.size();) {
            if (i + uf.size() <= u.size() && equalStrings(utf32ToUtf8(u.substr(i, uf.size())), from, c) &&
                utf32ToUtf8(u.substr(i, uf.size())).size() == utf32ToUtf8(u.substr(i, uf.size())).size()) {
                out += to;
                i += uf.size();
            } else {
                out += utf32ToUtf8(u.substr(i, 1));
                ++i;
            }
        }
        return stringResult(s, out);
    }
    if (n == "CHARINDEX") {
        requireArgs(e, 2, 3);
        Value f = arg(0), s = arg(1);
        if (f.isNull() || s.isNull()) return Value::null(SqlType::of(TypeKind::Int));
        std::u32string u = utf8ToUtf32(text(s)), uf = utf8ToUtf32(text(f));
        size_t start = e.args.size() > 2 ? size_t(std::max<int64_t>(integer(arg(2)) - 1, 0)) : 0;
        CollationId c = s.type.isCharacter() ? s.type.collation : currentCollation();
        for (size_t i = start; i + uf.size() <= u.size(); ++i)
            if (equalStrings(utf32ToUtf8(u.substr(i, uf.size())), utf32ToUtf8(uf), c)) return Value::integer(int64_t(i + 1));
        return Value::integer(0);
    }
    if (n == "REPLICATE" || n == "SPACE") {
        Value s = n == "SPACE" ? Value::string(" ") : arg(0);
        Value k = arg(n == "SPACE" ? 0 : 1);
        if (s.isNull() || k.isNull()) return Value::null(functionType(e, scope).type);
        std::string out, t = text(s);
        for (int64_t i = 0; i < integer(k); ++i) out += t;
        return stringResult(s, out);
    }
    if (n == "CHAR") {
        Value k = arg(0);
        if (k.isNull()) return Value::null(SqlType::chars(TypeKind::Char, 1, currentCollation()));
        return Value::string(cp1252ToUtf8(std::string(1, char(integer(k)))), TypeKind::Char, currentCollation());
    }
    if (n == "ASCII") {
        Value s = arg(0);
        if (s.isNull()) return Value::null(SqlType::of(TypeKind::Int));
        std::string b = utf8ToCp1252(text(s));
        return b.empty() ? Value::null(SqlType::of(TypeKind::Int)) : Value::integer(uint8_t(b[0]));
    }
    if (n == "ABS" || n == "FLOOR" || n == "CEILING" || n == "ROUND" || n == "POWER" || n == "SIGN") {
        Value v = arg(0);
        SqlType t = functionType(e, scope).type;
        if (v.isNull()) return Value::null(t);
        if (n == "ABS") return compareValues(v, Value::integer(0)) < 0 ? negate(v) : v;
        double d = convertValue(v, SqlType::of(TypeKind::Float)).asDouble();
        if (n == "FLOOR") d = std::floor(d);
        else if (n == "CEILING") d = std::ceil(d);
        else if (n == "SIGN") d = d > 0 ? 1 : d < 0 ? -1 : 0;
        else if (n == "POWER") d = std::pow(d, convertValue(arg(1), SqlType::of(TypeKind::Float)).asDouble());
        else {
            int64_t digits = integer(arg(1));
            double scale = std::pow(10.0, double(digits));
            d = std::round(d * scale) / scale;
        }
        return convertValue(Value::floating(d), t, 0, df);
    }
    if (n == "ISNUMERIC") {
        Value v = arg(0);
        if (v.isNull()) return Value::integer(0);
        if (!v.type.isCharacter()) return Value::integer(v.type.isNumeric() ? 1 : 0);
        try {
            convertValue(v, SqlType::of(TypeKind::Float));
            return Value::integer(text(v).find_first_not_of(" ") == std::string::npos ? 0 : 1);
        } catch (const SqlError&) {
            return Value::integer(0);
        }
    }
    if (n == "OBJECT_ID") {
        requireArgs(e, 1, 2);
        Value v = arg(0);
        if (v.isNull()) return Value::null(SqlType::of(TypeKind::Int));
        auto parts = splitName(text(v));
        if (parts.size() > 3) return Value::null(SqlType::of(TypeKind::Int));
        Database* db = &currentDatabase();
        if (parts.size() == 3) db = server().findDatabase(parts[0]);
        if (!db || !db->readable()) return Value::null(SqlType::of(TypeKind::Int));
        std::string schema = parts.size() >= 2 && !parts[parts.size() - 2].empty() ? parts[parts.size() - 2] : "dbo";
        // Tables and views, then the keys (schema-scoped objects of their own).
        std::string type = e.args.size() > 1 ? asciiUpper(text(arg(1))) : "";
        while (!type.empty() && type.back() == ' ') type.pop_back();
        auto wanted = [&](const char* t) { return type.empty() || type == t; };
        // A local temporary table is found under its name in tempdb.
        std::string object = parts.back();
        if (object.size() > 1 && object[0] == '#' && object[1] != '#' && equalStrings(db->name, "tempdb", server().config().collation))
            object = m_session.tempName(object);
        Table* t = db->find(schema, object);
        if (t) return wanted(t->isView ? "V" : "U") ? Value::integer(t->objectId) : Value::null(SqlType::of(TypeKind::Int));
        if (StoredProcedure* p = db->findProcedure(schema, object))
            return wanted("P") ? Value::integer(p->objectId) : Value::null(SqlType::of(TypeKind::Int));
        for (const auto& owner : db->objects) {
            if (!equalStrings(owner->schema, schema, db->collation)) continue;
            if (!owner->primaryKey.empty() && equalStrings(owner->primaryKeyName, parts.back(), db->collation) && wanted("PK"))
                return Value::integer(owner->primaryKeyObjectId);
            for (const auto& fk : owner->foreignKeys)
                if (equalStrings(fk.name, parts.back(), db->collation) && wanted("F")) return Value::integer(fk.objectId);
        }
        return Value::null(SqlType::of(TypeKind::Int));
    }
    if (n == "COLUMNPROPERTY" || n == "OBJECTPROPERTY") {
        Value id = arg(0);
        Value col = n == "COLUMNPROPERTY" ? arg(1) : Value();
        Value prop = arg(n == "COLUMNPROPERTY" ? 2 : 1);
        if (id.isNull() || prop.isNull() || (n == "COLUMNPROPERTY" && col.isNull()))
            return Value::null(SqlType::of(TypeKind::Int));
        int64_t objectId = integer(id);
        Database& db = currentDatabase();
        const Table* table = db.findById(objectId);
        std::string p = asciiLower(text(prop));
        if (!table && n == "OBJECTPROPERTY") return constraintProperty(db, objectId, p);
        if (!table) return Value::null(SqlType::of(TypeKind::Int));
        if (n == "OBJECTPROPERTY") {
            if (p == "tablehasprimarykey") return Value::integer(!table->isView && !table->primaryKey.empty() ? 1 : 0);
            if (p == "tablehasforeignkey") return Value::integer(!table->foreignKeys.empty() ? 1 : 0);
            if (p == "tablehasforeignref") {
                for (const auto& other : db.objects)
                    for (const auto& fk : other->foreignKeys)
                        if (equalStrings(fk.refTable, table->name, db.collation) && equalStrings(fk.refSchema, table->schema, db.collation))
                            return Value::integer(1);
                return Value::integer(0);
            }
            if (p == "isconstraint" || p == "isforeignkey" || p == "isprimarykey") return Value::integer(0);
            if (p == "isusertable") return Value::integer(table->isView ? 0 : 1);
            if (p == "isview") return Value::integer(table->isView ? 1 : 0);
            if (p == "tablehasidentity") return Value::integer(table->identityColumn() >= 0 ? 1 : 0);
            return Value::null(SqlType::of(TypeKind::Int));
        }
        if (table->isView) {
            // A view's columns are those of its query: never identity or computed.
            Relation r = readNamed(qualifiedName(db.name, table->schema, table->name), "");
            for (const auto& rc : r.columns)
                if (equalStrings(rc.name, text(col), db.collation)) {
                    if (p == "isidentity" || p == "iscomputed" || p == "isrowguidcol") return Value::integer(0);
                    if (p == "allowsnull") return Value::integer(rc.nullable ? 1 : 0);
                    return Value::null(SqlType::of(TypeKind::Int));
                }
            return Value::null(SqlType::of(TypeKind::Int));
        }
        int c = table->findColumn(text(col), db.collation);
        if (c < 0) return Value::null(SqlType::of(TypeKind::Int));
        const Column& column = table->columns[size_t(c)];
        if (p == "isidentity") return Value::integer(column.identity ? 1 : 0);
        if (p == "iscomputed") return Value::integer(column.isComputed() ? 1 : 0);
        if (p == "allowsnull") return Value::integer(column.nullable ? 1 : 0);
        if (p == "columnid") return Value::integer(c + 1);
        if (p == "precision") return Value::integer(column.type.kind == TypeKind::Decimal ? column.type.precision : column.type.length);
        if (p == "scale") return Value::integer(column.type.scale);
        if (p == "isrowguidcol") return Value::integer(0);
        return Value::null(SqlType::of(TypeKind::Int));
    }
    if (n == "OBJECT_NAME") {
        requireArgs(e, 1, 2);
        SqlType t = SqlType::nvarchar(128, currentCollation());
        Value id = arg(0);
        Database* db = &currentDatabase();
        if (e.args.size() == 2) {
            Value dbid = arg(1);
            db = nullptr;
            for (const auto& d : server().databases())
                if (!dbid.isNull() && d->dbid == integer(dbid)) db = d.get();
        }
        if (id.isNull() || !db) return Value::null(t);
        int64_t objectId = integer(id);
        if (const Table* o = db->findById(objectId)) return Value::string(o->name, TypeKind::NVarChar, currentCollation());
        for (const auto& o : db->objects) {
            if (!o->primaryKey.empty() && o->primaryKeyObjectId == objectId)
                return Value::string(o->primaryKeyName, TypeKind::NVarChar, currentCollation());
            for (const auto& fk : o->foreignKeys)
                if (fk.objectId == objectId) return Value::string(fk.name, TypeKind::NVarChar, currentCollation());
            for (const auto& c : o->columns)
                if (c.defaultValue && c.defaultObjectId == objectId) return Value::string(c.defaultName, TypeKind::NVarChar, currentCollation());
            for (const auto& ck : o->checks)
                if (ck.objectId == objectId) return Value::string(ck.name, TypeKind::NVarChar, currentCollation());
            for (const auto& ix : o->indexes)
                if (ix.isConstraint() && ix.constraintId == objectId) return Value::string(ix.name, TypeKind::NVarChar, currentCollation());
        }
        return Value::null(t);
    }
    if (n == "QUOTENAME") {
        requireArgs(e, 1, 2);
        SqlType t = SqlType::nvarchar(258, currentCollation());
        Value v = arg(0);
        std::string open = "[";
        if (e.args.size() == 2) {
            Value q = arg(1);
            if (q.isNull()) return Value::null(t);
            open = text(q).substr(0, 1);
        }
        std::string close = open == "[" || open == "]" ? "]" : open;
        if (open == "]") open = "[";
        // Other delimiters, and names over 128 characters, give NULL.
        if (v.isNull() || (open != "[" && open != "\"" && open != "'")) return Value::null(t);
        std::string name = text(v);
        if (utf8Length(name) > 128) return Value::null(t);
        std::string out = open;
        for (char c : name) {
            out += c;
            if (std::string(1, c) == close) out += c;
        }
        return Value::string(out + close, TypeKind::NVarChar, currentCollation());
    }
    if (n == "DB_NAME") {
        if (e.args.empty()) return Value::string(currentDatabase().name, TypeKind::NVarChar, currentCollation());
        Value v = arg(0);
        if (v.isNull()) return Value::null(SqlType::nvarchar(128, currentCollation()));
        for (const auto& db : server().databases())
            if (db->dbid == integer(v)) return Value::string(db->name, TypeKind::NVarChar, currentCollation());
        return Value::null(SqlType::nvarchar(128, currentCollation()));
    }
    if (n == "SCHEMA_ID") {
        if (server().is2000()) throw SqlError(195, "'SCHEMA_ID' is not a recognized built-in function name.", 15, 10);
        Database& db = currentDatabase();
        if (e.args.empty()) return Value::integer(1);
        Value v = arg(0);
        if (v.isNull()) return Value::null(SqlType::of(TypeKind::Int));
        return db.schemaId(text(v)) ? Value::integer(*db.schemaId(text(v))) : Value::null(SqlType::of(TypeKind::Int));
    }
    if (n == "APPLOCK_MODE") return applockMode(arg(0), arg(1), arg(2));
    if (n == "DB_ID") {
        if (e.args.empty()) return Value::integer(currentDatabase().dbid, TypeKind::SmallInt);
        Value v = arg(0);
        Database* db = v.isNull() ? nullptr : server().findDatabase(text(v));
        return db ? Value::integer(db->dbid, TypeKind::SmallInt) : Value::null(SqlType::of(TypeKind::SmallInt));
    }
    if (n == "SERVERPROPERTY") {
        std::string p = asciiLower(text(arg(0)));
        std::string v;
        if (p == "servername" || p == "machinename") v = server().name();
        else if (p == "collation") v = collationById(server().config().collation).name;
        else if (p == "productversion") {
            auto pos = server().config().version.find(" - ");
            v = pos == std::string::npos ? "" : server().config().version.substr(pos + 3);
            v = v.substr(0, v.find(' '));
        } else if (p == "edition") v = "Developer Edition";
        else if (p == "productlevel") v = "RTM";
        else return Value::null(SqlType::nvarchar(128, currentCollation()));
        return Value::string(v, TypeKind::NVarChar, currentCollation());
    }
    if (n == "DATABASEPROPERTYEX") {
        Value dbv = arg(0), pv = arg(1);
        Database* db = dbv.isNull() ? nullptr : server().findDatabase(text(dbv));
        if (!db) return Value::null(SqlType::nvarchar(128, currentCollation()));
        std::string p = asciiLower(text(pv));
        if (p == "status") {
            const char* s = db->state == Database::State::Online ? "ONLINE" : db->state == Database::State::Suspect ? "SUSPECT"
                          : db->state == Database::State::Emergency ? "EMERGENCY" : "OFFLINE";
            return Value::string(s, TypeKind::NVarChar, currentCollation());
        }
        if (p == "collation") return Value::string(collationById(db->collation).name, TypeKind::NVarChar, currentCollation());
        return Value::null(SqlType::nvarchar(128, currentCollation()));
    }
    if (n == "SUSER_SNAME" && !e.args.empty()) {
        Value v = arg(0);
        auto login = v.isNull() ? std::nullopt : loginOfSid(server(), v.asString());
        return login ? Value::string(*login, TypeKind::NVarChar, currentCollation()) : Value::null(SqlType::nvarchar(128, currentCollation()));
    }
    if (n == "USER_ID") {
        if (e.args.empty()) return Value::integer(1, TypeKind::SmallInt);
        Value v = arg(0);
        auto id = v.isNull() ? std::nullopt : userId(currentDatabase(), text(v));
        return id ? Value::integer(*id, TypeKind::SmallInt) : Value::null(SqlType::of(TypeKind::SmallInt));
    }
    if (n == "SUSER_SNAME" || n == "SUSER_NAME" || n == "USER_NAME" || n == "CURRENT_USER" || n == "SYSTEM_USER")
        return Value::string(n == "USER_NAME" ? "dbo" : m_session.user(), TypeKind::NVarChar, currentCollation());
    if (n == "HOST_NAME" || n == "APP_NAME") return Value::string("", TypeKind::NVarChar, currentCollation());
    if (n == "SCOPE_IDENTITY")
        return m_scopeIdentity ? Value::decimal(*m_scopeIdentity, 38, 0) : Value::null(SqlType::decimal(38, 0));
    if (n == "INDEXPROPERTY" || n == "INDEXKEY_PROPERTY") {
        bool key = n == "INDEXKEY_PROPERTY";
        requireArgs(e, key ? 4 : 3, key ? 4 : 3);
        Value id = arg(0), index = arg(1), prop = arg(key ? 3 : 2);
        if (id.isNull() || index.isNull() || prop.isNull() || (key && arg(2).isNull())) return Value::null(SqlType::of(TypeKind::Int));
        std::variant<int64_t, std::string> which;
        if (key) which = integer(index);
        else which = text(index);
        return indexProperty(integer(id), which, text(prop), key ? std::optional<int64_t>(integer(arg(2))) : std::nullopt);
    }
    if (n == "IDENT_CURRENT" || n == "IDENT_SEED" || n == "IDENT_INCR") {
        Value v = arg(0);
        auto parts = v.isNull() ? std::vector<std::string>{} : splitName(text(v));
        if (parts.empty()) return Value::null(SqlType::decimal(38, 0));
        Database* db = parts.size() == 3 ? server().findDatabase(parts[0]) : &currentDatabase();
        std::string schema = parts.size() >= 2 && !parts[parts.size() - 2].empty() ? parts[parts.size() - 2] : "dbo";
        Table* t = db && parts.size() <= 3 ? db->find(schema, parts.back()) : nullptr;
        if (!t || t->identityColumn() < 0) return Value::null(SqlType::decimal(38, 0));
        const Column& c = t->columns[size_t(t->identityColumn())];
        if (n == "IDENT_SEED") return Value::decimal(c.seed, 38, 0);
        if (n == "IDENT_INCR") return Value::decimal(c.increment, 38, 0);
        // Before any value is given it is the seed, or the value a RESEED set.
        return Value::decimal(t->identityLast.value_or(t->identityReseed.value_or(c.seed)), 38, 0);
    }
    if (ast::firstReleaseOf(n) > 0) throw errors::notSupported("the function " + n);
    throw ast::unknownFunction(n, dialect());
}

ExprType Executor::functionType(const ast::Expr& e, const Scope& scope)
{
    const std::string& n = e.name;
    auto argType = [&](size_t i) { return typeOf(*e.args.at(i), scope); };
    CollationId coll = currentCollation();
    if (n == "COUNT") return {SqlType::of(TypeKind::Int), false};
    if (n == "CHECKSUM_AGG") return {SqlType::of(TypeKind::Int), true};
    if (n == "BINARY_CHECKSUM") return {SqlType::of(TypeKind::Int), false};
    if (n == "COUNT_BIG") return {SqlType::of(TypeKind::BigInt), false};
    if (n == "MIN" || n == "MAX") return {argType(0).type, true};
    if (n == "SUM" || n == "AVG") {
        SqlType t = argType(0).type;
        if (t.kind == TypeKind::TinyInt || t.kind == TypeKind::SmallInt || t.kind == TypeKind::Bit) t = SqlType::of(TypeKind::Int);
        else if (t.kind == TypeKind::Decimal) t = SqlType::decimal(38, n == "AVG" ? std::max<int>(t.scale, 6) : t.scale);
        else if (t.kind == TypeKind::SmallMoney) t = SqlType::of(TypeKind::Money);
        else if (t.kind == TypeKind::Real) t = SqlType::of(TypeKind::Float);
        return {t, true};
    }
    if (n == "ISNULL") {
        ExprType a = argType(0), b = argType(1);
        SqlType t = a.type;
        if (e.args[0]->kind == ast::ExprKind::Null) t = b.type;
        return {t, a.nullable && b.nullable};
    }
    if (n == "COALESCE") {
        std::optional<SqlType> best;
        bool nullable = true;
        for (size_t i = 0; i < e.args.size(); ++i) {
            ExprType t = argType(i);
            nullable = nullable && t.nullable;
            if (e.args[i]->kind == ast::ExprKind::Null) continue;
            best = best ? combinedType(*best, t.type) : t.type;
        }
        if (!best)
            throw SqlError(4127, "At least one of the arguments to COALESCE must be an expression that is not the NULL constant.",
                           16, 1);
        return {*best, nullable};
    }
    if (n == "NULLIF") return {argType(0).type, true};
    if (n == "FORMAT") return {SqlType::nvarchar(4000, coll), true};
    if (n == "CONCAT") {
        bool unicode = false;
        for (size_t i = 0; i < e.args.size(); ++i) unicode = unicode || argType(i).type.isUnicode();
        return {unicode ? SqlType::nvarchar(4000, coll) : SqlType::varchar(8000, coll), false};
    }
    if (n == "GETDATE" || n == "GETUTCDATE" || n == "CURRENT_TIMESTAMP" || n == "SYSDATETIME" || n == "DATEADD")
        return {SqlType::of(TypeKind::DateTime), n == "DATEADD"};
    if (n == "SUBSTRING" || n == "UPPER" || n == "LOWER" || n == "LTRIM" || n == "RTRIM" || n == "LEFT" || n == "RIGHT" ||
        n == "REPLACE") {
        ExprType a = argType(0);
        SqlType t = a.type;
        if (!t.isCharacter() && !t.isBinary()) t = SqlType::varchar(8000, coll);
        if (t.kind == TypeKind::Char) t.kind = TypeKind::VarChar;
        if (t.kind == TypeKind::NChar) t.kind = TypeKind::NVarChar;
        if (t.kind == TypeKind::Text) t = SqlType::varchar(8000, t.collation);
        if (t.kind == TypeKind::NText) t = SqlType::nvarchar(4000, t.collation);
        if (n == "REPLACE") t.length = t.isUnicode() ? 4000 : 8000;
        return {t, true};
    }
    if (n == "REPLICATE" || n == "SPACE") return {SqlType::varchar(8000, coll), true};
    if (n == "CHAR") return {SqlType::chars(TypeKind::Char, 1, coll), true};
    if (n == "ABS" || n == "FLOOR" || n == "CEILING" || n == "ROUND" || n == "SIGN") return {argType(0).type, true};
    if (n == "POWER") return {SqlType::of(TypeKind::Float), true};
    if (n == "QUOTENAME") return {SqlType::nvarchar(258, coll), true};
    if (n == "DB_NAME" || n == "OBJECT_NAME" || n == "SERVERPROPERTY" || n == "DATABASEPROPERTYEX" || n == "SUSER_SNAME" || n == "SUSER_NAME" ||
        n == "USER_NAME" || n == "HOST_NAME" || n == "APP_NAME" || n == "CURRENT_USER" || n == "SYSTEM_USER")
        return {SqlType::nvarchar(128, coll), true};
    if (n == "DB_ID" || n == "USER_ID") return {SqlType::of(TypeKind::SmallInt), true};
    if (n == "SCHEMA_ID" || n == "APPLOCK_MODE") {
        if (server().is2000()) throw SqlError(195, "'" + n + "' is not a recognized built-in function name.", 15, 10);
        if (n == "APPLOCK_MODE") return {SqlType::nvarchar(32, coll), false};
        return {SqlType::of(TypeKind::Int), true};
    }
    if (n == "SCOPE_IDENTITY" || n == "IDENT_CURRENT" || n == "IDENT_SEED" || n == "IDENT_INCR")
        return {SqlType::decimal(38, 0), true};
    if (n == "YEAR" || n == "MONTH" || n == "DAY" || n == "DATEPART" || n == "DATEDIFF" || n == "LEN" || n == "DATALENGTH" ||
        n == "CHARINDEX" || n == "ASCII" || n == "OBJECT_ID" || n == "COLUMNPROPERTY" || n == "OBJECTPROPERTY" ||
        n == "INDEXPROPERTY" || n == "INDEXKEY_PROPERTY" || n == "ISNUMERIC")
        return {SqlType::of(TypeKind::Int), n != "ISNUMERIC"};
    if (ast::firstReleaseOf(n) > 0) throw errors::notSupported("the function " + n);
    throw ast::unknownFunction(n, dialect());
}

} // namespace sqlsim
