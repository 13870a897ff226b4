#include "value.h"

#include "numeric_internal.h"
#include "value_internal.h"

namespace sqlsim {

namespace {

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

int compareNumbers(const Value& a, const Value& b)
{
    if (isFloatKind(a.type.kind) || isFloatKind(b.type.kind)) {
        const double x = toDouble(a), y = toDouble(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const Scaled x = toScaled(a), y = toScaled(b);
    return compareScaled(x.unscaled, x.scale, y.unscaled, y.scale);
}

int compareSameFamily(const Value& a, const Value& b, std::optional<CollationId> c)
{
    const TypeKind k = a.type.kind;
    if (isCharacterKind(k))
        return compareStrings(a.asString(), b.asString(), c ? *c : comparisonCollation(a, b));
    if (k == TypeKind::UniqueIdentifier) {
        // SQL Server orders by the last six bytes first, then back through the groups
        static constexpr int kOrder[16] = {10, 11, 12, 13, 14, 15, 8, 9, 6, 7, 4, 5, 0, 1, 2, 3};
        const std::string &x = a.asString(), &y = b.asString();
        for (int i : kOrder) {
            const unsigned char p = size_t(i) < x.size() ? x[size_t(i)] : 0, q = size_t(i) < y.size() ? y[size_t(i)] : 0;
            if (p != q)
                return p < q ? -1 : 1;
        }
        return 0;
    }
    if (isBinaryKind(k))
        return sign(a.asString().compare(b.asString()));
    if (isDate2Kind(k) || isDate2Kind(b.type.kind)) {
        // the lower type converts to the higher; datetimeoffset compares the instants
        Value x = a, y = b;
        if (a.type.kind != b.type.kind) {
            if (typePrecedence(a.type.kind) > typePrecedence(b.type.kind))
                y = convertValue(b, a.type);
            else
                x = convertValue(a, b.type);
        }
        const Moment p = momentOf(x), q = momentOf(y);
        const int64_t i = p.local - int64_t(p.offset) * 600'000'000, j = q.local - int64_t(q.offset) * 600'000'000;
        return i < j ? -1 : (i > j ? 1 : 0);
    }
    if (isDateTimeKind(k)) {
        const int64_t x = a.asInt64(), y = b.asInt64();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return compareNumbers(a, b);
}

int family(TypeKind k)
{
    if (isCharacterKind(k))
        return 0;
    if (isBinaryKind(k))
        return 1;
    if (isDateTimeKind(k))
        return 2;
    if (k == TypeKind::UniqueIdentifier)
        return 4;
    if (isDate2Kind(k))
        return 5;
    return 3;
}

} // namespace

ResolvedCollation resolveCollation(const Value& a, const Value& b, const char* operation)
{
    if (!b.type.isCharacter())
        return {a.type.collation, a.strength};
    if (!a.type.isCharacter())
        return {b.type.collation, b.strength};
    const CollationId ca = a.type.collation, cb = b.type.collation;
    if (a.strength != b.strength) {
        const Value& strong = a.strength > b.strength ? a : b;
        return {strong.type.collation, strong.strength};
    }
    if (ca != cb && a.strength != CollationStrength::Coercible)
        raiseError(468, "Cannot resolve the collation conflict between \"" + collationById(ca).name + "\" and \""
                            + collationById(cb).name + "\" in the " + operation + " operation.");
    return {ca, a.strength};
}

CollationId comparisonCollation(const Value& a, const Value& b)
{
    return resolveCollation(a, b, "equal to").collation;
}

int compareValues(const Value& a, const Value& b, std::optional<CollationId> c, DateFormat df)
{
    // NULL sorts first, as ORDER BY puts it
    if (a.isNull() || b.isNull())
        return a.isNull() ? (b.isNull() ? 0 : -1) : 1;
    const TypeKind ka = a.type.kind, kb = b.type.kind;
    if (isBlobKind(ka) || isBlobKind(kb) || ka == TypeKind::Image || kb == TypeKind::Image)
        raiseError(402, "The data types " + kindName(ka) + " and " + kindName(kb)
                            + " are incompatible in the equal to operator.");
    if (family(ka) == family(kb))
        return compareSameFamily(a, b, c);
    // convert the operand of lower precedence to the other's type
    const bool aHigher = typePrecedence(ka) > typePrecedence(kb);
    const Value& high = aHigher ? a : b;
    const Value& low = aHigher ? b : a;
    if (newerTypeClash(a.type.kind, b.type.kind))
        operandClash(a.type.kind, b.type.kind);
    if (!implicitlyConvertible(low.type.kind, high.type.kind))
        raiseError(257, "Implicit conversion from data type " + kindName(low.type.kind) + " to "
                            + kindName(high.type.kind) + " is not allowed. Use the CONVERT function to run this query.");
    SqlType target = high.type;
    if (target.isCharacter())
        target.length = -1;
    Value converted = convertValue(low, target, 0, df);
    converted.strength = CollationStrength::Coercible;
    return aHigher ? compareSameFamily(a, converted, c) : compareSameFamily(converted, b, c);
}

} // namespace sqlsim
