#pragma once

#include "../sql/ast.h"
#include "../tds/endpoint.h"
#include "catalog.h"
#include "engine_lock.h"
#include "undo_log.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace sqlsim {

class Session;
class VirtualServer;

// A column of an intermediate result: where it came from and what it holds.
// A login's security id, as sysusers and SUSER_SNAME show it.
std::string loginSid(const std::string& login);
std::optional<std::string> loginOfSid(const VirtualServer& s, const std::string& sid);
// USER_ID: the uid sysusers gives that name; none when no user or role has it.
std::optional<int16_t> userId(const Database& db, const std::string& name);

struct RelColumn {
    std::string name;
    std::string alias;               // the table alias (or table name) that qualifies it
    std::string table, schema, database;
    SqlType type;
    bool nullable = true;
    bool identity = false;
    bool computed = false;
    bool untypedNull = false;        // a bare NULL: a UNION takes the other branch's type
};

// Rows flowing through a query, with their columns.
struct Relation {
    std::vector<RelColumn> columns;
    std::vector<Row> rows;
    CollationId nameCollation = 0;   // how column names are matched
    // Set when the relation is one local base table read as it is, so that
    // SELECT INTO can carry its IDENTITY property.
    const Table* baseTable = nullptr;
};

// Where a column reference of an expression points.
struct Scope {
    const Relation* rel = nullptr;
    const Row* row = nullptr;                         // current row; null while only types are wanted
    const std::vector<const Row*>* group = nullptr;   // rows of the current group when aggregating
    const Scope* outer = nullptr;
    bool grouped = false;                             // the query aggregates: plain columns must be grouped
    const std::vector<ast::ExprPtr>* groupBy = nullptr;
};

struct ExprType {
    SqlType type;
    bool nullable = true;
};

// A local table resolved from a name, with the database that holds it.
struct ResolvedTable {
    Database* database = nullptr;
    Table* table = nullptr;
};

// Thrown where a statement meets a table that another session's open
// transaction has written; the statement is put back and waits.
struct LockConflict {
    const Session* holder;
    std::function<const Session*()> holderNow;  // who holds it now (under the engine lock)
};

// Takes a SELECT's rows one at a time instead of as a whole: columns() comes
// once before the first row; row() answers false when no more are wanted.
struct RowStream {
    std::function<void(const std::vector<RelColumn>&)> columns;
    std::function<bool(Row&&)> row;
};

// Thrown where a statement notices its client's attention.
struct Cancelled {};
// Thrown while a batch is compiled by a statement left to be compiled when it runs.
struct CompileDeferred {};

// Thrown by BREAK and CONTINUE to the WHILE they are in.
struct LoopSignal {
    bool breaks = false;
};

// Thrown by RETURN: ends the procedure (or the batch) with its status.
struct ReturnSignal {
    int32_t status = 0;
};

class Executor {
public:
    Executor(Session& session, ResultSink& sink);

    // Parses and runs a batch. Errors are sent to the sink; returns false when one occurred.
    bool runBatch(const std::string& text);
    // Binds the names of a procedure's body or a dynamic batch before it runs
    // (compile.cpp); throws the refusal when one does not bind.
    void compileBody(const std::vector<ast::StatementPtr>& body);
    // The rows of a bulk load message go into the table the session's last
    // INSERT BULK named, as one statement.
    void runBulkLoad(const BulkLoadData& data);
    // Runs a procedure call (RPC or EXEC).
    void runProcedure(const std::string& name, const std::vector<RpcParam>& params, bool inBatch);

    Session& session() { return m_session; }
    VirtualServer& server();
    ast::Dialect dialect();  // the syntax of the server's release
    Database& currentDatabase();
    // A variable DECLAREd in this batch; 137 when there is none of that name.
    Value& declaredVariable(const std::string& name);
    CollationId currentCollation();

