#pragma once

// Calendar arithmetic and the text forms of datetime values.

#include "value.h"

#include <optional>
#include <string>
#include <string_view>

namespace sqlsim {

// Days from 1900-01-01 to the given date of the proleptic Gregorian calendar.
int64_t daysFromCivil(int year, int month, int day);
int daysInMonth(int year, int month);

// datetime: 1753-01-01 to 9999-12-31 23:59:59.997; smalldatetime: 1900-01-01 to 2079-06-06 23:59.
bool inDateTimeRange(int64_t ticks, TypeKind k);
// smalldatetime keeps whole minutes; 29.998 seconds and less round down.
int64_t roundToMinute(int64_t ticks);

enum class DateTextStatus { Ok, BadSyntax, OutOfRange };
// Reads the date/time texts SQL Server accepts for datetime (trimmed or not).
// An empty text is 1900-01-01 00:00. OutOfRange is a well-formed text with an
// impossible month or day; the caller checks the type's range.
DateTextStatus parseDateTimeText(std::string_view s, DateFormat df, DateParts& out);
// The date order CONVERT's style implies for reading a text, if it implies one.
std::optional<DateFormat> dateFormatForStyle(int style);
// CONVERT(varchar, datetime, style); nullopt when the style does not apply to datetime.
std::optional<std::string> formatDateTime(int64_t ticks, int style);
// CONVERT(varchar, x, style) of a date, time, datetime2 or datetimeoffset.
std::optional<std::string> formatDate2(const Value& v, int style);

} // namespace sqlsim
