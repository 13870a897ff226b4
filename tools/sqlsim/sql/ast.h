#pragma once

#include "../core/error.h"
#include "../core/value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sqlsim::ast {

// One identifier as written: text without brackets or quotes, and whether it was delimited.
struct Ident {
    std::string text;
    bool delimited = false;
    bool descending = false;  // DESC after a key column of an index or key
};

// A one- to four-part name: [server.][database.][schema.]object.
// Missing leading parts are absent (nullopt); a part left empty between dots
// ("db..t") is present with empty text.
struct ObjectName {
    std::optional<Ident> server, database, schema;
    Ident object;
    int parts = 1;               // how many parts were written (1-4)
    std::string written;         // the name as written in the source, for messages
};

struct SelectStmt;
struct Expr;
using ExprPtr = std::shared_ptr<Expr>;
using SelectPtr = std::shared_ptr<SelectStmt>;

enum class ExprKind {
    Literal,        // literal
    Null,           // NULL keyword
    Column,         // names: 1-4 parts, last is the column ("t.col", "col")
    Variable,       // name: "@p" (with the @)
    GlobalVar,      // name: "@@VERSION" upper-cased
    Unary,          // op '-', '+', '~'; args[0]
    Binary,         // op one of + - * / % & | ^ ; args[0], args[1]
    Compare,        // cmp one of "=", "<>", "!=", "<", ">", "<=", ">=", "!<", "!>"; args[0], args[1]
    And, Or,        // args[0], args[1]
    Not,            // args[0]
    IsNull,         // args[0]; negated for IS NOT NULL
    Like,           // args[0] LIKE args[1] [ESCAPE args[2]]; negated for NOT LIKE
    InList,         // args[0] IN (args[1..]); negated for NOT IN
    InSubquery,     // args[0] IN (subquery); negated
    Between,        // args[0] BETWEEN args[1] AND args[2]; negated
    Exists,         // EXISTS (subquery)
    Subquery,       // scalar (subquery)
    Function,       // name upper-cased ("ISNULL", "COUNT", ...); args; distinct for COUNT(DISTINCT x)
    Star,           // the * in COUNT(*)
    Case,           // args: [operand if hasOperand], when1, then1, when2, then2, ..., [else if hasElse]
    Cast,           // CAST(args[0] AS castType) and CONVERT(castType, args[0] [, args[1] style])
    Collate,        // args[0] COLLATE collation
};

struct Expr {
    ExprKind kind = ExprKind::Literal;
    Value literal;                   // Literal
    std::vector<Ident> names;        // Column
    std::string name;                // Variable, GlobalVar, Function
    char op = 0;                     // Unary, Binary
    std::string cmp;                 // Compare
    bool negated = false;            // IsNull, Like, InList, InSubquery, Between
    bool distinct = false;           // Function (aggregates)
    bool hasOperand = false;         // Case
    bool hasElse = false;            // Case
    bool isConvert = false;          // Cast written as CONVERT
    bool tryConvert = false;         // TRY_CONVERT: NULL where CONVERT would fail
    std::vector<ExprPtr> args;
    SelectPtr subquery;              // Exists, InSubquery, Subquery
    SqlType castType;                // Cast
    bool castLengthGiven = false;    // CONVERT(VARCHAR, x) without a length gives varchar(30)
    std::string collation;           // Collate
    std::string text;                // the expression as written (column headings of unnamed items)
};

struct SelectItem {
    ExprPtr expr;                    // null when star
    std::string alias;               // AS alias, alias = expr, or bare alias
    bool star = false;               // * or qualifier.*
    std::vector<Ident> starQualifier;
    std::optional<std::string> assignVariable;  // SELECT @v = expr
};

struct TableSource;
using TableSourcePtr = std::shared_ptr<TableSource>;

struct TableSource {
    enum class Kind { Named, Derived, Join };
    Kind kind = Kind::Named;
    ObjectName name;                 // Named
    SelectPtr derived;               // Derived: (SELECT ...) AS alias
    std::string alias;
    // Join: left JOIN right ON condition
    enum class JoinType { Inner, Left, Right, Full, Cross };
    JoinType joinType = JoinType::Inner;
    TableSourcePtr left, right;
    ExprPtr on;
    std::vector<std::string> hints;  // WITH (NOLOCK) and the like; accepted and ignored
};

struct OrderItem {
    ExprPtr expr;
    bool descending = false;
};