    // Statement execution.
    void run(const ast::Statement& st);
    void runContained(const ast::Statement& st);
    void runSelectStatement(const ast::SelectStatement& st);
    // INSERT BULK names the table and columns the session's next bulk load fills.
    void runInsertBulk(const ast::InsertStatement& st);
    // Under SET FMTONLY ON: a SELECT sends its columns and no rows, DML and
    // DDL only resolve their table; false for statements that run as always.
    bool describeOnly(const ast::Statement& st);
    void runInsert(const ast::InsertStatement& st);
    void runUpdate(const ast::UpdateStatement& st);
    void runDelete(const ast::DeleteStatement& st);
    void runTruncate(const ast::TruncateStatement& st);
    // How many rows a statement may return or touch: SET ROWCOUNT's limit and
    // an UPDATE's or DELETE's TOP (n), the smaller; INT64_MAX for none.
    int64_t rowLimit(const ast::Expr* top);
    void runSelectInto(const ast::SelectStmt& select);
    void runCreateTable(const ast::CreateTableStatement& st);
    void runCreateIndex(const ast::CreateIndexStatement& st);
    // A table's defaults, UNIQUE and CHECK constraints as CREATE TABLE makes them.
    void setDefault(Table& t, Column& c, const std::string& name, const ast::ExprPtr& value, const std::string& text);
    void addUnique(Table& t, const std::string& name, const std::vector<ast::Ident>& columns, std::optional<bool> clustered);
    void addCheck(Table& t, const std::string& name, const ast::ExprPtr& expr, const std::string& text, const std::string& column);
    void checkAddedDefinitions(Database& db, const Table& table, const std::vector<Row>& added);
    // INDEXPROPERTY (no key) and INDEXKEY_PROPERTY of an index named or numbered.
    Value indexProperty(int64_t objectId, const std::variant<int64_t, std::string>& index, const std::string& property,
                        std::optional<int64_t> key);
    // The catalog views of tables' definitions (columns, types, defaults, checks, indexes).
    std::optional<Relation> definitionView(Database& db, const std::string& schema, const std::string& name);
    void runCreateView(const ast::CreateViewStatement& st);
    void runCreateDatabase(const ast::CreateDatabaseStatement& st);
    void runCreateSchema(const ast::CreateSchemaStatement& st);
    static SqlError missingSchema(const std::string& schema);  // 2760, 2005 and later
    // The schema (2005 and later) or owner (2000) a new object names must exist.
    void checkOwner(const Database& db, const std::string& schema);
    int32_t grantDbAccess(const std::vector<Value>& a);
    int32_t addRole(const std::vector<Value>& a);
    std::optional<Relation> userView(Database& db, const std::string& schema, const std::string& name);
    void runDrop(const ast::DropStatement& st);
    void runAlterDatabase(const ast::AlterDatabaseStatement& st);
    void runAlterTable(const ast::AlterTableStatement& st);
    void runUse(const ast::UseStatement& st);
    void runSetOption(const ast::SetOptionStatement& st);
    void runSetIdentityInsert(const ast::SetIdentityInsertStatement& st);
    void runExec(const ast::ExecStatement& st);
    void runReconfigure(const ast::ReconfigureStatement& st);
    void runTran(const ast::TranStatement& st);
    // Under SET IMPLICIT_TRANSACTIONS ON, a statement that reads or writes a
    // table (or BEGIN TRAN) opens a transaction when none is open.
    void beginImplicitTransaction(const ast::Statement& st);
    void runCreateProcedure(const ast::CreateProcedureStatement& st);
    void runDropProcedure(const ast::DropStatement& st);
    void runReturn(const ast::ReturnStatement& st);
    void runRaiserror(const ast::RaiserrorStatement& st);
    // The user procedure a call names (sp_executesql's "dbo.p", an EXEC's
    // name), or null.
    StoredProcedure* findUserProcedure(const ast::ObjectName& name);
    // Runs a user procedure: binds the arguments to its parameters, runs its
    // body and gives back its return status and OUTPUT values (index of the
    // argument, parameter name, value).
    struct ProcedureOutcome {
        int32_t status = 0;
        struct Output { size_t argument; std::string name; Value value; };
        std::vector<Output> outputs;
    };
    ProcedureOutcome runStoredProcedure(const StoredProcedure& proc, const std::vector<RpcParam>& args);
    // 266: a procedure or sp_executesql ended with another @@TRANCOUNT than it began with.
    SqlError transactionCountChanged(int before) const;
    // 8162: an argument asks for output from a parameter not declared OUTPUT.
    SqlError outputNotDeclared(const std::string& parameter);
    // Statements inside a procedure or an RPC end with DONEINPROC.
    ResultSink::DoneKind doneKind() const
    {
        return m_procDepth > 0 ? ResultSink::DoneKind::DoneInProc : ResultSink::DoneKind::Done;
    }

