#pragma once

#include "catalog.h"

#include <string>
#include <vector>

namespace sqlsim {

// Key under which rows hold the same values in the given columns: strings
// compare under their collation, NULL is a value of its own.
std::string keyOf(const Row& r, const std::vector<int>& cols);
// The values of those columns as SQL Server shows a key: "1, N'a'".
std::string keyText(const Row& r, const std::vector<int>& cols);
// Positions of the named columns in the table; -1 for a name it lacks.
std::vector<int> indexes(const Table& t, const std::vector<std::string>& names, CollationId c);

} // namespace sqlsim
