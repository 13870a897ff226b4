// What a table's definition holds beside its columns and keys: defaults,
// UNIQUE and CHECK constraints and indexes, as CREATE TABLE and CREATE INDEX
// make them and as inserts must keep them.

#include "executor.h"

#include "row_keys.h"
#include "server.h"
#include "session.h"
#include "../core/text.h"

#include <cstdio>
#include <unordered_set>
#include <variant>

namespace sqlsim {

namespace {

std::string shortName(const std::string& s, size_t n) { return utf8Substr(s, 0, n); }

} // namespace

void Executor::setDefault(Table& t, Column& c, const std::string& name, const ast::ExprPtr& value, const std::string& text)
{
    c.defaultValue = value;
    c.defaultText = text;
    c.defaultObjectId = server().nextObjectId();
    c.defaultName = name.empty() ? "DF__" + shortName(t.name, 9) + "__" + shortName(c.name, 5) + "__" + madeUpSuffix(c.defaultObjectId)
                                 : name;
}

void Executor::addUnique(Table& t, const std::string& name, const std::vector<ast::Ident>& columns, std::optional<bool> clustered)
{
    Index ix;
    ix.constraintId = server().nextObjectId();
    ix.name = name.empty() ? "UQ__" + shortName(t.name, 9) + "__" + madeUpSuffix(ix.constraintId) : name;
    ix.unique = true;
    ix.clustered = clustered.value_or(false);
    for (const auto& c : columns) ix.keys.push_back({c.text, c.descending});
    t.indexes.push_back(std::move(ix));
}

void Executor::addCheck(Table& t, const std::string& name, const ast::ExprPtr& expr, const std::string& text,
                        const std::string& column)
{
    CheckConstraint ck;
    ck.objectId = server().nextObjectId();
    ck.name = name.empty() ? "CK__" + shortName(t.name, 9) + "__" + (column.empty() ? std::string() : shortName(column, 5) + "__") +
                                 madeUpSuffix(ck.objectId)
                           : name;
    ck.expr = expr;
    ck.text = text;
    ck.column = column;
    t.checks.push_back(std::move(ck));
}

void Executor::runCreateIndex(const ast::CreateIndexStatement& st)
{
    ResolvedTable rt = resolveTable(st.table, true);
    Database& db = *rt.database;
    Table& t = *rt.table;
    if (t.isView) throw SqlError(1939, "Cannot create index on view '" + t.name + "' because the view is not schema bound.", 16, 1);
    for (const auto& e : t.indexIds()) {
        const std::string& existing = e.index ? e.index->name : t.primaryKeyName;
        if (equalStrings(existing, st.name, db.collation))
            throw SqlError(1913, server().is2000()
                                     ? "There is already an index on table '" + t.name + "' named '" + st.name + "'."
                                     : "The operation failed because an index or statistics with name '" + st.name +
                                           "' already exists on table '" + t.schema + "." + t.name + "'.",
                           16, 1);
        if (st.clustered && e.indexId == 1)
            throw SqlError(1902, "Cannot create more than one clustered index on table '" + t.schema + "." + t.name +
                                     "'. Drop the existing clustered index '" + existing + "' before creating another.",
                           16, 3);
    }
    Index ix;
    ix.name = st.name;
    ix.unique = st.unique;
    ix.clustered = st.clustered;
    for (const auto& c : st.columns) {
        int i = t.findColumn(c.text, db.collation);
        if (i < 0) throw SqlError(1911, "Column name '" + c.text + "' does not exist in the target table or view.", 16, 1);
        ix.keys.push_back({t.columns[size_t(i)].name, c.descending});
    }
    for (const auto& c : st.included) {
        int i = t.findColumn(c.text, db.collation);
        if (i < 0) throw SqlError(1911, "Column name '" + c.text + "' does not exist in the target table or view.", 16, 1);
        ix.included.push_back(t.columns[size_t(i)].name);
    }
    if (ix.unique) {
        std::vector<std::string> names;
        for (const auto& k : ix.keys) names.push_back(k.column);
        auto cols = indexes(t, names, db.collation);
        std::unordered_set<std::string> seen;
        for (const Row& r : t.rows)
            if (!seen.insert(keyOf(r, cols)).second) {
                if (server().is2000())
                    throw SqlError(1505, "CREATE UNIQUE INDEX terminated because a duplicate key was found for index ID " +
                                             std::to_string(t.indexIds().size() + 1) + ". Most significant primary key is '" +
                                             keyText(r, cols) + "'.", 16, 1);
                std::string msg = "The CREATE UNIQUE INDEX statement terminated because a duplicate key was found for the object name '" +
                                  t.schema + "." + t.name + "' and the index name '" + ix.name + "'.";
                if (server().majorVersion() > 10) msg += " The duplicate key value is (" + keyText(r, cols) + ").";
                throw SqlError(1505, msg, 16, 1);
            }
    }
    undo().altered(t);
    t.indexes.push_back(std::move(ix));
    sendDone(0, std::nullopt);
}

// Rows about to be added to a table against its UNIQUE constraints, unique
// indexes and CHECK constraints.
void Executor::checkAddedDefinitions(Database& db, const Table& table, const std::vector<Row>& added)
{
    for (const auto& ix : table.indexes) {
        if (!ix.unique) continue;
        std::vector<std::string> names;
        for (const auto& k : ix.keys) names.push_back(k.column);
        auto cols = indexes(table, names, db.collation);
        const auto& present = table.keysOf(cols);
        std::unordered_set<std::string> fresh;
        for (const Row& r : added) {
            std::string k = keyOf(r, cols);
            if (!present.count(k) && fresh.insert(std::move(k)).second) continue;
            bool withValue = server().majorVersion() > 10 ||
                             (server().majorVersion() == 10 && server().config().version.find("R2") != std::string::npos);
            std::string value = withValue ? " The duplicate key value is (" + keyText(r, cols) + ")." : "";
            if (ix.isConstraint())
                throw SqlError(2627, "Violation of UNIQUE KEY constraint '" + ix.name + "'. Cannot insert duplicate key in object '" +
                                         table.schema + "." + table.name + "'." + value, 14, 1);
            throw SqlError(2601, "Cannot insert duplicate key row in object '" + table.schema + "." + table.name +
                                     "' with unique index '" + ix.name + "'." + value, 14, 1);
        }
    }
    if (table.checks.empty() || m_foreignKeysUnchecked) return;
    Relation rel = tableRelation(db, table, table.name, false);
    for (const Row& r : added)
        for (const auto& ck : table.checks) {
            Scope s{&rel, &r};
            // Only a check that is false refuses the row; one that is unknown (NULL) lets it in.
            if (evalPredicate(*ck.expr, s).value_or(true)) continue;
            std::string col = ck.column.empty() ? "" : ", column '" + ck.column + "'";
            if (server().is2000())
                throw SqlError(547, std::string("INSERT statement conflicted with ") + (ck.column.empty() ? "TABLE" : "COLUMN") +
                                        " CHECK constraint '" + ck.name + "'. The conflict occurred in database '" + db.name +
                                        "', table '" + table.name + "'" + col + ".", 16, 1);
            throw SqlError(547, "The INSERT statement conflicted with the CHECK constraint \"" + ck.name +
                                    "\". The conflict occurred in database \"" + db.name + "\", table \"" + table.schema + "." +
                                    table.name + "\"" + col + ".", 16, 0);
        }
}

// INDEXPROPERTY and INDEXKEY_PROPERTY: NULL for an index or key the table lacks.
Value Executor::indexProperty(int64_t objectId, const std::variant<int64_t, std::string>& index, const std::string& property,
                              std::optional<int64_t> key)
{
    Value none = Value::null(SqlType::of(TypeKind::Int));
    const Table* t = currentDatabase().findById(objectId);
    if (!t || t->isView) return none;
    const Table::IndexEntry* entry = nullptr;
    auto entries = t->indexIds();
    for (const auto& e : entries) {
        bool match = index.index() == 0 ? e.indexId == std::get<int64_t>(index)
                                        : equalStrings(e.index ? e.index->name : t->primaryKeyName, std::get<std::string>(index),
                                                       currentDatabase().collation);
        if (match) entry = &e;
    }
    if (!entry) return none;
    std::string p = asciiLower(property);
    if (key) {
        size_t n = entry->index ? entry->index->keys.size() : t->primaryKey.size();
        if (*key < 1 || size_t(*key) > n) return none;
        size_t k = size_t(*key - 1);
        if (p == "isdescending")
            return Value::integer(entry->index ? entry->index->keys[k].descending : t->primaryKeyDescending.size() > k && t->primaryKeyDescending[k]);
        if (p == "columnid") {
            const std::string& c = entry->index ? entry->index->keys[k].column : t->primaryKey[k];
            return Value::integer(t->findColumn(c, currentDatabase().collation) + 1);
        }
        return none;
    }
    if (p == "isunique") return Value::integer(entry->index ? entry->index->unique : 1);
    if (p == "isclustered") return Value::integer(entry->indexId == 1);
    if (p == "isstatistics" || p == "isautostatistics" || p == "ishypothetical") return Value::integer(0);
    return none;
}

} // namespace sqlsim