    // Transactions and locks.
    // Runs one statement so that it either completes or leaves nothing
    // behind; waits and starts it again when another transaction holds a
    // table it needs.
    void atomically(const std::function<void()>& work);
    // Called for every table a statement reads or writes: waits for another
    // session's transaction, and marks the table written by this one.
    void touch(Database& db, const Table& table, bool write);
    // Before a database goes: waits for every other transaction that wrote to it.
    void touchDatabase(const Database& db);
    // Before rows of a linked server are read: refused inside a transaction
    // unless a coordinator would enlist the remote server.
    void beforeDistributedRead(const LinkedServer& server);
    // Throws Cancelled once the client has sent an attention; cheap enough to
    // call for every row.
    void checkCancel();
    // Ends the session's transaction after an error that dooms it.
    void abortTransaction();
    // Reports an error that ends only its statement, for a caller that runs
    // the next one (sp_executesql); true when the error ends more, unreported.
    bool reportStatementError(const SqlError& e);
    UndoLog& undo();
    // The database and stored name a table name refers to; "#x" is the
    // session's own temporary table in tempdb.
    std::string storedName(const ast::ObjectName& name) const;
    static bool isTempName(const ast::ObjectName& name);

    // Queries.
    // Given a stream, a plain SELECT of one table (see streams) hands its rows
    // over one at a time as it reads them, and returns its columns alone.
    Relation runSelect(const ast::SelectStmt& select, const Scope* outer, bool typesOnly = false,
                       RowStream* stream = nullptr);
    bool streams(const ast::SelectStmt& select) const;
    // Result of a subquery: computed once when it does not depend on the outer row.
    const Relation& subqueryResult(const ast::SelectStmt& select, const Scope& scope, Relation& scratch);
    Relation readSource(const ast::TableSource& source, const Scope* outer);
    Relation readNamed(const ast::ObjectName& name, const std::string& alias);

    // Expressions.
    Value eval(const ast::Expr& e, const Scope& scope);
    std::optional<bool> evalPredicate(const ast::Expr& e, const Scope& scope);
    ExprType typeOf(const ast::Expr& e, const Scope& scope);
    bool containsAggregate(const ast::Expr& e) const;

    // Names.
    Database& databaseFor(const ast::ObjectName& name, bool forWrite);
    ResolvedTable resolveTable(const ast::ObjectName& name, bool forWrite);
    // The local database a name points into and its object there (null when missing).
    std::pair<Database*, Table*> lookupLocal(const ast::ObjectName& name, bool forWrite);
    std::string schemaOf(const ast::ObjectName& name) const;
    void checkWritable(const Database& db);

    // Writes rows into a table, applying identity, defaults, computed
    // columns, rowversions and constraints. columns[i] is the table column
    // that values[i] goes to; each row of values is emptied once taken.
    // Returns the rows added. defaults, when given, marks values written as DEFAULT.
    int64_t insertRows(Database& db, Table& table, const std::vector<int>& columns,
                       std::vector<Row>& values, bool explicitIdentity,
                       const std::vector<std::vector<bool>>* defaults = nullptr);
    // Rows about to be appended: their primary key against the table's key
    // index and each other, their foreign keys against their parents.
    void checkAddedKeys(Database& db, const Table& table, const std::vector<Row>& added);
    SqlError duplicateKey(const Table& table, const Row& row, const std::vector<int>& pk);
    void checkPrimaryKey(const Database& db, const Table& table, const std::vector<Row>& rows, size_t firstNew);

    // Foreign keys (constraints.cpp). rows[i] for i in which must find their parent row.
    void checkForeignKey(const Database& db, const Table& child, const ForeignKey& fk, const std::vector<Row>& rows,
                         const std::vector<size_t>& which, const char* verb);
    void checkAddedReferences(const Database& db, const Table& child, const ForeignKey& fk, const std::vector<Row>& added);
    // After UPDATE: the table's keys over its new rows, and the rows of other tables that referenced changed keys.
    void checkUpdatedKeys(Database& db, Table& table, const std::vector<Row>& rows, const std::vector<size_t>& changed,
                          const std::vector<int>& setColumns);
    // Rows of `parent` going away (DELETE) or changing their key (UPDATE): enabled keys that reference them refuse.
    void checkReferences(const Database& db, const Table& parent, const std::vector<Row>& oldRows,
                         const std::vector<Row>& newRows, const char* verb);
    // A new foreign key of `child`: its object id, name and creation time.
    void registerForeignKey(Table& child, ForeignKey& fk);
    ResolvedTable resolveTruncateTarget(const ast::ObjectName& name);
    ResolvedTable resolveAlterTarget(const ast::ObjectName& name);
    void runCheckConstraint(Database& db, Table& t, const ast::AlterTableStatement& st);
    void runDbcc(const ast::DbccStatement& st);
    void runCheckIdent(const ast::DbccStatement& st);
    void injectFaults(std::string_view statementText);
    void waitUntil(std::chrono::steady_clock::time_point until);
    Value columnValue(const Database& db, const Table& table, const Column& col, const Value& v);
    void computeColumns(const Table& table, Row& row);
    Value nextRowversion();

