#include "executor.h"

#include "row_keys.h"
#include "server.h"
#include "session.h"
#include "../core/text.h"

#include <algorithm>
#include <unordered_set>

namespace sqlsim {

bool identityInsertOn(const Session& s, const Database& db, const Table& t, CollationId serverCollation)
{
    const auto& ii = s.identityInsert;
    return ii && equalStrings(ii->database, db.name, serverCollation) && equalStrings(ii->table, t.name, db.collation) &&
           equalStrings(ii->schema, t.schema, db.collation);
}

Value Executor::nextRowversion()
{
    // A rowversion is the server's counter as eight big-endian bytes.
    std::string bytes(8, '\0');
    int64_t v = server().nextRowversion();
    for (int b = 0; b < 8; ++b) bytes[size_t(7 - b)] = char((v >> (8 * b)) & 0xFF);
    return Value::binary(bytes, TypeKind::Timestamp, 8);
}

Value Executor::columnValue(const Database& db, const Table& table, const Column& col, const Value& v)
{
    if (v.isNull()) return Value::null(col.type);
    Value in = v;
    if (col.type.isCharacter() && col.type.length >= 0) {
        std::string s = in.type.isCharacter() ? in.asString() : toSqlText(convertValue(in, SqlType::varchar(8000, col.type.collation), 0, m_session.dateFormat));
        size_t len = utf8Length(s);
        if (len > size_t(col.type.length)) {
            std::string kept = utf8Substr(s, 0, size_t(col.type.length));
            std::string rest = utf8Substr(s, size_t(col.type.length), len);
            if (rest.find_first_not_of(' ') != std::string::npos) {
                if (server().majorVersion() >= 15)
                    throw SqlError(2628, "String or binary data would be truncated in table '" + db.name + "." + table.schema +
                                             "." + table.name + "', column '" + col.name + "'. Truncated value: '" + kept + "'.",
                                   16, 1);
                throw SqlError(8152, "String or binary data would be truncated.", 16, 14);
            }
            s = kept;
        }
        in = Value::string(s, in.type.isCharacter() ? in.type.kind : TypeKind::VarChar, col.type.collation);
    } else if (col.type.isBinary() && col.type.kind != TypeKind::Timestamp && col.type.length >= 0 && in.type.isBinary() &&
               in.asString().size() > size_t(col.type.length)) {
        throw SqlError(8152, "String or binary data would be truncated.", 16, 14);
    }
    return coerce(in, col.type, m_session.dateFormat);
}

void Executor::computeColumns(const Table& table, Row& row)
{
    bool any = false;
    for (const auto& c : table.columns) any = any || c.isComputed();
    if (!any) return;
    Database& db = currentDatabase();
    Relation rel = tableRelation(db, table, table.name, false);
    for (size_t i = 0; i < table.columns.size(); ++i) {
        const Column& c = table.columns[i];
        if (!c.isComputed()) continue;
        Scope s{&rel, &row};
        row[i] = coerce(eval(*c.computed, s), c.type, m_session.dateFormat);
    }
}

void Executor::checkAddedKeys(Database& db, const Table& table, const std::vector<Row>& added)
{
    if (!table.primaryKey.empty()) {
        auto pk = indexes(table, table.primaryKey, db.collation);
        const auto& present = table.keysOf(pk);
        std::unordered_set<std::string> fresh;
        for (const Row& r : added) {
            std::string k = keyOf(r, pk);
            if (!present.count(k) && fresh.insert(std::move(k)).second) continue;
            throw duplicateKey(table, r, pk);
        }
    }
    checkAddedDefinitions(db, table, added);
    if (m_foreignKeysUnchecked) return;
    for (const auto& fk : table.foreignKeys)
        if (!fk.disabled) checkAddedReferences(db, table, fk, added);
}

SqlError Executor::duplicateKey(const Table& table, const Row& row, const std::vector<int>& pk)
{
    std::string msg = "Violation of PRIMARY KEY constraint '" + table.primaryKeyName +
                      "'. Cannot insert duplicate key in object '" + table.schema + "." + table.name + "'.";
    if (server().majorVersion() > 10 || (server().majorVersion() == 10 && server().config().version.find("R2") != std::string::npos))
        msg += " The duplicate key value is (" + keyText(row, pk) + ").";
    return SqlError(2627, msg, 14, 1);
}

void Executor::checkPrimaryKey(const Database& db, const Table& table, const std::vector<Row>& rows, size_t firstNew)
{
    if (!table.primaryKey.empty()) {
        auto pk = indexes(table, table.primaryKey, db.collation);
        std::unordered_set<std::string> seen;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (seen.insert(keyOf(rows[i], pk)).second || i < firstNew) continue;
            throw duplicateKey(table, rows[i], pk);
        }
    }
}

