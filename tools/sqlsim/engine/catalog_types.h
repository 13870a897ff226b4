#pragma once

// How the catalog procedures describe a data type to ODBC and JDBC drivers:
// the rows sp_datatype_info lists and the codes sp_columns gives a column.

#include "../core/value.h"

#include <optional>
#include <string>
#include <vector>

namespace sqlsim {

struct OdbcTypeInfo {
    const char* name;                  // TYPE_NAME ("int identity", "numeric() identity")
    int dataType;                      // ODBC 3's DATA_TYPE; ODBC 2 differs for the date types
    int64_t precision;
    const char* prefix;                // LITERAL_PREFIX, nullptr for NULL
    const char* suffix;
    const char* createParams;
    int nullable;
    int caseSensitive;                 // -1: as the collation compares
    int searchable;
    std::optional<int> unsignedAttribute;
    int money;
    std::optional<int> autoIncrement;
    std::optional<int> minimumScale, maximumScale;
    std::optional<int> radix;
    int userType;
    int firstMajor;                    // the first release that lists it (8 = 2000)
    // The listings that hold the row: sp_datatype_info (0), sp_datatype_info_90
    // (90) and _100 (100) name the types their clients know by newer codes.
    int fromListing = 0, untilListing = 1000;
};

// The rows of sp_datatype_info (listing 0) or of its _90 or _100 form for a
// release (major version), in its order.
std::vector<const OdbcTypeInfo*> odbcTypes(int major, int listing);

// ODBC 2 names the date and time types by other codes than ODBC 3.
int odbcDataType(int odbc3Type, int odbcVersion);
int odbcSqlDataType(int odbc3Type, int odbcVersion);
std::optional<int> odbcDatetimeSub(int odbc3Type, int odbcVersion);

// What sp_columns tells of a column's type on a release that predates the
// ODBC codes of SQL Server 2008's date types: those are described as the
// nvarchar that carries them to older clients.
struct OdbcColumnType {
    int dataType;                      // ODBC 3
    std::string typeName;
    std::optional<int64_t> precision, length;
    std::optional<int> scale, radix;
    std::optional<int64_t> octetLength;
    int ssDataType;                    // the older numbering of types, nullable forms apart
};
OdbcColumnType odbcColumnType(const SqlType& type, bool nullable, bool identity);

} // namespace sqlsim