    // Application locks: sp_getapplock and sp_releaseapplock answer their
    // return code, APPLOCK_MODE the mode a session holds.
    int32_t getAppLock(const std::vector<Value>& a, const std::vector<RpcParam>& given);
    int32_t releaseAppLock(const std::vector<Value>& a, const std::vector<RpcParam>& given);
    Value applockMode(const Value& principal, const Value& resource, const Value& owner);
    // A procedure's return code, from its body.
    void setReturnStatus(int32_t status) { m_returnStatus = status; }

    void sendDone(uint16_t curCmd, std::optional<int64_t> count);
    void info(int32_t number, const std::string& text, uint8_t state = 1);
    void sendColumns(const std::vector<RelColumn>& columns);
    void sendResult(const Relation& rel);

    Value now() const;

private:
    // What a query's WHERE asks of a catalog view's columns (TABLE_NAME =
    // 'x', TABLE_SCHEMA = @s, ...) at its top level: a view builds the rows of
    // the tables asked for only. The WHERE still runs over the rows built.
    struct CatalogFilter {
        std::vector<std::pair<std::string, std::string>> equals;  // column, value
        const std::string* value(std::string_view column, CollationId c) const;
    };
    std::optional<CatalogFilter> catalogFilter(const ast::SelectStmt& sel, const Scope* outer);
    // The tables whose rows a catalog view builds, in the database's order.
    std::vector<const Table*> catalogTables(const Database& db, const CatalogFilter* filter, std::string_view schemaColumn,
                                            std::string_view nameColumn) const;
    // Resolves every column an expression names, subqueries included, so
    // that a name the statement misspells is refused even when no row is
    // tested.
    bool compileBatch(const std::vector<ast::StatementPtr>& statements);
    void compileStatement(const ast::Statement& st);
    void bindColumns(const ast::Expr& e, const Scope& scope);
    void bindSelect(const ast::SelectStmt& sel, const Relation& src, const Scope* outer);

    std::optional<Relation> systemView(Database& db, const std::string& schema, const std::string& name,
                                       const CatalogFilter* filter = nullptr);
    std::optional<Relation> keyView(Database& db, const std::string& schema, const std::string& name,
                                    const CatalogFilter* filter);
    void sendError(const SqlError& e);  // an error that does not end the statement by itself
    // OBJECTPROPERTY of a key's object id; NULL when no key has that id.
    Value constraintProperty(const Database& db, int64_t objectId, const std::string& property);
    // borrow: the rows are read in place (see m_borrowRows), the other server kept meanwhile.
    Relation remoteSource(const ast::ObjectName& name, const std::string& alias, bool borrow = false);
    Relation tableRelation(Database& db, const Table& table, const std::string& alias, bool copyRows = true);
    Value evalFunction(const ast::Expr& e, const Scope& scope);
    Value evalAggregate(const ast::Expr& e, const Scope& scope);
    ExprType functionType(const ast::Expr& e, const Scope& scope);
    std::pair<const Scope*, int> resolveColumn(const ast::Expr& e, const Scope& scope);
    void dispatch(const ast::Statement& st);
    void waitForLock(const LockConflict& c);
    // Reports an error that ended a statement; true when it ends the batch too.
    bool statementFailed(const SqlError& e, int line);
    bool endsOnlyItsStatement(const SqlError& e) const;

