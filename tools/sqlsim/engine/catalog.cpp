#include "catalog.h"

#include <cstdio>

#include "row_keys.h"

#include <algorithm>
#include <atomic>

namespace sqlsim {

void Table::rowsReplaced()
{
    // Drawn from one counter, so that a table put back as a whole copy (an
    // altered table rolled back) never meets a version its indexes knew.
    static std::atomic<uint64_t> versions{0};
    rowsVersion = ++versions;
}

const std::unordered_set<std::string>& Table::keysOf(const std::vector<int>& cols) const
{
    KeyIndex* index = nullptr;
    for (auto& k : keyIndexes)
        if (k.columns == cols) index = &k;
    if (!index) {
        index = &keyIndexes.emplace_back();
        index->columns = cols;
        index->version = rowsVersion;
    }
    if (index->version != rowsVersion || index->rows > rows.size()) {
        index->keys.clear();
        index->rows = 0;
        index->version = rowsVersion;
    }
    for (; index->rows < rows.size(); ++index->rows) index->keys.insert(keyOf(rows[index->rows], cols));
    return index->keys;
}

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

void Database::indexNames() const
{
    if (m_names.valid && m_names.collation == collation) return;
    m_names.tables.clear();
    m_names.ids.clear();
    for (const auto& t : objects) {
        m_names.tables.emplace(collationKey(t->name, collation), t.get());
        m_names.ids.emplace(t->objectId, t.get());
    }
    m_names.collation = collation;
    m_names.valid = true;
}

Table* Database::find(std::string_view schema, std::string_view tableName) const
{
    indexNames();
    Table* found = nullptr;
    auto [from, to] = m_names.tables.equal_range(collationKey(tableName, collation));
    for (auto it = from; it != to; ++it)
        if (equalStrings(it->second->schema, schema, collation) && (!found || found->objectId > it->second->objectId))
            found = it->second;
    return found;
}

StoredProcedure* Database::findProcedure(std::string_view schema, std::string_view procedureName) const
{
    for (const auto& p : procedures)
        if (equalStrings(p->name, procedureName, collation) && equalStrings(p->schema, schema, collation)) return p.get();
    return nullptr;
}

Table* Database::findById(int64_t objectId) const
{
    indexNames();
    auto it = m_names.ids.find(objectId);
    return it == m_names.ids.end() ? nullptr : it->second;
}

std::vector<Table*> Database::findAll(std::string_view tableName) const
{
    indexNames();
    std::vector<Table*> out;
    auto [from, to] = m_names.tables.equal_range(collationKey(tableName, collation));
    for (auto it = from; it != to; ++it) out.push_back(it->second);
    std::sort(out.begin(), out.end(), [](const Table* a, const Table* b) { return a->objectId < b->objectId; });
    return out;
}

void Database::removing(const Table& table) const
{
    if (!m_names.valid || m_names.collation != collation) return;
    auto id = m_names.ids.find(table.objectId);
    if (id != m_names.ids.end() && id->second == &table) m_names.ids.erase(id);
    auto [from, to] = m_names.tables.equal_range(collationKey(table.name, collation));
    for (auto it = from; it != to; ++it)
        if (it->second == &table) {
            m_names.tables.erase(it);
            return;
        }
}

Table& Database::add(std::unique_ptr<Table> table)
{
    Table& t = *table;
    objects.push_back(std::move(table));
    if (m_names.valid && m_names.collation == collation) {
        m_names.tables.emplace(collationKey(t.name, collation), &t);
        m_names.ids.emplace(t.objectId, &t);
    }
    return t;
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

std::optional<int32_t> Database::schemaId(std::string_view schema) const
{
    static const std::pair<const char*, int32_t> fixed[] = {
        {"dbo", 1}, {"guest", 2}, {"INFORMATION_SCHEMA", 3}, {"sys", 4}, {"db_owner", 16384}, {"db_accessadmin", 16385},
        {"db_securityadmin", 16386}, {"db_ddladmin", 16387}, {"db_backupoperator", 16389}, {"db_datareader", 16390},
        {"db_datawriter", 16391}, {"db_denydatareader", 16392}, {"db_denydatawriter", 16393}};
    for (const auto& [name, id] : fixed)
        if (equalStrings(name, schema, collation)) return id;
    for (size_t i = 0; i < schemas.size(); ++i)
        if (equalStrings(schemas[i], schema, collation)) return int32_t(5 + i);
    return std::nullopt;
}

} // namespace sqlsim

namespace sqlsim {

std::vector<Table::IndexEntry> Table::indexIds() const
{
    std::vector<IndexEntry> out;
    int32_t next = 2;
    bool pk = !primaryKey.empty();
    if (pk && primaryKeyClustered) out.push_back({1, nullptr});
    for (const auto& ix : indexes)
        if (ix.clustered) out.push_back({1, &ix});
    if (pk && !primaryKeyClustered) out.push_back({next++, nullptr});
    for (const auto& ix : indexes)
        if (!ix.clustered) out.push_back({next++, &ix});
    return out;
}

std::string madeUpSuffix(int32_t id)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%08X", uint32_t(id) * 2654435761u);
    return buf;
}

} // namespace sqlsim