int64_t Executor::insertRows(Database& db, Table& table, const std::vector<int>& columns, std::vector<Row>& values,
                             bool explicitIdentity, const std::vector<std::vector<bool>>* defaults)
{
    checkWritable(db);
    int identity = table.identityColumn();
    std::vector<Row> added;
    added.reserve(values.size());
    // Identity values are given for good as each row takes one, even when the
    // statement fails later: SQL Server never gives them back.
    std::optional<int64_t>& lastIdentity = table.identityLast;
    for (size_t r = 0; r < values.size(); ++r) {
        checkCancel();
        Row row(table.columns.size());
        std::vector<bool> given(table.columns.size(), false);
        for (size_t i = 0; i < columns.size(); ++i) {
            if (defaults && (*defaults)[r][i]) continue;
            const Column& col = table.columns[size_t(columns[i])];
            if (col.isRowversion() && !values[r][i].isNull())
                throw SqlError(273, "Cannot insert an explicit value into a timestamp column. Use INSERT with a column list "
                                    "to exclude the timestamp column, or insert a DEFAULT into the timestamp column.", 16, 1);
            row[size_t(columns[i])] = columnValue(db, table, col, values[r][i]);
            given[size_t(columns[i])] = true;
        }
        for (size_t c = 0; c < table.columns.size(); ++c) {
            const Column& col = table.columns[c];
            if (int(c) == identity) {
                if (explicitIdentity && given[c]) {
                    if (row[c].isNull())
                        throw SqlError(515, "Cannot insert the value NULL into column '" + col.name + "', table '" + db.name +
                                                "." + table.schema + "." + table.name + "'; column does not allow nulls. INSERT fails.",
                                       16, 2);
                    int64_t v = convertValue(row[c], SqlType::of(TypeKind::BigInt)).asInt64();
                    if (!lastIdentity || (col.increment > 0 ? v > *lastIdentity : v < *lastIdentity)) lastIdentity = v;
                } else {
                    int64_t next = table.nextIdentity(lastIdentity);
                    lastIdentity = next;
                    row[c] = coerce(Value::integer(next, TypeKind::BigInt), col.type);
                }
                continue;
            }
            if (col.isRowversion()) {
                row[c] = nextRowversion();
                continue;
            }
            if (given[c] || col.isComputed()) continue;
            if (col.defaultValue) {
                Scope empty;
                row[c] = columnValue(db, table, col, eval(*col.defaultValue, empty));
            } else {
                row[c] = Value::null(col.type);
            }
        }
        // Each given row goes once it is taken, so a large insert holds its rows once.
        Row().swap(values[r]);
        computeColumns(table, row);
        for (size_t c = 0; c < table.columns.size(); ++c)
            if (row[c].isNull() && !table.columns[c].nullable)
                throw SqlError(515, "Cannot insert the value NULL into column '" + table.columns[c].name + "', table '" +
                                        db.name + "." + table.schema + "." + table.name +
                                        "'; column does not allow nulls. INSERT fails.", 16, 2);
        added.push_back(std::move(row));
    }
    if (lastIdentity) table.identityReseed.reset();
    checkAddedKeys(db, table, added);
    if (identity >= 0 && !added.empty()) m_session.lastIdentity = m_scopeIdentity = table.identityLast;
    int64_t n = int64_t(added.size());
    undo().appended(table);
    table.rows.insert(table.rows.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    return n;
}

void Executor::runInsert(const ast::InsertStatement& st)
{
    if (st.bulk) return runInsertBulk(st);
    ResolvedTable rt = resolveTable(st.table, true);
    Database& db = *rt.database;
    Table& t = *rt.table;
    bool identityOn = identityInsertOn(m_session, db, t, server().config().collation);
    int identity = t.identityColumn();

    std::vector<int> columns;
    if (!st.columns.empty()) {
        for (const auto& c : st.columns) {
            int i = t.findColumn(c.text, db.collation);
            if (i < 0) throw errors::invalidColumn(c.text);
            for (int prev : columns)
                if (prev == i)
                    throw SqlError(264, "The column name '" + c.text + "' is specified more than once in the SET clause or "
                                        "column list of an INSERT. A column cannot be assigned more than one value in the "
                                        "same clause. Modify the clause to make sure that a column is updated only once. If "
                                        "this clause updates columns to a view, make sure that the column is updated only once.",
                                   16, 1);
            if (t.columns[size_t(i)].isComputed())
                throw SqlError(271, "The column \"" + t.columns[size_t(i)].name +
                                        "\" cannot be modified because it is either a computed column or is the result of a "
                                        "UNION operator.", 16, 1);
            if (i == identity && !identityOn)
                throw SqlError(544, "Cannot insert explicit value for identity column in table '" + t.name +
                                        "' when IDENTITY_INSERT is set to OFF.", 16, 1);
            columns.push_back(i);
        }
        if (identityOn && identity >= 0 && std::find(columns.begin(), columns.end(), identity) == columns.end())
            throw SqlError(545, "Explicit value must be specified for identity column in table '" + t.name +
                                    "' either when IDENTITY_INSERT is set to ON or when a replication user is inserting into "
                                    "a NOT FOR REPLICATION identity column.", 16, 1);
    } else if (st.source != ast::InsertStatement::Source::DefaultValues) {
        for (size_t i = 0; i < t.columns.size(); ++i)
            if (!t.columns[i].isComputed() && int(i) != identity) columns.push_back(int(i));
    }

    auto checkCount = [&](size_t supplied, bool fromValues) {
        if (st.columns.empty()) {
            if (supplied == columns.size() && !identityOn) return;
            if (identity >= 0 && (identityOn || supplied == columns.size() + 1))
                throw SqlError(8101, "An explicit value for the identity column in table '" + t.name +
                                         "' can only be specified when a column list is used and IDENTITY_INSERT is ON.", 16, 1);
            throw SqlError(213, "Column name or number of supplied values does not match table definition.", 16, 1);
        }
        if (supplied == columns.size()) return;
        if (fromValues) {
            if (supplied < columns.size())
                throw SqlError(109, "There are more columns in the INSERT statement than values specified in the VALUES "
                                    "clause. The number of values in the VALUES clause must match the number of columns "
                                    "specified in the INSERT statement.", 15, 1);
            throw SqlError(110, "There are fewer columns in the INSERT statement than values specified in the VALUES clause. "
                                "The number of values in the VALUES clause must match the number of columns specified in "
                                "the INSERT statement.", 15, 1);
        }
        if (supplied < columns.size())
            throw SqlError(120, "The select list for the INSERT statement contains fewer items than the insert list. The "
                                "number of SELECT values must match the number of INSERT columns.", 15, 1);
        throw SqlError(121, "The select list for the INSERT statement contains more items than the insert list. The "
                            "number of SELECT values must match the number of INSERT columns.", 15, 1);
    };

    std::vector<Row> values;
    std::vector<std::vector<bool>> defaults;
    bool anyDefault = false;
    using S = ast::InsertStatement::Source;
    if (st.source == S::Values) {
        for (const auto& exprs : st.rows) {
            checkCount(exprs.size(), true);
            Row r;
            std::vector<bool> d;
            Scope empty;
            for (const auto& e : exprs) {
                d.push_back(e == nullptr);
                anyDefault = anyDefault || e == nullptr;
                r.push_back(e ? eval(*e, empty) : Value());
            }
            values.push_back(std::move(r));
            defaults.push_back(std::move(d));
        }
    } else if (st.source == S::Select) {
        // Rows read in place are taken one at a time, so the source is never held twice.
        const int64_t limit = rowLimit(nullptr);
        RowStream taken{[](const std::vector<RelColumn>&) {},
                        [&](Row&& r) {
                            values.push_back(std::move(r));
                            return int64_t(values.size()) < limit;
                        }};
        Relation rel = runSelect(*st.select, nullptr, false, &taken);
        checkCount(rel.columns.size(), false);
        if (values.empty()) values = std::move(rel.rows);
        if (int64_t(values.size()) > limit) values.resize(size_t(limit));
    } else if (st.source == S::DefaultValues) {
        values.emplace_back();
    } else {
        throw SqlError(102, "Incorrect syntax near 'EXEC'.", 15, 1);
    }
    int64_t n = insertRows(db, t, columns, values, identityOn, anyDefault ? &defaults : nullptr);
    sendDone(0xC3, n);
}

void Executor::runSelectInto(const ast::SelectStmt& sel)
{
    const ast::ObjectName& into = *sel.into;
    if (into.server)
        throw SqlError(117, "The object name '" + writtenName(into) +
                                "' contains more than the maximum number of prefixes. The maximum is 2.", 15, 1);
    Database* target;
    if (isTempName(into)) {
        target = server().findDatabase("tempdb");
    } else if (into.database && !into.database->text.empty()) {
        target = server().findDatabase(into.database->text);
        if (!target) throw SqlError(2702, "Database '" + into.database->text + "' does not exist.", 16, 1);
    } else {
        target = &currentDatabase();
    }
    checkWritable(*target);
    std::string schema = schemaOf(into);
    checkOwner(*target, schema);
    if (target->find(schema, storedName(into)))
        throw SqlError(2714, "There is already an object named '" + into.object.text + "' in the database.", 16, 6);

    Relation rel = runSelect(sel, nullptr);
    if (int64_t(rel.rows.size()) > rowLimit(nullptr)) rel.rows.resize(size_t(rowLimit(nullptr)));
    auto table = std::make_unique<Table>();
    table->objectId = server().nextObjectId();
    table->schema = schema;
    table->name = storedName(into);
    bool identityTaken = false;
    for (const auto& rc : rel.columns) {
        if (rc.name.empty())
            throw SqlError(1038, "An object or column name is missing or empty. For SELECT INTO statements, verify each "
                                 "column has a name. For other statements, look for empty alias names. Aliases defined as "
                                 "\"\" or [] are not allowed. Change the alias to a valid name.", 15, 5);
        if (table->findColumn(rc.name, target->collation) >= 0)
            throw SqlError(2705, "Column names in each table must be unique. Column name '" + rc.name + "' in table '" +
                                     table->name + "' is specified more than once.", 16, 3);
        Column c;
        c.name = rc.name;
        c.type = rc.type;
        c.nullable = rc.nullable;
        if (rc.identity && rel.baseTable && !identityTaken) {
            int src = rel.baseTable->findColumn(rc.name, rel.nameCollation);
            c.identity = true;
            c.nullable = false;
            if (src >= 0) {
                c.seed = rel.baseTable->columns[size_t(src)].seed;
                c.increment = rel.baseTable->columns[size_t(src)].increment;
            }
            identityTaken = true;
        }
        if (c.isRowversion()) c.nullable = false;
        table->columns.push_back(c);
    }
    int identity = table->identityColumn();
    for (auto& r : rel.rows) {
        for (size_t i = 0; i < r.size(); ++i) {
            const Column& c = table->columns[i];
            if (c.isRowversion()) {
                r[i] = nextRowversion();
            } else {
                r[i] = coerce(r[i], c.type, m_session.dateFormat);
            }
        }
        if (identity >= 0 && !r[size_t(identity)].isNull()) {
            int64_t v = convertValue(r[size_t(identity)], SqlType::of(TypeKind::BigInt)).asInt64();
            if (!table->identityLast || v > *table->identityLast) table->identityLast = v;
        }
    }
    int64_t n = int64_t(rel.rows.size());
    table->rows = std::move(rel.rows);
    Table* created = table.get();
    target->add(std::move(table));
    undo().created(*target, created);
    touch(*target, *created, true);
    if (isTempName(into)) madeTempTable(*created);
    sendDone(0xC1, n);
}

void Executor::runUpdate(const ast::UpdateStatement& st)
{
    // SQL Server 2000 keeps sysdatabases as a table that sa may update once
    // 'allow updates' is on.
    if (equalStrings(st.table.object.text, "sysdatabases", currentCollation()) && !st.table.server) {
        bool master = st.table.database ? equalStrings(st.table.database->text, "master", server().config().collation)
                                        : equalStrings(currentDatabase().name, "master", server().config().collation);
        if (!server().is2000() || !master) {
            if (!server().is2000())
                throw SqlError(259, "Ad hoc updates to system catalogs are not allowed.", 16, 1);
        } else {
            if (server().configOptions()["allow updates"].second != 1)
                throw SqlError(259, "Ad hoc updates to system catalogs are not enabled. The system administrator must "
                                    "reconfigure SQL Server to allow this.", 16, 1);
            Database& masterDb = *server().findDatabase("master");
            Relation rel = *systemView(masterDb, "dbo", "sysdatabases");
            int64_t n = 0;
            for (const auto& r : rel.rows) {
                Scope s{&rel, &r};
                if (st.where && !evalPredicate(*st.where, s).value_or(false)) continue;
                Database* db = server().findDatabase(r[0].asString());
                for (const auto& a : st.sets) {
                    if (!a.value || a.column.empty()) continue;
                    if (!equalStrings(a.column.back().text, "status", masterDb.collation))
                        throw SqlError(259, "Ad hoc updates to system catalogs are not allowed.", 16, 1);
                    Value v = eval(*a.value, s);
                    if (db && !v.isNull()) db->status = int32_t(convertValue(v, SqlType::of(TypeKind::Int)).asInt64());
                }
                ++n;
            }
            return sendDone(0xC5, n);
        }
    }

    if (!st.from.empty()) throw errors::notSupported("UPDATE with a FROM clause");
    ResolvedTable rt = resolveTable(st.table, true);
    Database& db = *rt.database;
    Table& t = *rt.table;
    Relation rel = tableRelation(db, t, st.table.object.text, false);
    struct Set { int column; const ast::Expr* value; };
    std::vector<Set> sets;
    for (const auto& a : st.sets) {
        if (a.variable) continue;
        int i = t.findColumn(a.column.back().text, db.collation);
        if (i < 0) throw errors::invalidColumn(a.column.back().text);
        const Column& c = t.columns[size_t(i)];
        if (c.identity) throw SqlError(8102, "Cannot update identity column '" + c.name + "'.", 16, 1);
        if (c.isComputed())
            throw SqlError(271, "The column \"" + c.name + "\" cannot be modified because it is either a computed column or "
                                "is the result of a UNION operator.", 16, 1);
        if (c.isRowversion()) throw SqlError(272, "Cannot update a timestamp column.", 16, 1);
        sets.push_back({i, a.value.get()});
    }
    Scope names{&rel};
    if (st.where) bindColumns(*st.where, names);
    for (const auto& a : st.sets)
        if (a.value) bindColumns(*a.value, names);
    std::vector<Row> rows = t.rows;
    std::vector<size_t> changed;
    int64_t n = 0;
    bool hasRowversion = false;
    for (const auto& c : t.columns) hasRowversion = hasRowversion || c.isRowversion();
    const int64_t limit = rowLimit(st.top.get());
    for (size_t r = 0; r < rows.size() && n < limit; ++r) {
        checkCancel();
        const Row& old = t.rows[r];
        Scope s{&rel, &old};
        if (st.where && !evalPredicate(*st.where, s).value_or(false)) continue;
        Row updated = old;
        for (const auto& set : sets) {
            const Column& c = t.columns[size_t(set.column)];
            Value v;
            if (set.value) v = eval(*set.value, s);
            else if (c.defaultValue) {
                Scope empty;
                v = eval(*c.defaultValue, empty);
            }
            updated[size_t(set.column)] = columnValue(db, t, c, v);
            if (updated[size_t(set.column)].isNull() && !c.nullable)
                throw SqlError(515, "Cannot insert the value NULL into column '" + c.name + "', table '" + db.name + "." +
                                        t.schema + "." + t.name + "'; column does not allow nulls. UPDATE fails.", 16, 2);
        }
        for (const auto& a : st.sets)
            if (a.variable) {
                Value& var = declaredVariable(*a.variable);
                var = coerce(eval(*a.value, s), var.type, m_session.dateFormat);
            }
        computeColumns(t, updated);
        if (hasRowversion)
            for (size_t c = 0; c < t.columns.size(); ++c)
                if (t.columns[c].isRowversion()) updated[c] = nextRowversion();
        rows[r] = std::move(updated);
        changed.push_back(r);
        ++n;
    }
    if (n > 0) {
        std::vector<int> setColumns;
        for (const auto& set : sets) setColumns.push_back(set.column);
        checkUpdatedKeys(db, t, rows, changed, setColumns);
    }
    std::swap(t.rows, rows);
    t.rowsReplaced();
    undo().replacedRows(t, std::move(rows));
    sendDone(0xC5, n);
}

void Executor::runDelete(const ast::DeleteStatement& st)
{
    if (!st.from.empty()) throw errors::notSupported("DELETE with a second FROM clause");
    ResolvedTable rt = resolveTable(st.table, true);
    Database& db = *rt.database;
    Table& t = *rt.table;
    Relation rel = tableRelation(db, t, st.table.object.text, false);
    if (st.where) {
        Scope names{&rel};
        bindColumns(*st.where, names);
    }
    std::vector<Row> kept, removed;
    const int64_t limit = rowLimit(st.top.get());
    for (const auto& r : t.rows) {
        checkCancel();
        Scope s{&rel, &r};
        if (int64_t(removed.size()) < limit && (!st.where || evalPredicate(*st.where, s).value_or(false)))
            removed.push_back(r);
        else kept.push_back(r);
    }
    // Rows that other tables still reference cannot go.
    checkReferences(db, t, removed, kept, "DELETE");
    std::swap(t.rows, kept);
    t.rowsReplaced();
    undo().replacedRows(t, std::move(kept));
    sendDone(0xC4, int64_t(removed.size()));
}

int64_t Executor::rowLimit(const ast::Expr* top)
{
    int64_t limit = m_session.rowcountLimit > 0 ? m_session.rowcountLimit : INT64_MAX;
    if (top) {
        Scope empty;
        Value n = eval(*top, empty);
        if (n.isNull()) throw SqlError(1060, "The number of rows in the TOP clause must be an integer.", 16, 1);
        limit = std::min(limit, std::max<int64_t>(0, convertValue(n, SqlType::of(TypeKind::BigInt)).asInt64()));
    }
    return limit;
}

void Executor::runTruncate(const ast::TruncateStatement& st)
{
    ResolvedTable rt = resolveTruncateTarget(st.table);
    Table& t = *rt.table;
    undo().truncated(t, std::move(t.rows));
    t.rows.clear();
    t.rowsReplaced();
    t.identityLast.reset();
    t.identityReseed.reset();
    sendDone(0, std::nullopt);
}

} // namespace sqlsim
