#include "value.h"

#include "datetime_internal.h"
#include "numeric_internal.h"
#include "text.h"
#include "value_internal.h"

#include <cmath>
#include <limits>

namespace sqlsim {

namespace {

bool isBitwise(char op) { return op == '&' || op == '|' || op == '^'; }

std::string operatorName(char op)
{
    switch (op) {
    case '+': return "add";
    case '-': return "subtract";
    case '*': return "multiply";
    case '/': return "divide";
    case '%': return "modulo";
    default: return std::string("'") + op + "'";
    }
}

[[noreturn]] void incompatible(const SqlType& a, const SqlType& b, char op)
{
    if (newerTypeClash(a.kind, b.kind))
        operandClash(a.kind, b.kind);
    raiseError(402, "The data types " + a.typeName() + " and " + b.typeName() + " are incompatible in the "
                        + operatorName(op) + " operator.");
}

[[noreturn]] void invalidOperand(TypeKind k, const std::string& op)
{
    raiseError(8117, "Operand data type " + kindName(k) + " is invalid for " + op + " operator.");
}

[[noreturn]] void overflow(TypeKind k)
{
    raiseError(8115, "Arithmetic overflow error converting expression to data type "
                         + (k == TypeKind::Decimal ? std::string("numeric") : kindName(k)) + ".");
}

[[noreturn]] void divideByZero() { raiseError(8134, "Divide by zero error encountered."); }

const SqlType& higher(const SqlType& a, const SqlType& b)
{
    return typePrecedence(b.kind) > typePrecedence(a.kind) ? b : a;
}

SqlType decimalResult(char op, const SqlType& a, const SqlType& b)
{
    const int p1 = a.precision, s1 = a.scale, p2 = b.precision, s2 = b.scale;
    int p = 0, s = 0;
    switch (op) {
    case '+': case '-':
        s = std::max(s1, s2);
        p = s + std::max(p1 - s1, p2 - s2) + 1;
        break;
    case '*':
        p = p1 + p2 + 1;
        s = s1 + s2;
        break;
    case '/':
        s = std::max(6, s1 + p2 + 1);
        p = p1 - s1 + s2 + s;
        break;
    default:  // %
        s = std::max(s1, s2);
        p = std::min(p1 - s1, p2 - s2) + s;
        break;
    }
    if (p > kMaxDecimalPrecision) {
        // keep the integral digits; give up scale down to 6 at most
        const int integral = p - s;
        s = integral < 32 ? std::min(s, kMaxDecimalPrecision - integral) : std::min(s, 6);
        p = kMaxDecimalPrecision;
    }
    return SqlType::decimal(p, s);
}

int32_t characterLength(const SqlType& t)
{
    if (t.length < 0 || isBlobKind(t.kind))
        return -1;
    return t.length;
}

SqlType concatenationType(const SqlType& a, const SqlType& b)
{
    const bool unicode = a.isUnicode() || b.isUnicode();
    const bool fixed = (a.kind == TypeKind::Char || a.kind == TypeKind::NChar || a.kind == TypeKind::Binary)
                       && (b.kind == TypeKind::Char || b.kind == TypeKind::NChar || b.kind == TypeKind::Binary);
    TypeKind k;
    if (a.isBinary() && b.isBinary())
        k = fixed ? TypeKind::Binary : TypeKind::VarBinary;
    else if (unicode)
        k = fixed ? TypeKind::NChar : TypeKind::NVarChar;
    else
        k = fixed ? TypeKind::Char : TypeKind::VarChar;
    const int32_t la = characterLength(a), lb = characterLength(b);
    const int32_t cap = unicode ? 4000 : 8000;
    const int32_t length = la < 0 || lb < 0 ? -1 : std::min(la + lb, cap);
    const CollationId c = a.isCharacter() ? a.collation : b.collation;
    SqlType t = SqlType::chars(k, length, c);
    if (k == TypeKind::Binary || k == TypeKind::VarBinary)
        t.collation = 0;
    return t;
}

// The operand as the result type's family wants it: strings and binary
// become the other operand's type first.
Value operandAs(const Value& v, const SqlType& type, DateFormat df)
{
    if (v.type.kind == type.kind)
        return v;
    return convertValue(v, type, 0, df);
}

int64_t ticksOf(const Value& v, TypeKind resultKind, DateFormat df)
{
    const TypeKind k = v.type.kind;
    if (isDateTimeKind(k))
        return v.asInt64();
    if (isIntegerKind(k)) {
        const int64_t days = v.asInt64();
        if (days < -10000000 || days > 10000000)
            overflow(resultKind);
        return days * kTicksPerDay;
    }
    if (isExactKind(k)) {
        const Scaled x = toScaled(v);
        auto ticks = decimalMultiply(x.unscaled, x.scale, kTicksPerDay, 0, 0);
        if (!ticks || *ticks < -(Int128(1) << 60) || *ticks > (Int128(1) << 60))
            overflow(resultKind);
        return int64_t(*ticks);
    }
    if (isFloatKind(k)) {
        const double t = std::round(v.asDouble() * double(kTicksPerDay));
        if (!(std::fabs(t) < 1e18))
            overflow(resultKind);
        return int64_t(t);
    }
    return convertValue(v, SqlType::of(TypeKind::DateTime), 0, df).asInt64();
}

std::string concatenatedText(const Value& v, bool unicode)
{
    if (v.type.isCharacter())
        return v.asString();
    return characterForm(v, 0, unicode);
}

Value concatenate(const Value& a, const Value& b, const SqlType& rt)
{
    if (rt.isBinary()) {
        std::string bytes = a.asString() + b.asString();
        if (rt.length > 0 && bytes.size() > size_t(rt.length))
            bytes.resize(size_t(rt.length));
        return Value(rt, std::move(bytes));
    }
    const bool unicode = rt.isUnicode();
    std::string text = concatenatedText(a, unicode) + concatenatedText(b, unicode);
    if (!unicode && a.type.isUnicode() != b.type.isUnicode())
        text = cp1252ToUtf8(utf8ToCp1252(text));
    if (rt.length > 0) {
        if (unicode) {
            std::u16string u = utf8ToUtf16(text);
            if (u.size() > size_t(rt.length))
                text = utf16ToUtf8(u.substr(0, size_t(rt.length)));
        } else if (utf8Length(text) > size_t(rt.length)) {
            text = utf8Substr(text, 0, size_t(rt.length));
        }
    }
    Value out(rt, std::move(text));
    if (a.type.isCharacter() && b.type.isCharacter()) {
        const ResolvedCollation r = resolveCollation(a, b, "add");
        out.type.collation = r.collation;
        out.strength = r.strength;
    } else {
        out.strength = a.type.isCharacter() ? a.strength : b.strength;
    }
    return out;
}

Value integerArithmetic(char op, const Value& a, const Value& b, const SqlType& rt, DateFormat df)
{
    const Int128 x = operandAs(a, rt, df).asInt64();
    const Int128 y = operandAs(b, rt, df).asInt64();
    Int128 r = 0;
    switch (op) {
    case '+': r = x + y; break;
    case '-': r = x - y; break;
    case '*': r = x * y; break;
    case '/':
    case '%':
        if (y == 0)
            divideByZero();
        r = op == '/' ? x / y : x % y;  // truncates toward zero; remainder takes the dividend's sign
        break;
    case '&': r = x & y; break;
    case '|': r = x | y; break;
    case '^': r = x ^ y; break;
    }
    if (r < integerMin(rt.kind) || r > integerMax(rt.kind))
        overflow(rt.kind);
    return Value(rt, int64_t(r));
}

Value decimalArithmetic(char op, const Value& a, const Value& b, const SqlType& rt, DateFormat df)
{
    // a string takes the decimal type of the other operand
    const SqlType ta = a.type.isCharacter() ? decimalTypeFor(b.type) : decimalTypeFor(a.type);
    const SqlType tb = b.type.isCharacter() ? decimalTypeFor(a.type) : decimalTypeFor(b.type);
    const Scaled x = toScaled(a.type.kind == TypeKind::Decimal ? a : convertValue(a, ta, 0, df));
    const Scaled y = toScaled(b.type.kind == TypeKind::Decimal ? b : convertValue(b, tb, 0, df));
    std::optional<Int128> r;
    switch (op) {
    case '+': r = decimalAdd(x.unscaled, x.scale, y.unscaled, y.scale, rt.scale); break;
    case '-': r = decimalAdd(x.unscaled, x.scale, -y.unscaled, y.scale, rt.scale); break;
    case '*': r = decimalMultiply(x.unscaled, x.scale, y.unscaled, y.scale, rt.scale); break;
    default:
        if (y.unscaled == 0)
            divideByZero();
        r = op == '/' ? decimalDivide(x.unscaled, x.scale, y.unscaled, y.scale, rt.scale)
                      : decimalModulo(x.unscaled, x.scale, y.unscaled, y.scale, rt.scale);
        break;
    }
    if (!r || !fitsPrecision(*r, rt.precision))
        overflow(TypeKind::Decimal);
    return Value(rt, *r);
}

Value moneyArithmetic(char op, const Value& a, const Value& b, const SqlType& rt, DateFormat df)
{
    const Int128 x = operandAs(a, rt, df).asInt64();
    const Int128 y = operandAs(b, rt, df).asInt64();
    auto roundDiv = [](Int128 n, Int128 d) {
        const Int128 q = n / d, rem = n % d;
        const Int128 twice = (rem < 0 ? -rem : rem) * 2;
        const Int128 ad = d < 0 ? -d : d;
        return twice >= ad ? q + (((n < 0) != (d < 0)) ? -1 : 1) : q;
    };
    Int128 r = 0;
    switch (op) {
    case '+': r = x + y; break;
    case '-': r = x - y; break;
    case '*': r = roundDiv(x * y, 10000); break;
    default:
        if (y == 0)
            divideByZero();
        r = op == '/' ? roundDiv(x * 10000, y) : x % y;
        break;
    }
    const bool small = rt.kind == TypeKind::SmallMoney;
    const Int128 lo = small ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int64_t>::min();
    const Int128 hi = small ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int64_t>::max();
    if (r < lo || r > hi)
        overflow(rt.kind);
    return Value(rt, int64_t(r));
}

Value floatArithmetic(char op, const Value& a, const Value& b, const SqlType& rt, DateFormat df)
{
    const double x = toDouble(isNumericKind(a.type.kind) ? a : convertValue(a, rt, 0, df));
    const double y = toDouble(isNumericKind(b.type.kind) ? b : convertValue(b, rt, 0, df));
    double r = 0;
    switch (op) {
    case '+': r = x + y; break;
    case '-': r = x - y; break;
    case '*': r = x * y; break;
    default:
        if (y == 0)
            divideByZero();
        r = x / y;
        break;
    }
    if (rt.kind == TypeKind::Real)
        r = double(float(r));
    if (!std::isfinite(r))
        overflow(rt.kind);
    return Value(rt, r);
}

} // namespace

SqlType arithmeticResultType(char op, const SqlType& a, const SqlType& b)
{
    const TypeKind ka = a.kind, kb = b.kind;
    if (isBitwise(op)) {
        if (isIntegerKind(ka) && isIntegerKind(kb))
            return SqlType::of(higher(a, b).kind);
        if (isIntegerKind(ka) && isBinaryKind(kb))
            return SqlType::of(ka);
        if (isBinaryKind(ka) && isIntegerKind(kb))
            return SqlType::of(kb);
        incompatible(a, b, op);
    }
    if (isBlobKind(ka) || isBlobKind(kb))
        incompatible(a, b, op);
    const bool charA = a.isCharacter(), charB = b.isCharacter();
    if ((charA || a.isBinary()) && (charB || b.isBinary()) && (charA || charB || op == '+')) {
        if (op != '+')
            invalidOperand(charA ? ka : kb, operatorName(op));
        return concatenationType(a, b);
    }
    if (a.isBinary() && b.isBinary())
        invalidOperand(ka, operatorName(op));
    const SqlType& h = higher(a, b);
    const SqlType& l = &h == &a ? b : a;
    if (!implicitlyConvertible(l.kind, h.kind))
        incompatible(a, b, op);
    if (isDateTimeKind(h.kind)) {
        if (op != '+' && op != '-')
            invalidOperand(h.kind, operatorName(op));
        return SqlType::of(h.kind);
    }
    if (h.kind == TypeKind::Bit)
        invalidOperand(TypeKind::Bit, operatorName(op));
    if (isFloatKind(h.kind)) {
        if (op == '%')
            incompatible(a, b, op);
        return SqlType::of(h.kind);
    }
    if (h.kind == TypeKind::Decimal) {
        const SqlType da = charA ? h : decimalTypeFor(a);
        const SqlType db = charB ? h : decimalTypeFor(b);
        return decimalResult(op, da, db);
    }
    return SqlType::of(h.kind);
}

Value arithmetic(char op, const Value& a, const Value& b, DateFormat df)
{
    const SqlType rt = arithmeticResultType(op, a.type, b.type);
    if (a.isNull() || b.isNull())
        return Value::null(rt);
    if (rt.isCharacter() || (rt.isBinary() && !isBitwise(op)))
        return concatenate(a, b, rt);
    if (isIntegerKind(rt.kind))
        return integerArithmetic(op, a, b, rt, df);
    if (rt.kind == TypeKind::Decimal)
        return decimalArithmetic(op, a, b, rt, df);
    if (isMoneyKind(rt.kind))
        return moneyArithmetic(op, a, b, rt, df);
    if (isFloatKind(rt.kind))
        return floatArithmetic(op, a, b, rt, df);
    // datetime +/-: numbers count days
    const int64_t x = ticksOf(a, rt.kind, df);
    const int64_t y = ticksOf(b, rt.kind, df);
    int64_t r = op == '+' ? x + y : x - y;
    if (rt.kind == TypeKind::SmallDateTime)
        r = roundToMinute(r);
    if (!inDateTimeRange(r, rt.kind))
        overflow(rt.kind);
    return Value(rt, r);
}

Value negate(const Value& v)
{
    const TypeKind k = v.type.kind;
    if (!isNumericKind(k) || k == TypeKind::Bit)
        invalidOperand(k, "minus");
    // an unsigned tinyint turns into a signed smallint
    const SqlType rt = k == TypeKind::TinyInt ? SqlType::of(TypeKind::SmallInt) : v.type;
    if (v.isNull())
        return Value::null(rt);
    if (isFloatKind(k))
        return Value(rt, -v.asDouble());
    if (k == TypeKind::Decimal)
        return Value(rt, -v.asInt128());
    const int64_t x = v.asInt64();
    const bool atMin = (k == TypeKind::SmallInt && x == -32768)
                       || ((k == TypeKind::Int || k == TypeKind::SmallMoney) && x == std::numeric_limits<int32_t>::min())
                       || ((k == TypeKind::BigInt || k == TypeKind::Money) && x == std::numeric_limits<int64_t>::min());
    if (atMin)
        overflow(k);
    return Value(rt, -x);
}

Value bitwiseNot(const Value& v)
{
    const TypeKind k = v.type.kind;
    if (!isIntegerKind(k))
        invalidOperand(k, "~");
    if (v.isNull())
        return v;
    const int64_t x = v.asInt64();
    if (k == TypeKind::Bit)
        return Value(v.type, x ^ 1);
    if (k == TypeKind::TinyInt)
        return Value(v.type, ~x & 0xFF);
    return Value(v.type, ~x);
}

} // namespace sqlsim
