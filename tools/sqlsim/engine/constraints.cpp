#include "executor.h"

#include "row_keys.h"
#include "server.h"
#include "session.h"
#include "../core/text.h"

#include <cstdio>
#include <unordered_set>

namespace sqlsim {

namespace {

bool references(const ForeignKey& fk, const Table& parent, CollationId c)
{
    return equalStrings(fk.refTable, parent.name, c) && equalStrings(fk.refSchema, parent.schema, c);
}

bool anyNull(const Row& r, const std::vector<int>& cols)
{
    for (int c : cols)
        if (c < 0 || r[size_t(c)].isNull()) return true;
    return false;
}

// 547 as each release words it. `reference` is the referenced side (DELETE or
// UPDATE of a parent row): the table named is then the referencing one.
// A key of several columns names no column; one column is named as the table has it.
SqlError conflict(const VirtualServer& server, const char* verb, bool reference, const ForeignKey& fk,
                  const Database& db, const Table& named, const std::vector<std::string>& columns)
{
    const char* kind = reference ? "REFERENCE" : "FOREIGN KEY";
    bool oneColumn = columns.size() == 1;
    std::string column;
    if (oneColumn) {
        int i = named.findColumn(columns.front(), db.collation);
        column = i >= 0 ? named.columns[size_t(i)].name : columns.front();
    }
    if (server.is2000()) {
        std::string text = std::string(verb) + " statement conflicted with " + (oneColumn ? "COLUMN " : "TABLE ") + kind +
                           " constraint '" + fk.name + "'. The conflict occurred in database '" + db.name + "', table '" +
                           named.name + "'" + (oneColumn ? ", column '" + column + "'" : "") + ".";
        return SqlError(547, text, 16, 1);
    }
    std::string text = std::string("The ") + verb + " statement conflicted with the " + kind + " constraint \"" + fk.name +
                       "\". The conflict occurred in database \"" + db.name + "\", table \"" + named.schema + "." +
                       named.name + "\"" + (oneColumn ? ", column '" + column + "'" : "") + ".";
    return SqlError(547, text, 16, 0);
}

// A name as SQL Server repeats it in a message: its parts without delimiters.
std::string plainName(const ast::ObjectName& n)
{
    std::string out;
    for (const auto* p : {&n.server, &n.database, &n.schema})
        if (*p) out += (*p)->text + ".";
    return out + n.object.text;
}

SqlError missingObject(int32_t number, const std::string& name)
{
    return SqlError(number, "Cannot find the object \"" + name + "\" because it does not exist or you do not have permissions.",
                    16, 1);
}

} // namespace

void Executor::sendError(const SqlError& e)
{
    SqlMessage m = e.msg;
    m.line = m_statementLine;
    m_sink.message(m, true);
}

Value Executor::constraintProperty(const Database& db, int64_t objectId, const std::string& p)
{
    auto flag = [](bool b) { return Value::integer(b ? 1 : 0); };
    for (const auto& t : db.objects) {
        if (t->primaryKeyObjectId == objectId && !t->primaryKey.empty()) {
            if (p == "isconstraint" || p == "isprimarykey") return flag(true);
            if (p == "isforeignkey" || p == "isusertable" || p == "isview" || p == "cnstisdisabled") return flag(false);
            if (p == "cnstisnottrusted" && !server().is2000()) return flag(false);
            return Value::null(SqlType::of(TypeKind::Int));
        }
        for (const auto& fk : t->foreignKeys) {
            if (fk.objectId != objectId) continue;
            if (p == "isconstraint" || p == "isforeignkey") return flag(true);
            if (p == "isprimarykey" || p == "isusertable" || p == "isview") return flag(false);
            if (p == "cnstisdisabled") return flag(fk.disabled);
            if (p == "cnstiscolumn") return flag(fk.columns.size() == 1);
            // SQL Server 2000 has no CnstIsNotTrusted: an unknown property is NULL.
            if (p == "cnstisnottrusted" && !server().is2000()) return flag(fk.notTrusted);
            return Value::null(SqlType::of(TypeKind::Int));
        }
        // Defaults, checks and UNIQUE constraints.
        bool other = false;
        for (const auto& c : t->columns) other = other || (c.defaultObjectId == objectId && c.defaultValue);
        for (const auto& ck : t->checks) other = other || ck.objectId == objectId;
        for (const auto& ix : t->indexes) other = other || (ix.isConstraint() && ix.constraintId == objectId);
        if (other) {
            if (p == "isconstraint") return flag(true);
            if (p == "isforeignkey" || p == "isprimarykey" || p == "isusertable" || p == "isview") return flag(false);
            return Value::null(SqlType::of(TypeKind::Int));
        }
    }
    return Value::null(SqlType::of(TypeKind::Int));
}

void Executor::registerForeignKey(Table& child, ForeignKey& fk)
{
    fk.objectId = server().nextObjectId();
    fk.created = now().asInt64();
    if (fk.name.empty()) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08X", uint32_t(fk.objectId) * 2654435761u);
        fk.name = "FK__" + child.name.substr(0, 16) + "__" + hex;
        fk.systemNamed = true;
    }
}

