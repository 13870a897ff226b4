#include "executor.h"

#include "server.h"
#include "view_builder.h"
#include "../core/text.h"

#include <map>

namespace sqlsim {

int32_t schemaId(const Database& db, const std::string& schema)
{
    static const char* fixed[] = {"dbo", "guest", "INFORMATION_SCHEMA", "sys"};
    for (int i = 0; i < 4; ++i)
        if (equalStrings(schema, fixed[i], db.collation)) return i + 1;
    std::vector<std::string> seen;
    for (const auto& t : db.objects) {
        bool known = false;
        for (const char* f : fixed) known = known || equalStrings(t->schema, f, db.collation);
        for (const auto& s : seen) known = known || equalStrings(s, t->schema, db.collation);
        if (!known) seen.push_back(t->schema);
    }
    for (size_t i = 0; i < seen.size(); ++i)
        if (equalStrings(seen[i], schema, db.collation)) return int32_t(5 + i);
    return 1;
}

namespace {

SqlType chars(int32_t n, CollationId c) { return SqlType::chars(TypeKind::Char, n, c); }
SqlType small() { return SqlType::of(TypeKind::SmallInt); }
SqlType integer() { return SqlType::of(TypeKind::Int); }
SqlType bit() { return SqlType::of(TypeKind::Bit); }
Value i16(int64_t v) { return Value::integer(v, TypeKind::SmallInt); }

// A foreign key with the tables at both ends.
struct KeyRef {
    const Table* child;
    const ForeignKey* fk;
    const Table* parent;  // null when the referenced table is gone
};

std::vector<KeyRef> foreignKeys(const Database& db)
{
    std::vector<KeyRef> out;
    for (const auto& t : db.objects)
        for (const auto& fk : t->foreignKeys) out.push_back({t.get(), &fk, db.find(fk.refSchema, fk.refTable)});
    return out;
}

int columnId(const Table& t, const std::string& name, CollationId c) { return t.findColumn(name, c) + 1; }

// schemaId for every row of one view: each schema's id is looked for once.
class SchemaIds {
public:
    explicit SchemaIds(const Database& db) : m_db(db) {}
    int32_t operator()(const std::string& schema)
    {
        std::string key = collationKey(schema, m_db.collation);
        auto it = m_ids.find(key);
        if (it == m_ids.end()) it = m_ids.emplace(key, schemaId(m_db, schema)).first;
        return it->second;
    }

private:
    const Database& m_db;
    std::map<std::string, int32_t> m_ids;
};

} // namespace

std::optional<Relation> Executor::keyView(Database& db, const std::string& schema, const std::string& name,
                                          const CatalogFilter* filter)
{
    CollationId c = db.collation;
    bool is2000 = server().is2000();
    auto named = [&](const char* s, const char* n) { return equalStrings(schema, s, c) && equalStrings(name, n, c); };
    // The SQL Server 2000 system tables; later releases keep them as views, also in sys.
    auto compat = [&](const char* n) { return named("dbo", n) || (!is2000 && named("sys", n)); };
    bool known = false;
    for (const char* n : {"TABLE_CONSTRAINTS", "REFERENTIAL_CONSTRAINTS", "KEY_COLUMN_USAGE", "CONSTRAINT_COLUMN_USAGE",
                          "foreign_keys", "foreign_key_columns", "sysforeignkeys", "sysreferences", "sysobjects", "sysconstraints"})
        known = known || equalStrings(name, n, c);
    if (!known) return std::nullopt;
    ViewBuilder v(c);
    auto keys = foreignKeys(db);
    SchemaIds schemaIds(db);

    if (named("INFORMATION_SCHEMA", "TABLE_CONSTRAINTS")) {
        v.col("CONSTRAINT_CATALOG", sysname(c));
        v.col("CONSTRAINT_SCHEMA", sysname(c));
        v.col("CONSTRAINT_NAME", sysname(c), false);
        v.col("TABLE_CATALOG", sysname(c));
        v.col("TABLE_SCHEMA", sysname(c));
        v.col("TABLE_NAME", sysname(c), false);
        v.col("CONSTRAINT_TYPE", SqlType::varchar(11, c));
        v.col("IS_DEFERRABLE", SqlType::varchar(2, c), false);
        v.col("INITIALLY_DEFERRED", SqlType::varchar(2, c), false);
        auto add = [&](const Table& t, const std::string& cn, const char* type) {
            v.rel.rows.push_back({v.str(db.name), v.str(t.schema), v.str(cn), v.str(db.name), v.str(t.schema), v.str(t.name),
                                  v.str(type, TypeKind::VarChar), v.str("NO", TypeKind::VarChar),
                                  v.str("NO", TypeKind::VarChar)});
        };
        for (const Table* t : catalogTables(db, filter, "TABLE_SCHEMA", "TABLE_NAME")) {
            if (!t->primaryKey.empty()) add(*t, t->primaryKeyName, "PRIMARY KEY");
            for (const auto& fk : t->foreignKeys) add(*t, fk.name, "FOREIGN KEY");
        }
        return std::move(v.rel);
    }
    if (named("INFORMATION_SCHEMA", "REFERENTIAL_CONSTRAINTS")) {
        v.col("CONSTRAINT_CATALOG", sysname(c));
        v.col("CONSTRAINT_SCHEMA", sysname(c));
        v.col("CONSTRAINT_NAME", sysname(c), false);
        v.col("UNIQUE_CONSTRAINT_CATALOG", sysname(c));
        v.col("UNIQUE_CONSTRAINT_SCHEMA", sysname(c));
        v.col("UNIQUE_CONSTRAINT_NAME", sysname(c));
        v.col("MATCH_OPTION", SqlType::varchar(7, c), false);
        v.col("UPDATE_RULE", SqlType::varchar(11, c));
        v.col("DELETE_RULE", SqlType::varchar(11, c));
        for (const auto& k : keys) {
            bool unique = k.parent && !k.parent->primaryKey.empty();
            v.rel.rows.push_back({v.str(db.name), v.str(k.child->schema), v.str(k.fk->name),
                                  unique ? v.str(db.name) : v.nstr(std::nullopt),
                                  unique ? v.str(k.parent->schema) : v.nstr(std::nullopt),
                                  unique ? v.str(k.parent->primaryKeyName) : v.nstr(std::nullopt),
                                  v.str("SIMPLE", TypeKind::VarChar), v.str("NO ACTION", TypeKind::VarChar),
                                  v.str("NO ACTION", TypeKind::VarChar)});
        }
        return std::move(v.rel);
    }
    if (named("INFORMATION_SCHEMA", "KEY_COLUMN_USAGE") || named("INFORMATION_SCHEMA", "CONSTRAINT_COLUMN_USAGE")) {
        bool ordinal = equalStrings(name, "KEY_COLUMN_USAGE", c);
        if (ordinal) {
            v.col("CONSTRAINT_CATALOG", sysname(c));
            v.col("CONSTRAINT_SCHEMA", sysname(c));
            v.col("CONSTRAINT_NAME", sysname(c), false);
        }
        v.col("TABLE_CATALOG", sysname(c));
        v.col("TABLE_SCHEMA", sysname(c));
        v.col("TABLE_NAME", sysname(c), false);
        v.col("COLUMN_NAME", sysname(c));
        if (ordinal) {
            v.col("ORDINAL_POSITION", integer(), false);
        } else {
            v.col("CONSTRAINT_CATALOG", sysname(c));
            v.col("CONSTRAINT_SCHEMA", sysname(c));
            v.col("CONSTRAINT_NAME", sysname(c), false);
        }
        auto add = [&](const Table& t, const std::string& cn, const std::vector<std::string>& cols) {
            for (size_t i = 0; i < cols.size(); ++i) {
                int col = t.findColumn(cols[i], c);
                Value column = v.str(col >= 0 ? t.columns[size_t(col)].name : cols[i]);
                if (ordinal)
                    v.rel.rows.push_back({v.str(db.name), v.str(t.schema), v.str(cn), v.str(db.name), v.str(t.schema),
                                          v.str(t.name), column, Value::integer(int64_t(i + 1))});
                else
                    v.rel.rows.push_back({v.str(db.name), v.str(t.schema), v.str(t.name), column, v.str(db.name),
                                          v.str(t.schema), v.str(cn)});
            }
        };
        for (const Table* t : catalogTables(db, filter, "TABLE_SCHEMA", "TABLE_NAME")) {
            if (!t->primaryKey.empty()) add(*t, t->primaryKeyName, t->primaryKey);
            for (const auto& fk : t->foreignKeys) add(*t, fk.name, fk.columns);
        }
        return std::move(v.rel);
    }

    if (!is2000 && named("sys", "foreign_keys")) {
        v.objectColumns();
        v.col("referenced_object_id", integer());
        v.col("key_index_id", integer());
        v.col("is_disabled", bit(), false);
        v.col("is_not_for_replication", bit(), false);
        v.col("is_not_trusted", bit(), false);
        v.col("delete_referential_action", SqlType::of(TypeKind::TinyInt));
        v.col("delete_referential_action_desc", SqlType::nvarchar(60, c));
        v.col("update_referential_action", SqlType::of(TypeKind::TinyInt));
        v.col("update_referential_action_desc", SqlType::nvarchar(60, c));
        v.col("is_system_named", bit(), false);
        for (const auto& k : keys) {
            const ForeignKey& fk = *k.fk;
            v.rel.rows.push_back({v.str(fk.name), Value::integer(fk.objectId), Value::null(integer()),
                                  Value::integer(schemaIds(k.child->schema)), Value::integer(k.child->objectId),
                                  Value::string("F ", TypeKind::Char, c), v.str("FOREIGN_KEY_CONSTRAINT"),
                                  Value::dateTime(fk.created), Value::dateTime(fk.created), Value::bit(false),
                                  Value::bit(false), Value::bit(false), intOrNull(k.parent ? std::optional<int64_t>(k.parent->objectId) : std::nullopt),
                                  Value::integer(1), Value::bit(fk.disabled), Value::bit(false), Value::bit(fk.notTrusted),
                                  Value::integer(0, TypeKind::TinyInt), v.str("NO_ACTION"),
                                  Value::integer(0, TypeKind::TinyInt), v.str("NO_ACTION"), Value::bit(fk.systemNamed)});
        }
        return std::move(v.rel);
    }
    if (!is2000 && named("sys", "foreign_key_columns")) {
        v.col("constraint_object_id", integer(), false);
        v.col("constraint_column_id", integer(), false);
        v.col("parent_object_id", integer(), false);
        v.col("parent_column_id", integer(), false);
        v.col("referenced_object_id", integer(), false);
        v.col("referenced_column_id", integer(), false);
        for (const auto& k : keys) {
            if (!k.parent) continue;
            for (size_t i = 0; i < k.fk->columns.size() && i < k.fk->refColumns.size(); ++i)
                v.rel.rows.push_back({Value::integer(k.fk->objectId), Value::integer(int64_t(i + 1)),
                                      Value::integer(k.child->objectId), Value::integer(columnId(*k.child, k.fk->columns[i], c)),
                                      Value::integer(k.parent->objectId),
                                      Value::integer(columnId(*k.parent, k.fk->refColumns[i], c))});
        }
        return std::move(v.rel);
    }

    if (compat("sysforeignkeys")) {
        v.col("constid", integer(), false);
        v.col("fkeyid", integer(), false);
        v.col("rkeyid", integer(), false);
        v.col("fkey", small());
        v.col("rkey", small());
        v.col("keyno", small());
        for (const auto& k : keys) {
            if (!k.parent) continue;
            for (size_t i = 0; i < k.fk->columns.size() && i < k.fk->refColumns.size(); ++i)
                v.rel.rows.push_back({Value::integer(k.fk->objectId), Value::integer(k.child->objectId),
                                      Value::integer(k.parent->objectId), i16(columnId(*k.child, k.fk->columns[i], c)),
                                      i16(columnId(*k.parent, k.fk->refColumns[i], c)), i16(int64_t(i + 1))});
        }
        return std::move(v.rel);
    }
    if (compat("sysreferences")) {
        v.col("constid", integer(), false);
        v.col("fkeyid", integer(), false);
        v.col("rkeyid", integer());
        v.col("rkeyindid", small());
        v.col("keycnt", small());
        v.col("forkeys", SqlType{TypeKind::VarBinary, 32});
        v.col("refkeys", SqlType{TypeKind::VarBinary, 32});
        v.col("fkeydbid", small());
        v.col("rkeydbid", small());
        for (int side = 0; side < 2; ++side)
            for (int i = 1; i <= 16; ++i) v.col((side ? "rkey" : "fkey") + std::to_string(i), small());
        for (const auto& k : keys) {
            if (!k.parent) continue;
            std::vector<int64_t> f, r;
            for (size_t i = 0; i < k.fk->columns.size() && i < k.fk->refColumns.size(); ++i) {
                f.push_back(columnId(*k.child, k.fk->columns[i], c));
                r.push_back(columnId(*k.parent, k.fk->refColumns[i], c));
            }
            // forkeys / refkeys: the column ids as two-byte little-endian numbers.
            auto packed = [](const std::vector<int64_t>& ids) {
                std::string b;
                for (int64_t id : ids) {
                    b += char(id & 0xFF);
                    b += char((id >> 8) & 0xFF);
                }
                return Value::binary(b);
            };
            Row row{Value::integer(k.fk->objectId), Value::integer(k.child->objectId), Value::integer(k.parent->objectId),
                    i16(1), i16(int64_t(f.size())), packed(f), packed(r), i16(0), i16(0)};
            for (const auto* ids : {&f, &r})
                for (size_t i = 0; i < 16; ++i) row.push_back(i16(i < ids->size() ? (*ids)[i] : 0));
            v.rel.rows.push_back(std::move(row));
        }
        return std::move(v.rel);
    }
    if (compat("sysconstraints")) {
        v.col("constid", integer(), false);
        v.col("id", integer(), false);
        v.col("colid", small());
        v.col("spare1", SqlType::of(TypeKind::TinyInt));
        v.col("status", integer());
        v.col("actions", integer());
        v.col("error", integer());
        // status: the kind (1 primary key, 3 foreign key) plus 16 for a key on
        // one column, whose id colid then holds, or 32 for one on several.
        auto add = [&](int32_t constid, const Table& t, const std::vector<std::string>& cols, int kind) {
            bool one = cols.size() == 1;
            v.rel.rows.push_back({Value::integer(constid), Value::integer(t.objectId), i16(one ? columnId(t, cols[0], c) : 0),
                                  Value::integer(0, TypeKind::TinyInt), Value::integer(kind + (one ? 16 : 32)),
                                  Value::integer(0), Value::integer(0)});
        };
        for (const auto& t : db.objects) {
            if (!t->primaryKey.empty()) add(t->primaryKeyObjectId, *t, t->primaryKey, 1);
            for (const auto& fk : t->foreignKeys) add(fk.objectId, *t, fk.columns, 3);
        }
        return std::move(v.rel);
    }
    if (compat("sysobjects")) {
        v.col("name", sysname(c), false);
        v.col("id", integer(), false);
        v.col("xtype", chars(2, c), false);
        v.col("uid", small());
        v.col("info", small());
        v.col("status", integer());
        v.col("base_schema_ver", integer());
        v.col("replinfo", integer());
        v.col("parent_obj", integer(), false);
        v.col("crdate", SqlType::of(TypeKind::DateTime), false);
        v.col("ftcatid", small());
        v.col("schema_ver", integer());
        v.col("stats_schema_ver", integer());
        v.col("type", chars(2, c));
        v.col("userstat", small());
        v.col("sysstat", small());
        v.col("indexdel", small());
        v.col("refdate", SqlType::of(TypeKind::DateTime), false);
        v.col("version", integer());
        v.col("deltrig", integer());
        v.col("instrig", integer());
        v.col("updtrig", integer());
        v.col("seltrig", integer());
        v.col("category", integer());
        v.col("cache", small());
        const std::string* wantedName = filter ? filter->value("name", c) : nullptr;
        auto add = [&](const std::string& n, int32_t id, const char* xtype, const char* type, const std::string& schema,
                       int32_t status, int32_t parent, int64_t created, int sysstat) {
            if (wantedName && !equalStrings(n, *wantedName, c)) return;
            v.rel.rows.push_back({v.str(n), Value::integer(id), Value::string(xtype, TypeKind::Char, c),
                                  i16(schemaIds(schema)), i16(0), Value::integer(status), Value::integer(0),
                                  Value::integer(0), Value::integer(parent), Value::dateTime(created), i16(0),
                                  Value::integer(0), Value::integer(0), Value::string(type, TypeKind::Char, c),
                                  i16(xtype[0] == 'U' ? 1 : 0), i16(sysstat), i16(0), Value::dateTime(created),
                                  Value::integer(0), Value::integer(0), Value::integer(0), Value::integer(0),
                                  Value::integer(0), Value::integer(0), i16(0)});
        };
        for (const auto& t : db.objects) {
            if (t->isView) {
                add(t->name, t->objectId, "V ", "V ", t->schema, 0, 0, db.created, 2);
                continue;
            }
            add(t->name, t->objectId, "U ", "U ", t->schema, 0, 0, db.created, 3);
            if (!t->primaryKey.empty())
                add(t->primaryKeyName, t->primaryKeyObjectId, "PK", "K ", t->schema, 0, t->objectId, db.created, 0);
            // status: 256 while the key is disabled, 2048 while it is not trusted.
            for (const auto& fk : t->foreignKeys)
                add(fk.name, fk.objectId, "F ", "F ", t->schema, (fk.disabled ? 256 : 0) | (fk.notTrusted ? 2048 : 0),
                    t->objectId, fk.created, 0);
            for (const auto& ix : t->indexes)
                if (ix.isConstraint()) add(ix.name, ix.constraintId, "UQ", "K ", t->schema, 0, t->objectId, db.created, 0);
            for (const auto& ck : t->checks) add(ck.name, ck.objectId, "C ", "C ", t->schema, 0, t->objectId, db.created, 0);
            for (const auto& col : t->columns)
                if (col.defaultValue) add(col.defaultName, col.defaultObjectId, "D ", "D ", t->schema, 0, t->objectId, db.created, 0);
        }
        return std::move(v.rel);
    }
    return std::nullopt;
}

} // namespace sqlsim