    Session& m_session;
    ResultSink& m_sink;
    int m_statementLine = 1;
    int m_procDepth = 0;  // procedures (and the RPC) the running statement is inside
    std::string m_runningProcedure;
    int m_nestLevel = 0;  // @@NESTLEVEL: the user procedures the statement runs in
    int32_t m_raisedError = 0;  // what the statement that runs leaves in @@ERROR
    // SCOPE_IDENTITY(): the last identity this batch, procedure or dynamic
    // statement gave itself, not the ones of the procedures it called.
    std::optional<int64_t> m_scopeIdentity;
    std::vector<std::string>* m_scopeTempTables = nullptr;  // the #tables of the running procedure
public:
    // A #table a procedure or sp_executesql makes goes when it ends; a
    // ##table goes with the session that made it.
    class TempTableScope {
    public:
        explicit TempTableScope(Executor& ex) : m_ex(ex), m_saved(ex.m_scopeTempTables) { ex.m_scopeTempTables = &m_made; }
        ~TempTableScope();
        TempTableScope(const TempTableScope&) = delete;
        TempTableScope& operator=(const TempTableScope&) = delete;

    private:
        Executor& m_ex;
        std::vector<std::string>* m_saved;
        std::vector<std::string> m_made;  // stored names in tempdb
    };
    void madeTempTable(Table& table);

    // A new scope (a procedure, sp_executesql, EXEC of a string) for SCOPE_IDENTITY.
    class IdentityScope {
    public:
        explicit IdentityScope(Executor& ex) : m_ex(ex), m_saved(ex.m_scopeIdentity) { ex.m_scopeIdentity.reset(); }
        ~IdentityScope() { m_ex.m_scopeIdentity = m_saved; }
        IdentityScope(const IdentityScope&) = delete;
        IdentityScope& operator=(const IdentityScope&) = delete;

    private:
        Executor& m_ex;
        std::optional<int64_t> m_saved;
    };

    // Text run by EXEC ('...') is one level deeper for @@NESTLEVEL, by
    // sp_executesql two (the procedure and its text); past 32 gives 217.
    class NestLevel {
    public:
        NestLevel(Executor& ex, int levels);
        ~NestLevel() { m_ex.m_nestLevel -= m_levels; }
        NestLevel(const NestLevel&) = delete;
        NestLevel& operator=(const NestLevel&) = delete;

    private:
        Executor& m_ex;
        int m_levels;
    };
private:
    bool m_firstStatement = true;
    bool m_compiling = false;  // binding a batch's names before it runs
    unsigned m_cancelProbe = 0;
    int32_t m_returnStatus = 0;
    ast::StmtKind m_leafKind = ast::StmtKind::Select;  // the statement that ran last

    struct ColumnKey {
        const ast::Expr* expr;
        const Relation* rel;
        bool operator==(const ColumnKey& o) const { return expr == o.expr && rel == o.rel; }
    };
    struct ColumnKeyHash {
        size_t operator()(const ColumnKey& k) const
        {
            return std::hash<const void*>()(k.expr) * 31 + std::hash<const void*>()(k.rel);
        }
    };
    std::unordered_map<ColumnKey, std::pair<int, int>, ColumnKeyHash> m_columnCache;
    std::unordered_map<const ast::SelectStmt*, std::optional<Relation>> m_subqueryCache;  // nullopt: correlated
    std::optional<CatalogFilter> m_catalogFilter;
    // The next local table readNamed reads is read in place: its rows are
    // left in the table and m_borrowedRows points at them.
    bool m_borrowRows = false;
    const std::vector<Row>* m_borrowedRows = nullptr;
    // The other servers whose rows are read in place, held until the read ends.
    std::vector<std::unique_ptr<EngineGuard>> m_borrowedServers;
    bool m_foreignKeysUnchecked = false;  // a bulk load without CHECK_CONSTRAINTS  // for the catalog view the next readNamed reads

public:
    int statementLine() const { return m_statementLine; }
};

// Whether SET IDENTITY_INSERT is ON for the table in this session.
bool identityInsertOn(const Session& s, const Database& db, const Table& t, CollationId serverCollation);

// A value in the given column type (results carry their column's type exactly).
Value coerce(const Value& v, const SqlType& t, DateFormat df = DateFormat::MDY);

// Name matching used everywhere: compares under a collation.
bool sameName(std::string_view a, std::string_view b, CollationId c);
// Splits 'db.schema.name' (brackets allowed) into its parts.
std::vector<std::string> splitName(const std::string& s);
// "a.b.c" from a name's written parts.
std::string writtenName(const ast::ObjectName& n);
// The three-part name of an object of a database, as if written delimited.
ast::ObjectName qualifiedName(const std::string& database, const std::string& schema, const std::string& object);

} // namespace sqlsim
