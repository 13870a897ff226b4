#include "error.h"

namespace sqlsim::errors {

// Syntax errors are severity 15 in SQL Server; name resolution errors are 16.

SqlError syntaxNear(const std::string& token)
{
    return SqlError(102, "Incorrect syntax near '" + token + "'.", 15, 1);
}

SqlError syntaxNearKeyword(const std::string& keyword)
{
    return SqlError(156, "Incorrect syntax near the keyword '" + keyword + "'.", 15, 1);
}

SqlError invalidObject(const std::string& name)
{
    return SqlError(208, "Invalid object name '" + name + "'.", 16, 1);
}

SqlError invalidColumn(const std::string& name)
{
    return SqlError(207, "Invalid column name '" + name + "'.", 16, 1);
}

SqlError notSupported(const std::string& what)
{
    return SqlError(50000, "sqlsim does not support " + what + ".", 16, 1);
}

} // namespace sqlsim::errors
