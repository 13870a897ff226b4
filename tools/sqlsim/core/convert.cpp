#include "value.h"

#include "convert_internal.h"
#include "datetime_internal.h"
#include "error.h"
#include "numeric_internal.h"
#include "value_internal.h"

namespace sqlsim {

void raiseError(int number, std::string text) { throw SqlError(number, std::move(text)); }

Scaled toScaled(const Value& v)
{
    const TypeKind k = v.type.kind;
    if (k == TypeKind::Decimal)
        return {v.asInt128(), v.type.scale};
    if (isMoneyKind(k))
        return {v.asInt64(), 4};
    return {v.asInt64(), 0};
}

double toDouble(const Value& v)
{
    const TypeKind k = v.type.kind;
    if (isFloatKind(k))
        return v.asDouble();
    if (isIntegerKind(k))
        return double(v.asInt64());
    const Scaled x = toScaled(v);
    return decimalToDouble(x.unscaled, x.scale);
}

SqlType decimalTypeFor(const SqlType& t)
{
    switch (t.kind) {
    case TypeKind::Bit: return SqlType::decimal(1, 0);
    case TypeKind::TinyInt: return SqlType::decimal(3, 0);
    case TypeKind::SmallInt: return SqlType::decimal(5, 0);
    case TypeKind::Int: return SqlType::decimal(10, 0);
    case TypeKind::BigInt: return SqlType::decimal(19, 0);
    case TypeKind::SmallMoney: return SqlType::decimal(10, 4);
    case TypeKind::Money: return SqlType::decimal(19, 4);
    default: return t;
    }
}

Value convertValue(const Value& v, const SqlType& target, int style, DateFormat df)
{
    if (v.isNull())
        return Value::null(target);
    const TypeKind from = v.type.kind;
    const TypeKind to = target.kind;
    if (!explicitlyConvertible(from, to))
        raiseError(529, "Explicit conversion from data type " + kindName(from) + " to " + kindName(to)
                            + " is not allowed.");
    Value out;
    if (isIntegerKind(to))
        out = toInteger(v, target);
    else if (to == TypeKind::Decimal)
        out = toDecimal(v, target);
    else if (isMoneyKind(to))
        out = toMoney(v, target);
    else if (isFloatKind(to))
        out = toFloat(v, target);
    else if (isDateTimeKind(to))
        out = toDateTime(v, target, style, df);
    else if (isCharacterKind(to))
        out = toCharacter(v, target, style);
    else if (to == TypeKind::UniqueIdentifier)
        out = toGuid(v, target);
    else if (isDate2Kind(to))
        out = toDate2(v, target, dateFormatForStyle(style).value_or(df));
    else
        out = toBinary(v, target, style);
    // a character value converted to another character type keeps its collation label
    if (isCharacterKind(from) && isCharacterKind(to))
        out.strength = v.strength;
    return out;
}

} // namespace sqlsim
