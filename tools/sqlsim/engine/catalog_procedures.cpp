#include "catalog_procedures.h"

#include "executor.h"
#include "server.h"
#include "../core/text.h"

namespace sqlsim {

namespace {

std::string textOf(const Value& v) { return v.isNull() ? std::string() : v.type.isCharacter() ? v.asString() : toSqlText(v); }

RelColumn column(const char* name, SqlType type, bool nullable)
{
    RelColumn c;
    c.name = name;
    c.type = type;
    c.nullable = nullable;
    return c;
}

Value name(const std::string& s, CollationId c) { return Value::string(s, TypeKind::NVarChar, c); }

// The database a catalog procedure reads: @table_qualifier must name the current one.
Database& qualifiedDatabase(Executor& ex, const Value& qualifier)
{
    Database& db = ex.currentDatabase();
    if (!qualifier.isNull() && !equalStrings(textOf(qualifier), db.name, ex.server().config().collation))
        throw SqlError(15250, "The database name component of the object qualifier must be the name of the current "
                              "database.", 16, 1);
    return db;
}

} // namespace

void tablesProcedure(Executor& ex, std::vector<Value>& a, const std::vector<RpcParam>&)
{
    Database& db = qualifiedDatabase(ex, a[2]);
    const CollationId coll = ex.currentCollation();
    const bool usePattern = a[4].isNull() || textOf(a[4]) != "0";
    std::string tableName = textOf(a[0]), owner = textOf(a[1]);
    bool wantTables = true, wantViews = true;
    if (!a[3].isNull()) {
        std::string types = asciiUpper(textOf(a[3]));
        wantTables = types.find("'TABLE'") != std::string::npos;
        wantViews = types.find("'VIEW'") != std::string::npos;
        if (types.find("SYSTEM TABLE") != std::string::npos || (!wantTables && !wantViews))
            throw errors::notSupported("sp_tables for system tables");
    }
    const bool exactName = !a[0].isNull() && (!usePattern || tableName.find_first_of("%_[") == std::string::npos);
    if (!exactName && a[3].isNull()) throw errors::notSupported("sp_tables without a table name or a table type");
    auto matches = [&](const std::string& value, const std::string& pattern, bool given) {
        if (!given) return true;
        return usePattern ? likeMatch(value, pattern, db.collation, std::nullopt) : equalStrings(value, pattern, db.collation);
    };
    Relation rel;
    SqlType sysname = SqlType::nvarchar(128, coll);
    rel.columns = {column("TABLE_QUALIFIER", sysname, true), column("TABLE_OWNER", sysname, true),
                   column("TABLE_NAME", sysname, true), column("TABLE_TYPE", SqlType::varchar(32, coll), true),
                   column("REMARKS", SqlType::varchar(254, coll), true)};
    std::vector<const Table*> found;
    for (const auto& t : db.objects) {
        if (t->name.empty() || t->name[0] == '#') continue;
        if ((t->isView && !wantViews) || (!t->isView && !wantTables)) continue;
        if (!matches(t->name, tableName, !a[0].isNull()) || !matches(t->schema, owner, !a[1].isNull())) continue;
        found.push_back(t.get());
    }
    // In the order SQL Server gives: by type, then owner, then name.
    std::stable_sort(found.begin(), found.end(), [&](const Table* x, const Table* y) {
        if (x->isView != y->isView) return !x->isView;
        int c = compareStrings(x->schema, y->schema, db.collation);
        if (c != 0) return c < 0;
        return compareStrings(x->name, y->name, db.collation) < 0;
    });
    for (const Table* t : found)
        rel.rows.push_back({name(db.name, coll), name(t->schema, coll), name(t->name, coll),
                            Value::string(t->isView ? "VIEW" : "TABLE", TypeKind::VarChar, coll),
                            Value::null(SqlType::varchar(254, coll))});
    ex.sendResult(rel);
    ex.sendDone(0xC1, int64_t(rel.rows.size()));
}

void primaryKeysProcedure(Executor& ex, std::vector<Value>& a, const std::vector<RpcParam>&)
{
    Database& db = qualifiedDatabase(ex, a[2]);
    const CollationId coll = ex.currentCollation();
    SqlType sysname = SqlType::nvarchar(128, coll);
    Relation rel;
    rel.columns = {column("TABLE_QUALIFIER", sysname, true), column("TABLE_OWNER", sysname, true),
                   column("TABLE_NAME", sysname, false), column("COLUMN_NAME", sysname, false),
                   column("KEY_SEQ", SqlType::of(TypeKind::SmallInt), false), column("PK_NAME", sysname, true)};
    std::string owner = a[1].isNull() ? "dbo" : textOf(a[1]);
    if (const Table* t = db.find(owner, textOf(a[0])); t && !t->isView) {
        for (size_t i = 0; i < t->primaryKey.size(); ++i) {
            int c = t->findColumn(t->primaryKey[i], db.collation);
            rel.rows.push_back({name(db.name, coll), name(t->schema, coll), name(t->name, coll),
                                name(c >= 0 ? t->columns[size_t(c)].name : t->primaryKey[i], coll),
                                Value::integer(int64_t(i + 1), TypeKind::SmallInt), name(t->primaryKeyName, coll)});
        }
    }
    ex.sendResult(rel);
    ex.sendDone(0xC1, int64_t(rel.rows.size()));
}

} // namespace sqlsim