void Executor::checkForeignKey(const Database& db, const Table& child, const ForeignKey& fk, const std::vector<Row>& rows,
                               const std::vector<size_t>& which, const char* verb)
{
    // A key that references its own table finds its parents among the rows being written.
    bool self = references(fk, child, db.collation);
    const Table* parent = self ? &child : db.find(fk.refSchema, fk.refTable);
    if (!parent) return;
    auto childCols = indexes(child, fk.columns, db.collation);
    auto parentCols = indexes(*parent, fk.refColumns, db.collation);
    std::unordered_set<std::string> keys;
    for (const auto& r : self ? rows : parent->rows)
        if (!anyNull(r, parentCols)) keys.insert(keyOf(r, parentCols));
    for (size_t i : which) {
        if (anyNull(rows[i], childCols) || keys.count(keyOf(rows[i], childCols))) continue;
        throw conflict(server(), verb, false, fk, db, *parent, fk.refColumns);
    }
}

void Executor::checkAddedReferences(const Database& db, const Table& child, const ForeignKey& fk,
                                    const std::vector<Row>& added)
{
    bool self = references(fk, child, db.collation);
    const Table* parent = self ? &child : db.find(fk.refSchema, fk.refTable);
    if (!parent) return;
    auto childCols = indexes(child, fk.columns, db.collation);
    auto parentCols = indexes(*parent, fk.refColumns, db.collation);
    const auto& keys = parent->keysOf(parentCols);
    std::unordered_set<std::string> addedKeys;
    if (self)
        for (const auto& r : added)
            if (!anyNull(r, parentCols)) addedKeys.insert(keyOf(r, parentCols));
    for (const auto& r : added) {
        if (anyNull(r, childCols)) continue;
        std::string k = keyOf(r, childCols);
        if (keys.count(k) || addedKeys.count(k)) continue;
        throw conflict(server(), "INSERT", false, fk, db, *parent, fk.refColumns);
    }
}

void Executor::checkReferences(const Database& db, const Table& parent, const std::vector<Row>& oldRows,
                               const std::vector<Row>& newRows, const char* verb)
{
    if (oldRows.empty()) return;
    for (const auto& other : db.objects)
        for (const auto& fk : other->foreignKeys) {
            if (fk.disabled || !references(fk, parent, db.collation)) continue;
            auto parentCols = indexes(parent, fk.refColumns, db.collation);
            auto childCols = indexes(*other, fk.columns, db.collation);
            std::unordered_set<std::string> present, gone;
            for (const auto& r : newRows) present.insert(keyOf(r, parentCols));
            for (const auto& r : oldRows)
                if (!anyNull(r, parentCols) && !present.count(keyOf(r, parentCols))) gone.insert(keyOf(r, parentCols));
            if (gone.empty()) continue;
            const std::vector<Row>& children = other.get() == &parent ? newRows : other->rows;
            for (const auto& r : children)
                if (!anyNull(r, childCols) && gone.count(keyOf(r, childCols)))
                    throw conflict(server(), verb, true, fk, db, *other, fk.columns);
        }
}

