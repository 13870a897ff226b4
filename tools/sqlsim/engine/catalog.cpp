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

} // namespace sqlsim