struct SelectStmt {
    bool distinct = false;
    ExprPtr top;                     // TOP n
    bool topPercent = false;
    std::vector<SelectItem> items;
    std::optional<ObjectName> into;  // SELECT ... INTO
    std::vector<TableSourcePtr> from;  // comma-separated sources (each may be a join tree)
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
    std::vector<OrderItem> orderBy;
    ExprPtr offset, fetch;           // OFFSET n ROWS FETCH NEXT m ROWS ONLY
    // UNION [ALL] chain: this SELECT, then unionNext.
    SelectPtr unionNext;
    bool unionAll = false;
};

enum class StmtKind {
    Select, Insert, Update, Delete, Truncate,
    CreateTable, CreateView, CreateDatabase, CreateIndex, CreateSchema,
    DropTable, DropView, DropDatabase,
    AlterDatabase, AlterTable,
    Use, SetOption, SetIdentityInsert, SetVariable, Declare,
    If, Block, Exec, Reconfigure, Waitfor, Print,
    BeginTran, CommitTran, RollbackTran, SaveTran,
    Dbcc,
    CreateProcedure, DropProcedure, Return, Raiserror,
    While, Break, Continue,
};

struct Statement {
    explicit Statement(StmtKind k) : kind(k) {}
    virtual ~Statement() = default;
    StmtKind kind;
    int line = 1;                    // line of the batch where the statement starts
    size_t begin = 0, end = 0;       // its byte span in the batch text
};
using StatementPtr = std::shared_ptr<Statement>;

struct SelectStatement : Statement {
    SelectStatement() : Statement(StmtKind::Select) {}
    SelectPtr select;
};

struct InsertStatement : Statement {
    InsertStatement() : Statement(StmtKind::Insert) {}
    ObjectName table;
    std::vector<Ident> columns;      // empty when no column list
    enum class Source { Values, Select, DefaultValues, Exec };
    Source source = Source::Values;
    std::vector<std::vector<ExprPtr>> rows;   // Values; an element may be null for DEFAULT
    SelectPtr select;                // Select
    StatementPtr exec;               // Exec
    // INSERT BULK: the columns the bulk load message that follows fills, in
    // its order, with their types; the WITH options' names upper-cased.
    bool bulk = false;
    std::vector<SqlType> bulkTypes;
    std::vector<std::string> bulkOptions;
};

struct Assignment {
    std::vector<Ident> column;       // SET col = expr (possibly qualified)
    std::optional<std::string> variable;  // SET @v = expr
    ExprPtr value;                   // null for DEFAULT
};

struct UpdateStatement : Statement {
    UpdateStatement() : Statement(StmtKind::Update) {}
    ObjectName table;                // or an alias of a FROM source
    std::vector<Assignment> sets;
    std::vector<TableSourcePtr> from;
    ExprPtr where;
    ExprPtr top;
};

struct DeleteStatement : Statement {
    DeleteStatement() : Statement(StmtKind::Delete) {}
    ObjectName table;
    std::vector<TableSourcePtr> from; // DELETE t FROM t JOIN ...
    ExprPtr where;
    ExprPtr top;
};

struct TruncateStatement : Statement {
    TruncateStatement() : Statement(StmtKind::Truncate) {}
    ObjectName table;
};

struct ColumnDef {
    Ident name;
    std::optional<SqlType> type;     // absent for a computed column
    bool typeIsRowversion = false;   // written as rowversion / timestamp
    std::optional<bool> nullable;    // NULL / NOT NULL as written
    ExprPtr defaultValue;
    std::string defaultText;         // the DEFAULT expression as written
    std::string defaultName;         // CONSTRAINT name DEFAULT ...
    bool identity = false;
    int64_t identitySeed = 1, identityIncrement = 1;
    ExprPtr computed;                // AS expression
    std::string computedText;
    bool persisted = false;
    bool primaryKey = false;
    bool unique = false;
    std::optional<ObjectName> references;  // REFERENCES t (col)
    std::vector<Ident> referencesColumns;
    // CONSTRAINT name written before PRIMARY KEY / UNIQUE / REFERENCES; empty when unnamed.
    std::string primaryKeyName, uniqueName, referencesName;
    std::optional<bool> primaryKeyClustered, uniqueClustered;  // CLUSTERED / NONCLUSTERED as written
    std::string collation;           // COLLATE name
};

struct TableConstraint {
    enum class Kind { PrimaryKey, Unique, ForeignKey, Check, Default };
    Kind kind = Kind::PrimaryKey;
    std::string name;
    std::vector<Ident> columns;
    ObjectName references;           // ForeignKey
    std::vector<Ident> referencesColumns;
    ExprPtr expr;                    // Check, Default
    std::string text;                // Check, Default: the expression as written
    std::optional<bool> clustered;   // PrimaryKey, Unique: CLUSTERED / NONCLUSTERED as written
};

