#include "executor.h"

#include "server.h"
#include "session.h"
#include "../core/text.h"

#include <cstdio>

namespace sqlsim {

namespace {

bool isSystemDatabase(const std::string& name)
{
    for (const char* s : {"master", "model", "msdb", "tempdb"})
        if (iequalsAscii(name, s)) return true;
    return false;
}

} // namespace

void Executor::runCreateTable(const ast::CreateTableStatement& st)
{
    Database& db = databaseFor(st.table, true);
    std::string schema = schemaOf(st.table);
    checkOwner(db, schema);
    if (db.find(schema, storedName(st.table)))
        throw SqlError(2714, "There is already an object named '" + st.table.object.text + "' in the database.", 16, 6);
    auto t = std::make_unique<Table>();
    t->objectId = server().nextObjectId();
    t->schema = schema;
    t->name = storedName(st.table);
    auto addForeignKey = [&](const std::string& name, const std::vector<std::string>& cols, const ast::ObjectName& ref,
                             const std::vector<ast::Ident>& refCols) {
        std::string refSchema = schemaOf(ref);
        Table* parent = equalStrings(ref.object.text, t->name, db.collation) ? t.get() : db.find(refSchema, ref.object.text);
        std::string fkName = name.empty() ? "FK__" + t->name.substr(0, 16) + "__" + madeUpSuffix(t->objectId + int32_t(t->foreignKeys.size())) : name;
        if (!parent) throw SqlError(1767, "Foreign key '" + fkName + "' references invalid table '" + writtenName(ref) + "'.", 16, 0);
        ForeignKey fk;
        fk.name = fkName;
        fk.columns = cols;
        fk.refSchema = parent->schema;
        fk.refTable = parent->name;
        for (const auto& c : refCols) fk.refColumns.push_back(c.text);
        if (fk.refColumns.empty()) fk.refColumns = parent->primaryKey;
        fk.systemNamed = name.empty();
        registerForeignKey(*t, fk);
        t->foreignKeys.push_back(fk);
    };
    auto setPrimaryKey = [&](const std::string& name, const std::vector<std::string>& cols, std::optional<bool> clustered,
                             const std::vector<bool>& descending) {
        if (!t->primaryKey.empty())
            throw SqlError(8110, "Cannot add multiple PRIMARY KEY constraints to table '" + t->name + "'.", 16, 0);
        t->primaryKey = cols;
        t->primaryKeyDescending = descending;
        t->primaryKeyDescending.resize(cols.size(), false);
        t->primaryKeyClustered = clustered.value_or(true);
        t->primaryKeyName = name.empty() ? "PK__" + t->name.substr(0, 16) + "__" + madeUpSuffix(t->objectId) : name;
        t->primaryKeyObjectId = server().nextObjectId();
        for (const auto& c : cols) {
            int i = t->findColumn(c, db.collation);
            if (i < 0) throw SqlError(1911, "Column name '" + c + "' does not exist in the target table or view.", 16, 1);
            t->columns[size_t(i)].nullable = false;
        }
    };

    int ordinal = 0;
    for (const auto& cd : st.columns) {
        ++ordinal;
        if (t->findColumn(cd.name.text, db.collation) >= 0)
            throw SqlError(2705, "Column names in each table must be unique. Column name '" + cd.name.text + "' in table '" +
                                     t->name + "' is specified more than once.", 16, 3);
        Column c;
        c.name = cd.name.text;
        if (cd.computed) {
            Relation rel = tableRelation(db, *t, t->name, false);
            Scope s{&rel};
            ExprType et = typeOf(*cd.computed, s);
            c.type = et.type;
            c.computed = cd.computed;
            c.computedText = cd.computedText;
            c.persisted = cd.persisted;
            c.nullable = !cd.persisted || cd.nullable.value_or(true);
        } else {
            c.type = *cd.type;
            if (cd.typeIsRowversion || c.type.kind == TypeKind::Timestamp) {
                c.type = SqlType::of(TypeKind::Timestamp);
                for (const auto& other : t->columns)
                    if (other.isRowversion())
                        throw SqlError(2738, "A table can only have one timestamp column. Because table '" + t->name +
                                                 "' already has one, the column '" + c.name + "' cannot be added.", 16, 2);
            }
            if (!cd.collation.empty()) {
                auto coll = findCollation(cd.collation);
                if (!coll) throw SqlError(448, "Invalid collation '" + cd.collation + "'.", 16, 1);
                c.type.collation = *coll;
            } else if (c.type.isCharacter()) {
                c.type.collation = db.collation;
            }
            c.nullable = cd.nullable.value_or(!cd.identity && !cd.primaryKey && !c.isRowversion());
        }
        if (cd.identity) {
            bool intType = c.type.isInteger() && c.type.kind != TypeKind::Bit;
            if (!(intType || (c.type.kind == TypeKind::Decimal && c.type.scale == 0)) || cd.nullable.value_or(false))
                throw SqlError(2749, "Identity column '" + c.name + "' must be of data type int, bigint, smallint, tinyint, "
                                     "or decimal or numeric with a scale of 0, and constrained to be nonnullable.", 16, 2);
            if (t->identityColumn() >= 0)
                throw SqlError(2744, "Multiple identity columns specified for table '" + t->name +
                                         "'. Only one identity column per table is allowed.", 16, 2);
            c.identity = true;
            c.seed = cd.identitySeed;
            c.increment = cd.identityIncrement;
            c.nullable = false;
        }
        if (cd.defaultValue) setDefault(*t, c, cd.defaultName, cd.defaultValue, cd.defaultText);
        t->columns.push_back(c);
        if (cd.primaryKey) setPrimaryKey(cd.primaryKeyName, {c.name}, cd.primaryKeyClustered, {false});
        if (cd.unique) addUnique(*t, cd.uniqueName, {ast::Ident{c.name, true}}, cd.uniqueClustered);
        if (cd.references) addForeignKey(cd.referencesName, {c.name}, *cd.references, cd.referencesColumns);
    }
    for (const auto& tc : st.constraints) {
        std::vector<std::string> cols;
        for (const auto& c : tc.columns) cols.push_back(c.text);
        using K = ast::TableConstraint::Kind;
        for (const auto& c : cols)
            if (t->findColumn(c, db.collation) < 0)
                throw SqlError(1911, "Column name '" + c + "' does not exist in the target table or view.", 16, 1);
        if (tc.kind == K::PrimaryKey) {
            std::vector<bool> descending;
            for (const auto& c : tc.columns) descending.push_back(c.descending);
            setPrimaryKey(tc.name, cols, tc.clustered, descending);
        } else if (tc.kind == K::ForeignKey) {
            addForeignKey(tc.name, cols, tc.references, tc.referencesColumns);
        } else if (tc.kind == K::Unique) {
            addUnique(*t, tc.name, tc.columns, tc.clustered);
        } else if (tc.kind == K::Check) {
            addCheck(*t, tc.name, tc.expr, tc.text, cols.empty() ? std::string() : cols[0]);
        } else if (tc.kind == K::Default && !cols.empty()) {
            int i = t->findColumn(cols[0], db.collation);
            if (i >= 0) setDefault(*t, t->columns[size_t(i)], tc.name, tc.expr, tc.text);
        }
    }
    // A clustered UNIQUE constraint leaves the primary key nonclustered, unless it asked to be clustered itself.
    if (!t->primaryKey.empty())
        for (const auto& ix : t->indexes)
            if (ix.clustered) {
                if (t->primaryKeyClustered && st.constraints.size() + st.columns.size() > 0) {
                    bool explicitPk = false;
                    for (const auto& tc : st.constraints)
                        if (tc.kind == ast::TableConstraint::Kind::PrimaryKey && tc.clustered.value_or(false)) explicitPk = true;
                    for (const auto& cd : st.columns)
                        if (cd.primaryKey && cd.primaryKeyClustered.value_or(false)) explicitPk = true;
                    if (explicitPk)
                        throw SqlError(8112, "Cannot add more than one clustered index for constraints on table '" + t->name + "'.", 16, 0);
                }
                t->primaryKeyClustered = false;
            }
    Table* created = t.get();
    db.add(std::move(t));
    undo().created(db, created);
    touch(db, *created, true);
    if (isTempName(st.table)) madeTempTable(*created);
    sendDone(0, std::nullopt);
}

void Executor::runCreateView(const ast::CreateViewStatement& st)
{
    if (!m_firstStatement) throw SqlError(111, "'CREATE VIEW' must be the first statement in a query batch.", 15, 1);
    Database& db = databaseFor(st.view, true);
    std::string schema = schemaOf(st.view);
    checkOwner(db, schema);
    if (db.find(schema, st.view.object.text))
        throw SqlError(2714, "There is already an object named '" + st.view.object.text + "' in the database.", 16, 3);
    runSelect(*st.select, nullptr, true);  // every name must bind now
    auto t = std::make_unique<Table>();
    t->objectId = server().nextObjectId();
    t->schema = schema;
    t->name = st.view.object.text;
    t->isView = true;
    t->viewSelect = st.select;
    t->viewDefinition = st.definition;
    Table* created = t.get();
    db.add(std::move(t));
    undo().created(db, created);
    touch(db, *created, true);
    sendDone(0, std::nullopt);
}

void Executor::runCreateDatabase(const ast::CreateDatabaseStatement& st)
{
    if (m_session.tranCount > 0)
        throw SqlError(226, "CREATE DATABASE statement not allowed within multi-statement transaction.", 16, 5);
    if (server().findDatabase(st.database.text)) {
        if (server().is2000()) throw SqlError(1801, "Database '" + st.database.text + "' already exists.", 16, 3);
        throw SqlError(1801, "Database '" + st.database.text + "' already exists. Choose a different database name.", 16, 3);
    }
    CollationId c = server().config().collation;
    if (!st.collation.empty()) {
        auto found = findCollation(st.collation);
        if (!found) throw SqlError(448, "Invalid collation '" + st.collation + "'.", 16, 1);
        c = *found;
    }
    Database& db = server().createDatabase(st.database.text, c);
    db.created = now().asInt64();
    sendDone(0, std::nullopt);
}

void Executor::runDrop(const ast::DropStatement& st)
{
    for (const auto& name : st.names) {
        if (st.kind == ast::StmtKind::DropDatabase) {
            if (m_session.tranCount > 0)
                throw SqlError(226, "DROP DATABASE statement not allowed within multi-statement transaction.", 16, 1);
            const std::string& dbName = name.object.text;
            Database* db = server().findDatabase(dbName);
            if (!db) {
                if (st.ifExists) continue;
                if (server().is2000())
                    throw SqlError(3701, "Cannot drop the database '" + dbName + "', because it does not exist in the system catalog.", 11, 1);
                throw SqlError(3701, "Cannot drop the database '" + dbName + "', because it does not exist or you do not have permission.", 11, 1);
            }
            if (isSystemDatabase(db->name))
                throw SqlError(3708, "Cannot drop the database '" + db->name + "' because it is a system database.", 16, 1);
            if (server().databaseInUse(*db, nullptr)) {
                if (server().is2000())
                    throw SqlError(3702, "Cannot drop the database '" + db->name + "' because it is currently in use.", 16, 4);
                throw SqlError(3702, "Cannot drop database \"" + db->name + "\" because it is currently in use.", 16, 4);
            }
            // A database whose tables an open transaction holds waits for it.
            touchDatabase(*db);
            server().dropDatabase(db->name);
            continue;
        }
        bool view = st.kind == ast::StmtKind::DropView;
        const char* what = view ? "view" : "table";
        Database* db = nullptr;
        if (isTempName(name)) db = server().findDatabase("tempdb");
        else if (name.database && !name.database->text.empty()) db = server().findDatabase(name.database->text);
        else db = &currentDatabase();
        Table* t = db ? db->find(schemaOf(name), storedName(name)) : nullptr;
        if (!t || t->isView != view) {
            if (t && !st.ifExists)
                throw SqlError(3705, std::string("Cannot use DROP ") + (view ? "VIEW" : "TABLE") + " with '" + writtenName(name) +
                                         "' because '" + writtenName(name) + "' is a " + (view ? "table" : "view") +
                                         ". Use DROP " + (view ? "TABLE" : "VIEW") + ".", 16, 1);
            if (st.ifExists) continue;
            if (server().is2000())
                throw SqlError(3701, std::string("Cannot drop the ") + what + " '" + writtenName(name) +
                                         "', because it does not exist in the system catalog.", 11, 5);
            throw SqlError(3701, std::string("Cannot drop the ") + what + " '" + writtenName(name) +
                                     "', because it does not exist or you do not have permission.", 11, 5);
        }
        checkWritable(*db);
        touch(*db, *t, true);
        for (const auto& other : db->objects)
            if (other.get() != t)
                for (const auto& fk : other->foreignKeys)
                    if (equalStrings(fk.refTable, t->name, db->collation) && equalStrings(fk.refSchema, t->schema, db->collation))
                        throw SqlError(3726, "Could not drop object '" + writtenName(name) +
                                                 "' because it is referenced by a FOREIGN KEY constraint.", 16, 1);
        auto& ii = m_session.identityInsert;
        if (ii && equalStrings(ii->table, t->name, db->collation) && equalStrings(ii->database, db->name, server().config().collation))
            ii.reset();
        auto [object, position] = detachObject(*db, t);
        undo().dropped(*db, std::move(object), position);
    }
    sendDone(0, std::nullopt);
}

void Executor::runAlterDatabase(const ast::AlterDatabaseStatement& st)
{
    if (m_session.tranCount > 0)
        throw SqlError(226, "ALTER DATABASE statement not allowed within multi-statement transaction.", 16, 1);
    Database* db = server().findDatabase(st.database.text);
    if (!db)
        throw SqlError(5011, "User does not have permission to alter database '" + st.database.text +
                                 "', the database does not exist, or the database is not in a state that allows access checks.",
                       14, 5);
    const std::string& opt = st.option;
    if (opt == "EMERGENCY") {
        if (server().is2000()) throw SqlError(102, "Incorrect syntax near 'EMERGENCY'.", 15, 1);
        db->state = Database::State::Emergency;
    } else if (opt == "ONLINE") {
        db->state = Database::State::Online;
        db->status &= ~(256 | 32768 | 512);
    } else if (opt == "OFFLINE") {
        db->state = Database::State::Offline;
    } else if (opt != "SINGLE_USER" && opt != "MULTI_USER" && opt != "RESTRICTED_USER") {
        throw SqlError(102, "Incorrect syntax near '" + opt + "'.", 15, 1);
    }
    sendDone(0, std::nullopt);
}

void Executor::runAlterTable(const ast::AlterTableStatement& st)
{
    ResolvedTable rt = resolveAlterTarget(st.table);
    Database& db = *rt.database;
    Table& t = *rt.table;
    undo().altered(t);
    using A = ast::AlterTableStatement::Action;
    if (st.action == A::CheckConstraint || st.action == A::NocheckConstraint) return runCheckConstraint(db, t, st);
    if (st.action == A::AddColumns) {
        for (const auto& cd : st.columns) {
            if (t.findColumn(cd.name.text, db.collation) >= 0)
                throw SqlError(2705, "Column names in each table must be unique. Column name '" + cd.name.text +
                                         "' in table '" + t.name + "' is specified more than once.", 16, 3);
            Column c;
            c.name = cd.name.text;
            if (cd.computed) {
                Relation rel = tableRelation(db, t, t.name, false);
                Scope s{&rel};
                c.type = typeOf(*cd.computed, s).type;
                c.computed = cd.computed;
            } else {
                c.type = cd.typeIsRowversion ? SqlType::of(TypeKind::Timestamp) : *cd.type;
                if (c.type.isCharacter()) c.type.collation = db.collation;
                c.nullable = cd.nullable.value_or(!cd.identity && !c.isRowversion());
            }
            c.defaultValue = cd.defaultValue;
            c.identity = cd.identity;
            c.seed = cd.identitySeed;
            c.increment = cd.identityIncrement;
            if (!c.nullable && !c.defaultValue && !c.identity && !c.isRowversion() && !t.rows.empty())
                throw SqlError(4901, "ALTER TABLE only allows columns to be added that can contain nulls, or have a DEFAULT "
                                     "definition specified, or the column being added is an identity or timestamp column, "
                                     "or alternatively if none of the previous conditions are satisfied the table must be "
                                     "empty to allow addition of this column. Column '" + c.name +
                                     "' cannot be added to non-empty table '" + t.name + "' because it does not satisfy "
                                     "these conditions.", 16, 1);
            t.columns.push_back(c);
            for (auto& r : t.rows) {
                Value v = Value::null(c.type);
                if (c.defaultValue) {
                    Scope empty;
                    v = columnValue(db, t, c, eval(*c.defaultValue, empty));
                }
                if (c.identity) {
                    int64_t next = t.identityLast ? *t.identityLast + c.increment : c.seed;
                    t.identityLast = next;
                    v = coerce(Value::integer(next, TypeKind::BigInt), c.type);
                }
                r.push_back(v);
                computeColumns(t, r);
            }
            t.rowsReplaced();
        }
    } else if (st.action == A::DropColumn) {
        for (const auto& n : st.names) {
            int i = t.findColumn(n.text, db.collation);
            if (i < 0)
                throw SqlError(4924, "ALTER TABLE DROP COLUMN failed because column '" + n.text +
                                         "' does not exist in table '" + t.name + "'.", 16, 1);
            t.columns.erase(t.columns.begin() + i);
            for (auto& r : t.rows) r.erase(r.begin() + i);
            t.rowsReplaced();
        }
    } else if (st.action == A::AddConstraint) {
        for (const auto& tc : st.constraints) {
            std::vector<std::string> cols;
            for (const auto& c : tc.columns) cols.push_back(c.text);
            if (tc.kind == ast::TableConstraint::Kind::PrimaryKey) {
                t.primaryKey = cols;
                t.primaryKeyName = tc.name.empty() ? "PK__" + t.name : tc.name;
                t.primaryKeyObjectId = server().nextObjectId();
            } else if (tc.kind == ast::TableConstraint::Kind::ForeignKey) {
                ForeignKey fk;
                fk.name = tc.name;
                fk.systemNamed = tc.name.empty();
                fk.columns = cols;
                fk.refSchema = schemaOf(tc.references);
                Table* parent = db.find(fk.refSchema, tc.references.object.text);
                if (!parent)
                    throw SqlError(1767, "Foreign key '" + tc.name + "' references invalid table '" +
                                             writtenName(tc.references) + "'.", 16, 0);
                fk.refTable = parent->name;
                for (const auto& c : tc.referencesColumns) fk.refColumns.push_back(c.text);
                if (fk.refColumns.empty()) fk.refColumns = parent->primaryKey;
                registerForeignKey(t, fk);
                // WITH NOCHECK leaves the rows already there unchecked, and the key not trusted.
                if (st.withCheck.value_or(true)) {
                    std::vector<size_t> all(t.rows.size());
                    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
                    checkForeignKey(db, t, fk, t.rows, all, "ALTER TABLE");
                } else {
                    fk.notTrusted = true;
                }
                t.foreignKeys.push_back(fk);
            }
        }
    } else {
        for (const auto& n : st.names) {
            bool found = false;
            if (equalStrings(t.primaryKeyName, n.text, db.collation)) {
                t.primaryKey.clear();
                t.primaryKeyName.clear();
                found = true;
            }
            for (auto it = t.foreignKeys.begin(); it != t.foreignKeys.end(); ++it)
                if (equalStrings(it->name, n.text, db.collation)) {
                    t.foreignKeys.erase(it);
                    found = true;
                    break;
                }
            if (!found) {
                sendError(SqlError(3728, "'" + n.text + "' is not a constraint.", 16, 1));
                throw SqlError(3727, "Could not drop constraint. See previous errors.", 16, server().is2000() ? 1 : 0);
            }
        }
    }
    sendDone(0, std::nullopt);
}

} // namespace sqlsim