void Executor::checkUpdatedKeys(Database& db, Table& table, const std::vector<Row>& rows, const std::vector<size_t>& changed,
                                const std::vector<int>& setColumns)
{
    checkPrimaryKey(db, table, rows, 0);
    // A key is checked only when the statement sets one of its columns.
    for (const auto& fk : table.foreignKeys) {
        if (fk.disabled) continue;
        bool touched = false;
        for (int c : indexes(table, fk.columns, db.collation))
            for (int s : setColumns) touched = touched || c == s;
        if (touched) checkForeignKey(db, table, fk, rows, changed, "UPDATE");
    }
    std::vector<Row> before;
    for (size_t i : changed) before.push_back(table.rows[i]);
    checkReferences(db, table, before, rows, "UPDATE");
}

ResolvedTable Executor::resolveTruncateTarget(const ast::ObjectName& name)
{
    auto [found, t] = lookupLocal(name, true);
    Database& db = *found;
    if (!t) {
        if (server().is2000())
            throw SqlError(4701, "Cannot truncate table '" + plainName(name) + "' because this table does not exist in database '" +
                                     db.name + "'.", 16, 1);
        throw missingObject(4701, plainName(name));
    }
    if (t->isView) throw SqlError(4708, "Could not truncate object '" + plainName(name) + "' because it is not a table.", 16, 1);
    // Any key that references the table refuses, enabled or not; from 2005 on,
    // one that references its own table does not.
    for (const auto& other : db.objects)
        for (const auto& fk : other->foreignKeys)
            if (references(fk, *t, db.collation) && (other.get() != t || server().is2000()))
                throw SqlError(4712, "Cannot truncate table '" + plainName(name) +
                                         "' because it is being referenced by a FOREIGN KEY constraint.", 16, 1);
    touch(db, *t, true);
    return {&db, t};
}

ResolvedTable Executor::resolveAlterTarget(const ast::ObjectName& name)
{
    auto [found, t] = lookupLocal(name, true);
    Database& db = *found;
    if (!t || t->isView) {
        if (server().is2000())
            throw SqlError(4902, "Cannot alter table '" + plainName(name) + "' because this table does not exist in database '" +
                                     db.name + "'.", 16, 1);
        throw missingObject(4902, plainName(name));
    }
    touch(db, *t, true);
    return {&db, t};
}

void Executor::runCheckConstraint(Database& db, Table& t, const ast::AlterTableStatement& st)
{
    uint8_t state = server().is2000() ? 1 : 0;
    std::vector<ForeignKey*> keys;
    if (st.allConstraints) {
        for (auto& fk : t.foreignKeys) keys.push_back(&fk);
    } else {
        for (const auto& n : st.names) {
            ForeignKey* found = nullptr;
            for (auto& fk : t.foreignKeys)
                if (equalStrings(fk.name, n.text, db.collation)) found = &fk;
            if (!found) {
                if (!server().is2000() && !t.primaryKeyName.empty() && equalStrings(t.primaryKeyName, n.text, db.collation))
                    sendError(SqlError(11415, "Object '" + n.text + "' cannot be disabled or enabled. This action applies only "
                                              "to foreign key and check constraints.", 16, 1));
                else
                    sendError(SqlError(4917, "Constraint '" + n.text + "' does not exist.", 16, state));
                throw SqlError(4916, "Could not enable or disable the constraint. See previous errors.", 16, state);
            }
            keys.push_back(found);
        }
    }
    if (st.action == ast::AlterTableStatement::Action::NocheckConstraint) {
        for (ForeignKey* fk : keys) {
            fk->disabled = true;
            fk->notTrusted = true;
        }
        return sendDone(0, std::nullopt);
    }
    // Re-enabling is WITH NOCHECK unless written otherwise: the rows are then
    // not looked at, and a key that was off stays untrusted.
    bool validate = st.withCheck.value_or(false);
    if (validate) {
        std::vector<size_t> all(t.rows.size());
        for (size_t i = 0; i < all.size(); ++i) all[i] = i;
        for (ForeignKey* fk : keys) checkForeignKey(db, t, *fk, t.rows, all, "ALTER TABLE");
    }
    for (ForeignKey* fk : keys) {
        if (validate) fk->notTrusted = false;
        else if (fk->disabled) fk->notTrusted = true;
        fk->disabled = false;
    }
    sendDone(0, std::nullopt);
}

} // namespace sqlsim