struct CreateTableStatement : Statement {
    CreateTableStatement() : Statement(StmtKind::CreateTable) {}
    ObjectName table;
    std::vector<ColumnDef> columns;
    std::vector<TableConstraint> constraints;
};

struct CreateViewStatement : Statement {
    CreateViewStatement() : Statement(StmtKind::CreateView) {}
    ObjectName view;
    std::vector<Ident> columns;
    SelectPtr select;
    std::string definition;          // the whole CREATE VIEW text as written
};

struct CreateIndexStatement : Statement {
    CreateIndexStatement() : Statement(StmtKind::CreateIndex) {}
    std::string name;
    ObjectName table;
    std::vector<Ident> columns;
    std::vector<Ident> included;     // INCLUDE (...)
    bool unique = false;
    bool clustered = false;
};

struct CreateDatabaseStatement : Statement {
    CreateDatabaseStatement() : Statement(StmtKind::CreateDatabase) {}
    Ident database;
    std::string collation;           // COLLATE name, empty for the server default
};

// CREATE SCHEMA name [AUTHORIZATION owner], without schema elements.
struct CreateSchemaStatement : Statement {
    CreateSchemaStatement() : Statement(StmtKind::CreateSchema) {}
    Ident schema;
    std::optional<Ident> owner;
};

// DROP TABLE / VIEW / DATABASE / PROCEDURE name [, name ...]
struct DropStatement : Statement {
    explicit DropStatement(StmtKind k) : Statement(k) {}
    std::vector<ObjectName> names;
    bool ifExists = false;
};

struct AlterDatabaseStatement : Statement {
    AlterDatabaseStatement() : Statement(StmtKind::AlterDatabase) {}
    Ident database;
    std::string option;              // upper-cased: "EMERGENCY", "ONLINE", "OFFLINE", "SINGLE_USER", "MULTI_USER"
    std::string termination;         // "WITH ROLLBACK IMMEDIATE" etc., upper-cased, or empty
};

struct AlterTableStatement : Statement {
    AlterTableStatement() : Statement(StmtKind::AlterTable) {}
    ObjectName table;
    // CheckConstraint / NocheckConstraint: [WITH CHECK | WITH NOCHECK] CHECK | NOCHECK CONSTRAINT ALL | names
    enum class Action { AddColumns, AddConstraint, DropColumn, DropConstraint, CheckConstraint, NocheckConstraint };
    Action action = Action::AddColumns;
    std::vector<ColumnDef> columns;
    std::vector<TableConstraint> constraints;
    std::vector<Ident> names;        // DropColumn / DropConstraint / CheckConstraint / NocheckConstraint
    std::optional<bool> withCheck;   // WITH CHECK (true) / WITH NOCHECK (false); none when not written
    bool allConstraints = false;     // CHECK / NOCHECK CONSTRAINT ALL
};

struct UseStatement : Statement {
    UseStatement() : Statement(StmtKind::Use) {}
    Ident database;
};

// SET option ON|OFF|value (NOCOUNT, ANSI_NULLS, DATEFORMAT dmy, TEXTSIZE n, LANGUAGE x, ...)
struct SetOptionStatement : Statement {
    SetOptionStatement() : Statement(StmtKind::SetOption) {}
    std::vector<std::string> options;  // upper-cased; SET A, B ON gives two
    std::string value;                 // upper-cased "ON"/"OFF", or the value as written
};

struct SetIdentityInsertStatement : Statement {
    SetIdentityInsertStatement() : Statement(StmtKind::SetIdentityInsert) {}
    ObjectName table;
    bool on = false;
};

struct SetVariableStatement : Statement {
    SetVariableStatement() : Statement(StmtKind::SetVariable) {}
    std::string variable;            // "@v"
    ExprPtr value;
};

struct VariableDecl {
    std::string name;                // "@v"
    SqlType type;
    ExprPtr initial;
};

struct DeclareStatement : Statement {
    DeclareStatement() : Statement(StmtKind::Declare) {}
    std::vector<VariableDecl> variables;
};

struct IfStatement : Statement {
    IfStatement() : Statement(StmtKind::If) {}
    ExprPtr condition;
    StatementPtr then;
    StatementPtr otherwise;          // may be null
};

// WHILE condition statement; BREAK and CONTINUE are plain Statements of their kind.
struct WhileStatement : Statement {
    WhileStatement() : Statement(StmtKind::While) {}
    ExprPtr condition;
    StatementPtr body;
};

struct BlockStatement : Statement {
    BlockStatement() : Statement(StmtKind::Block) {}
    std::vector<StatementPtr> body;
};

