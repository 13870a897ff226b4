#include "catalog.h"

namespace sqlsim {

int Table::findColumn(std::string_view columnName, CollationId c) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (equalStrings(columns[i].name, columnName, c)) return int(i);
    return -1;
}

int Table::identityColumn() const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].identity) return int(i);
    return -1;
}

int64_t Table::nextIdentity(const std::optional<int64_t>& last) const
{
    const Column& c = columns[size_t(identityColumn())];
    if (last) return *last + c.increment;
    return identityReseed.value_or(c.seed);
}

Table* Database::find(std::string_view schema, std::string_view tableName) const
{
    for (const auto& t : objects)
        if (equalStrings(t->name, tableName, collation) && equalStrings(t->schema, schema, collation)) return t.get();
    return nullptr;
}

bool Database::hasSchema(std::string_view schema) const
{
    static const char* const fixed[] = {"dbo", "guest", "INFORMATION_SCHEMA", "sys", "db_owner", "db_accessadmin",
                                        "db_securityadmin", "db_ddladmin", "db_backupoperator", "db_datareader",
                                        "db_datawriter", "db_denydatareader", "db_denydatawriter"};
    for (const char* f : fixed)
        if (equalStrings(f, schema, collation)) return true;
    for (const auto& s : schemas)
        if (equalStrings(s, schema, collation)) return true;
    return false;
}

} // namespace sqlsim
