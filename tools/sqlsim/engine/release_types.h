#pragma once

// Types a release does not have. SQL Server 2000 and 2005 know no date, time,
// datetime2 or datetimeoffset: a batch that names one fails as it compiles,
// with the error the parser kept for it.

#include "../sql/ast.h"

#include <vector>

namespace sqlsim {

inline void checkTypesOfRelease(const std::vector<ast::StatementPtr>& batch, int majorVersion)
{
    if (majorVersion >= 10)
        return;
    for (const auto& st : batch)
        if (st->needs2008)
            throw *st->needs2008;
}

} // namespace sqlsim