struct ExecArg {
    std::string name;                // "@server" when given by name, else empty
    ExprPtr value;                   // null for DEFAULT
    bool output = false;
};

// EXEC[UTE] [@ret =] proc args; also a procedure call that starts a batch without EXEC.
struct ExecStatement : Statement {
    ExecStatement() : Statement(StmtKind::Exec) {}
    ObjectName procedure;
    std::vector<ExecArg> args;
    std::string returnVariable;
    // EXEC ('sql text') / EXEC (@var)
    ExprPtr dynamicSql;
};

struct ReconfigureStatement : Statement {
    ReconfigureStatement() : Statement(StmtKind::Reconfigure) {}
    bool withOverride = false;
};

struct WaitforStatement : Statement {
    WaitforStatement() : Statement(StmtKind::Waitfor) {}
    ExprPtr delay;                   // WAITFOR DELAY 'hh:mm:ss[.mmm]'
};

struct PrintStatement : Statement {
    PrintStatement() : Statement(StmtKind::Print) {}
    ExprPtr value;
};

struct TranStatement : Statement {
    explicit TranStatement(StmtKind k) : Statement(k) {}
    std::string name;  // as written, or a variable's name; empty when none
};

// One argument of a DBCC command: an expression, or a name written bare.
struct DbccArg {
    ExprPtr value;
    std::optional<ObjectName> name;
};

// DBCC command [( args )] [WITH option, ...]
struct DbccStatement : Statement {
    DbccStatement() : Statement(StmtKind::Dbcc) {}
    std::string command;             // upper-cased: "CHECKIDENT"
    std::vector<DbccArg> args;
    std::vector<std::string> options;  // upper-cased: "NO_INFOMSGS"
};

// A parameter of CREATE PROCEDURE: @name type [= default] [OUTPUT].
struct ProcedureParam {
    std::string name;                // "@p"
    SqlType type;
    ExprPtr defaultValue;            // null when the caller must supply it
    bool output = false;
};

// CREATE PROC[EDURE] / ALTER PROC[EDURE] name [params] AS body: the rest of the batch.
struct CreateProcedureStatement : Statement {
    CreateProcedureStatement() : Statement(StmtKind::CreateProcedure) {}
    ObjectName procedure;
    bool alter = false;
    bool orAlter = false;            // CREATE OR ALTER: alters the procedure when there is one
    std::vector<ProcedureParam> params;
    std::vector<StatementPtr> body;
    std::string definition;          // the whole statement as written
};

// RETURN [value]
struct ReturnStatement : Statement {
    ReturnStatement() : Statement(StmtKind::Return) {}
    ExprPtr value;
};

// RAISERROR (message, severity, state [, argument ...]) [WITH option, ...]
struct RaiserrorStatement : Statement {
    RaiserrorStatement() : Statement(StmtKind::Raiserror) {}
    ExprPtr message, severity, state;
    std::vector<ExprPtr> args;
    std::vector<std::string> options;  // upper-cased: "NOWAIT", "LOG", "SETERROR"
};

// The SQL Server release whose syntax a batch is written in, by its major
// version: 8 = 2000, 9 = 2005, 10 = 2008 and 2008 R2, 13 = 2016, 15 = 2019.
struct Dialect {
    int majorVersion = 15;

    bool is2000() const { return majorVersion <= 8; }
    bool has2005() const { return majorVersion >= 9; }   // TOP (n), (max) types, schemas, PERSISTED, WITH (...)
    bool has2008() const { return majorVersion >= 10; }  // row constructors: VALUES (..), (..)
    bool has2016() const { return majorVersion >= 13; }  // DROP ... IF EXISTS
};

// Parses a batch. Throws SqlError with the line of the offending token: a
// syntax error is 156 "Incorrect syntax near the keyword 'x'." near a keyword,
// otherwise 102 "Incorrect syntax near 'x'." (on 2000: 170 "Line n: Incorrect
// syntax near 'x'."); 105 "Unclosed quotation mark after the character string
// 'x'." ("before" on 2000). defaultCollation is the collation string literals
// get (the current database's).
std::vector<StatementPtr> parseBatch(const std::string& utf8Text, CollationId defaultCollation,
                                     Dialect dialect = {});

// The first major version that has a built-in function added after 2005
// (SYSDATETIME 10, IIF 11, ...); 0 for the others.
int firstReleaseOf(const std::string& upperName);
// 195 in the release's words: 2000 says "function name", later releases "built-in function name".
SqlError unknownFunction(const std::string& written, Dialect dialect);

} // namespace sqlsim::ast
