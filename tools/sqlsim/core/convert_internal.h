#pragma once

// convertValue's work per target family; the value is not NULL and the
// conversion is allowed.

#include "value.h"

namespace sqlsim {

Value toInteger(const Value& v, const SqlType& target);   // tinyint, smallint, int, bigint, bit
Value toDecimal(const Value& v, const SqlType& target);
Value toMoney(const Value& v, const SqlType& target);
Value toFloat(const Value& v, const SqlType& target);     // float, real
Value toDateTime(const Value& v, const SqlType& target, int style, DateFormat df);
Value toCharacter(const Value& v, const SqlType& target, int style);
Value toBinary(const Value& v, const SqlType& target, int style);  // binary, varbinary, timestamp, image
// date, time, datetime2, datetimeoffset; 241 for a text that is no date.
Value toDate2(const Value& v, const SqlType& target, DateFormat df);
// 8169 "Conversion failed when converting from a character string to uniqueidentifier."
Value toGuid(const Value& v, const SqlType& target);

} // namespace sqlsim
