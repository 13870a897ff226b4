#pragma once

#include "../core/value.h"

#include <optional>
#include <string>

namespace sqlsim {

// FORMAT(value, format [, culture]) of SQL Server 2012 on, for the formats the
// chain's statements could use: numbers in N, F and D and custom 0, # , .
// patterns; datetime, smalldatetime and date in custom patterns of digits
// (yyyy MM dd HH mm ss fff and their shorter forms); the cultures en-US (the
// default) and es-ES. Anything else is refused as not supported. None for a
// format .NET would reject, as SQL Server then answers NULL.
std::optional<std::string> formatValue(const Value& value, const std::string& format, const std::string& culture);

} // namespace sqlsim
