#pragma once

#include "../core/value.h"
#include "../sql/ast.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace sqlsim {

using Row = std::vector<Value>;

struct Column {
    std::string name;
    SqlType type;
    bool nullable = true;
    bool identity = false;
    int64_t seed = 1, increment = 1;
    ast::ExprPtr computed;      // AS expression; its value is stored on every write
    std::string computedText;
    bool persisted = false;     // AS ... PERSISTED
    ast::ExprPtr defaultValue;
    std::string defaultText;
    std::string defaultName;    // the default's constraint, when the column has one
    int32_t defaultObjectId = 0;

    bool isRowversion() const { return type.kind == TypeKind::Timestamp; }
    bool isComputed() const { return computed != nullptr; }
};

struct ForeignKey {
    int32_t objectId = 0;
    std::string name;
    std::vector<std::string> columns;
    std::string refSchema, refTable;
    std::vector<std::string> refColumns;
    bool disabled = false;      // NOCHECK CONSTRAINT: the key checks nothing until enabled again
    bool notTrusted = false;    // enabled or added without checking the rows already there
    bool systemNamed = false;
    int64_t created = 0;        // datetime ticks
};

struct CheckConstraint {
    int32_t objectId = 0;
    std::string name;
    ast::ExprPtr expr;
    std::string text;
    std::string column;         // a column-level check's column; empty for a table-level one
};

struct IndexKey {
    std::string column;
    bool descending = false;
};

// An index of a table other than its primary key: a UNIQUE constraint's, or
// one made by CREATE INDEX.
struct Index {
    int32_t constraintId = 0;   // the UNIQUE constraint's object id; 0 for a plain index
    std::string name;
    bool unique = false;
    bool clustered = false;
    std::vector<IndexKey> keys;
    std::vector<std::string> included;
    bool isConstraint() const { return constraintId != 0; }
};

// The keys (row_keys.h keyOf) of some columns over a table's first `rows`
// rows; it stays good while rows are only appended, and is caught up with
// the rows added since on its next use.
struct KeyIndex {
    std::vector<int> columns;
    uint64_t version = 0;
    size_t rows = 0;
    std::unordered_set<std::string> keys;
};

// A table or a view of one database.
struct Table {
    int32_t objectId = 0;
    std::string schema = "dbo";
    std::string name;
    std::vector<Column> columns;
    std::vector<Row> rows;

    std::optional<int64_t> identityLast;  // last identity value given; none after create/truncate
    // DBCC CHECKIDENT RESEED n while identityLast is none: the next value is n itself.
    std::optional<int64_t> identityReseed;
    int32_t primaryKeyObjectId = 0;
    std::string primaryKeyName;
    std::vector<std::string> primaryKey;
    std::vector<bool> primaryKeyDescending;
    bool primaryKeyClustered = true;
    std::vector<ForeignKey> foreignKeys;
    std::vector<CheckConstraint> checks;
    std::vector<Index> indexes;  // in the order they were made

    // An index's id as the catalog shows it: the clustered one (the primary
    // key's or another) is 1, the others follow from 2 in the order they were
    // made, the primary key first. nullptr stands for the primary key.
    struct IndexEntry {
        int32_t indexId;
        const Index* index;
    };
    std::vector<IndexEntry> indexIds() const;

    bool isView = false;
    ast::SelectPtr viewSelect;
    uint64_t creatorSession = 0;  // a global temporary table (##x): the session that made it
    std::string viewDefinition;

    // Changes with every write to rows other than an append (UPDATE, DELETE,
    // TRUNCATE, a column added or dropped, a rollback), so that key indexes
    // built over the old rows are built again.
    uint64_t rowsVersion = 0;
    void rowsReplaced();
    // The keys of those columns over every row, brought up to date.
    const std::unordered_set<std::string>& keysOf(const std::vector<int>& columns) const;

    int findColumn(std::string_view columnName, CollationId c) const;  // -1 when missing
    int identityColumn() const;                                         // -1 when none
    // The identity value the next generated row takes, after `last` was given.
    int64_t nextIdentity(const std::optional<int64_t>& last) const;

    mutable std::vector<KeyIndex> keyIndexes;  // kept by keysOf
};

// A stored procedure of one database, as CREATE PROCEDURE defined it.
struct StoredProcedure {
    int32_t objectId = 0;
    std::string schema = "dbo";
    std::string name;
    std::shared_ptr<const ast::CreateProcedureStatement> definition;
    int64_t created = 0;  // datetime ticks
};

struct Database {
    std::string name;
    int16_t dbid = 0;
    CollationId collation = 0;
    enum class State { Online, Suspect, Emergency, Offline };
    State state = State::Online;
    int32_t status = 0;       // sysdatabases.status as a SQL Server 2000 keeps it
    int64_t created = 0;      // datetime ticks
    std::vector<std::unique_ptr<Table>> objects;
    std::vector<std::string> schemas;  // made by CREATE SCHEMA; the fixed ones are not listed
    // Users and roles made by sp_grantdbaccess and sp_addrole; the fixed ones are not listed.
    struct User {
        std::string name;
        std::string login;  // empty for a role
        bool role = false;
    };
    std::vector<User> users;
    // A fixed principal or a listed user or role: on 2000 the owners a table may have.
    bool hasUser(std::string_view name) const;
    std::vector<std::unique_ptr<StoredProcedure>> procedures;
    StoredProcedure* findProcedure(std::string_view schema, std::string_view name) const;

    // By name under the database's collation, through an index of names.
    Table* find(std::string_view schema, std::string_view name) const;
    // The table or view with that object id; nullptr when none has it.
    Table* findById(int64_t objectId) const;
    // Every object of that name, whatever its schema, in the order they were made.
    std::vector<Table*> findAll(std::string_view name) const;
    // Appends an object and indexes its name.
    Table& add(std::unique_ptr<Table> table);
    // After objects lost one, or were put back in another order: the name
    // index is built again on the next find.
    void objectsChanged() const { m_names.valid = false; }
    // Before an object is taken out of objects.
    void removing(const Table& table) const;
    bool hasSchema(std::string_view schema) const;
    // SCHEMA_ID: the fixed schemas' ids as SQL Server numbers them, made ones from 5.
    std::optional<int32_t> schemaId(std::string_view schema) const;
    bool readable() const { return state == State::Online || state == State::Emergency || emergencyBit(); }
    bool emergencyBit() const { return (status & 32768) != 0; }
    bool readOnly() const { return state == State::Emergency || (state == State::Suspect && emergencyBit()); }

    struct NameIndex {
        bool valid = false;
        CollationId collation = 0;
        std::unordered_multimap<std::string, Table*> tables;  // by collationKey of the name
        std::unordered_map<int64_t, Table*> ids;
    };
    mutable NameIndex m_names;  // kept by find and add
    void indexNames() const;
};

// The hexadecimal tail of a name the server makes up for an unnamed constraint of that object id.
std::string madeUpSuffix(int32_t id);

struct LinkedServer {
    int16_t srvid = 0;
    std::string name;
    std::string product = "SQL Server";
    std::string provider = "SQLOLEDB";
    std::string dataSource;
    bool dataAccess = true;
    bool rpcOut = false;
};

struct LinkedLogin {
    std::string server;
    std::optional<std::string> localLogin;  // none: every local login
    bool useSelf = true;
    std::optional<std::string> remoteUser, remotePassword;
};

struct Login {
    std::string user, password;
    std::string defaultDatabase = "master";
};

} // namespace sqlsim
