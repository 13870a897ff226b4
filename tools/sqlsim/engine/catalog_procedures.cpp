#include "catalog_procedures.h"
#include "catalog_procedures_internal.h"

#include "executor.h"
#include "server.h"
#include "../core/text.h"

namespace sqlsim {

using namespace catalogproc;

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

namespace {

// The name of the key a foreign key points at: the primary key when it names
// its columns, else the UNIQUE constraint or index that does.
std::string referencedKeyName(const Table& t, const ForeignKey& fk, CollationId c)
{
    auto same = [&](const std::vector<std::string>& cols) {
        if (cols.size() != fk.refColumns.size()) return false;
        for (size_t i = 0; i < cols.size(); ++i)
            if (!equalStrings(cols[i], fk.refColumns[i], c)) return false;
        return true;
    };
    if (same(t.primaryKey)) return t.primaryKeyName;
    for (const auto& ix : t.indexes) {
        if (!ix.unique) continue;
        std::vector<std::string> cols;
        for (const auto& k : ix.keys) cols.push_back(k.column);
        if (same(cols)) return ix.name;
    }
    return {};
}

} // namespace

void foreignKeysProcedure(Executor& ex, std::vector<Value>& a, const std::vector<RpcParam>&)
{
    if (a[0].isNull() && a[3].isNull())
        throw SqlError(15252, "The primary or foreign key table name must be given.", 16, 1);
    Database& db = qualifiedDatabase(ex, a[2]);
    qualifiedDatabase(ex, a[5]);
    const CollationId coll = ex.currentCollation();
    SqlType sysname = SqlType::nvarchar(128, coll);
    const SqlType smallint = SqlType::of(TypeKind::SmallInt);
    Relation rel;
    rel.columns = {column("PKTABLE_QUALIFIER", sysname, true), column("PKTABLE_OWNER", sysname, true),
                   column("PKTABLE_NAME", sysname, false),     column("PKCOLUMN_NAME", sysname, false),
                   column("FKTABLE_QUALIFIER", sysname, true), column("FKTABLE_OWNER", sysname, true),
                   column("FKTABLE_NAME", sysname, false),     column("FKCOLUMN_NAME", sysname, false),
                   column("KEY_SEQ", smallint, false),         column("UPDATE_RULE", smallint, true),
                   column("DELETE_RULE", smallint, true),      column("FK_NAME", sysname, true),
                   column("PK_NAME", sysname, true),           column("DEFERRABILITY", smallint, true)};
    auto names = [&](const Table& t, const Value& tableName, const Value& owner) {
        if (tableName.isNull()) return true;
        if (!equalStrings(t.name, textOf(tableName), db.collation)) return false;
        return equalStrings(t.schema, owner.isNull() ? std::string("dbo") : textOf(owner), db.collation);
    };
    struct Found { const Table* fkTable; const ForeignKey* fk; const Table* pkTable; };
    std::vector<Found> found;
    for (const auto& t : db.objects) {
        if (t->isView || t->name.empty() || t->name[0] == '#' || !names(*t, a[3], a[4])) continue;
        for (const auto& fk : t->foreignKeys) {
            const Table* pk = db.find(fk.refSchema, fk.refTable);
            if (pk && names(*pk, a[0], a[1])) found.push_back({t.get(), &fk, pk});
        }
    }
    // Each key's columns together when KEY_SEQ ties.
    std::stable_sort(found.begin(), found.end(), [&](const Found& x, const Found& y) {
        int c = compareStrings(x.fkTable->schema, y.fkTable->schema, db.collation);
        if (c == 0) c = compareStrings(x.fkTable->name, y.fkTable->name, db.collation);
        if (c == 0) c = compareStrings(x.fk->name, y.fk->name, db.collation);
        return c < 0;
    });
    for (const Found& f : found) {
        const std::string pkName = referencedKeyName(*f.pkTable, *f.fk, db.collation);
        for (size_t i = 0; i < f.fk->columns.size(); ++i) {
            auto columnName = [&](const Table& t, const std::string& n) {
                int c = t.findColumn(n, db.collation);
                return name(c >= 0 ? t.columns[size_t(c)].name : n, coll);
            };
            // sqlsim's foreign keys neither cascade nor set anything: NO ACTION (1).
            rel.rows.push_back({name(db.name, coll), name(f.pkTable->schema, coll), name(f.pkTable->name, coll),
                                columnName(*f.pkTable, f.fk->refColumns[i]), name(db.name, coll),
                                name(f.fkTable->schema, coll), name(f.fkTable->name, coll),
                                columnName(*f.fkTable, f.fk->columns[i]),
                                Value::integer(int64_t(i + 1), TypeKind::SmallInt),
                                Value::integer(1, TypeKind::SmallInt), Value::integer(1, TypeKind::SmallInt),
                                name(f.fk->name, coll),
                                pkName.empty() ? Value::null(sysname) : name(pkName, coll),
                                Value::integer(7, TypeKind::SmallInt)});
        }
    }
    // In the documented order: the referencing table, then KEY_SEQ.
    std::stable_sort(rel.rows.begin(), rel.rows.end(), [&](const Row& x, const Row& y) {
        for (size_t c : {size_t(5), size_t(6)})
            if (int d = compareStrings(x[c].asString(), y[c].asString(), db.collation); d != 0) return d < 0;
        return x[8].asInt64() < y[8].asInt64();
    });
    ex.sendResult(rel);
    ex.sendDone(0xC1, int64_t(rel.rows.size()));
}

} // namespace sqlsim
