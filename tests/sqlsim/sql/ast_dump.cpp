#include "ast_dump.h"

#include "core/error.h"

#include <sstream>

namespace sqlsim::ast::testing {

namespace {

std::string ident(const Ident& i)
{
    return i.delimited ? "[" + i.text + "]" : i.text;
}

std::string idents(const std::vector<Ident>& v, const char* sep = ".")
{
    std::string out;
    for (size_t i = 0; i < v.size(); ++i)
        out += (i ? sep : "") + ident(v[i]);
    return out;
}

std::string name(const ObjectName& n)
{
    std::string out;
    for (const auto* p : {&n.server, &n.database, &n.schema})
        if (*p)
            out += ident(**p) + ".";
    return out + ident(n.object);
}

std::string int128(Int128 v)
{
    if (v == 0)
        return "0";
    bool neg = v < 0;
    std::string s;
    while (v != 0) {
        int d = int(v % 10);
        s.insert(s.begin(), char('0' + (d < 0 ? -d : d)));
        v /= 10;
    }
    return neg ? "-" + s : s;
}

std::string hex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out = "0x";
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string literal(const Value& v)
{
    std::string type = dumpType(v.type);
    if (v.isNull())
        return "NULL:" + type;
    switch (v.type.kind) {
    case TypeKind::Decimal: {
        std::string digits = int128(v.asInt128());
        int scale = v.type.scale;
        if (scale > 0) {
            while (int(digits.size()) <= scale)
                digits.insert(digits.begin(), '0');
            digits.insert(digits.end() - scale, '.');
        }
        return digits + ":" + type;
    }
    case TypeKind::Float:
    case TypeKind::Real: {
        std::ostringstream os;
        os << v.asDouble();
        return os.str() + ":" + type;
    }
    case TypeKind::VarChar:
        return "'" + v.asString() + "':" + type;
    case TypeKind::NVarChar:
        return "N'" + v.asString() + "':" + type;
    case TypeKind::VarBinary:
        return hex(v.asString()) + ":" + type;
    default:
        return std::to_string(v.asInt64()) + ":" + type;
    }
}

std::string list(const std::vector<ExprPtr>& v, size_t from = 0)
{
    std::string out;
    for (size_t i = from; i < v.size(); ++i)
        out += (i > from ? ", " : "") + (v[i] ? dump(*v[i]) : std::string("DEFAULT"));
    return out;
}

std::string source(const TableSource& t)
{
    std::string out;
    switch (t.kind) {
    case TableSource::Kind::Named:
        out = name(t.name);
        break;
    case TableSource::Kind::Derived:
        out = "(" + dump(*t.derived) + ")";
        break;
    case TableSource::Kind::Join: {
        static const char* types[] = {"JOIN", "LEFT JOIN", "RIGHT JOIN", "FULL JOIN", "CROSS JOIN"};
        out = "(" + source(*t.left) + " " + types[int(t.joinType)] + " " + source(*t.right);
        if (t.on)
            out += " ON " + dump(*t.on);
        return out + ")";
    }
    }
    if (!t.alias.empty())
        out += " AS " + t.alias;
    for (const std::string& h : t.hints)
        out += " +" + h;
    return out;
}

std::string sources(const std::vector<TableSourcePtr>& v)
{
    std::string out;
    for (size_t i = 0; i < v.size(); ++i)
        out += (i ? ", " : "") + source(*v[i]);
    return out;
}

std::string columnDef(const ColumnDef& c)
{
    std::string out = ident(c.name);
    if (c.computed)
        out += " AS " + dump(*c.computed) + (c.persisted ? " PERSISTED" : "");
    if (c.type)
        out += " " + (c.typeIsRowversion ? std::string("rowversion") : dumpType(*c.type));
    if (!c.collation.empty())
        out += " COLLATE " + c.collation;
    if (c.identity)
        out += " IDENTITY(" + std::to_string(c.identitySeed) + "," + std::to_string(c.identityIncrement) + ")";
    if (c.nullable)
        out += *c.nullable ? " NULL" : " NOT NULL";
    if (c.defaultValue)
        out += (c.defaultName.empty() ? "" : " CONSTRAINT " + c.defaultName) + " DEFAULT " + dump(*c.defaultValue);
    if (c.primaryKey)
        out += (c.primaryKeyName.empty() ? "" : " CONSTRAINT " + c.primaryKeyName) + " PK";
    if (c.unique)
        out += (c.uniqueName.empty() ? "" : " CONSTRAINT " + c.uniqueName) + " UNIQUE";
    if (c.references)
        out += (c.referencesName.empty() ? "" : " CONSTRAINT " + c.referencesName) + " REFERENCES " +
               name(*c.references) + "(" + idents(c.referencesColumns, ",") + ")";
    return out;
}

std::string constraint(const TableConstraint& c)
{
    static const char* kinds[] = {"PK", "UNIQUE", "FK", "CHECK", "DEFAULT"};
    std::string out = c.name.empty() ? "" : "CONSTRAINT " + c.name + " ";
    out += kinds[int(c.kind)];
    if (!c.columns.empty())
        out += "(" + idents(c.columns, ",") + ")";
    if (c.kind == TableConstraint::Kind::ForeignKey)
        out += " REFERENCES " + name(c.references) + "(" + idents(c.referencesColumns, ",") + ")";
    if (c.expr)
        out += " " + dump(*c.expr);
    return out;
}

std::string defs(const std::vector<ColumnDef>& cols, const std::vector<TableConstraint>& cons)
{
    std::string out;
    for (const ColumnDef& c : cols)
        out += (out.empty() ? "" : ", ") + columnDef(c);
    for (const TableConstraint& c : cons)
        out += (out.empty() ? "" : ", ") + constraint(c);
    return out;
}

} // namespace

std::string dumpType(const SqlType& t)
{
    std::string base;
    switch (t.kind) {
    case TypeKind::Decimal:
        return t.typeName() + "(" + std::to_string(t.precision) + "," + std::to_string(t.scale) + ")";
    case TypeKind::Char: base = "char"; break;
    case TypeKind::VarChar: base = "varchar"; break;
    case TypeKind::NChar: base = "nchar"; break;
    case TypeKind::NVarChar: base = "nvarchar"; break;
    case TypeKind::Binary: base = "binary"; break;
    case TypeKind::VarBinary: base = "varbinary"; break;
    case TypeKind::TinyInt: return "tinyint";
    case TypeKind::SmallInt: return "smallint";
    case TypeKind::Int: return "int";
    case TypeKind::BigInt: return "bigint";
    case TypeKind::Bit: return "bit";
    case TypeKind::Money: return "money";
    case TypeKind::SmallMoney: return "smallmoney";
    case TypeKind::Float: return "float";
    case TypeKind::Real: return "real";
    case TypeKind::DateTime: return "datetime";
    case TypeKind::SmallDateTime: return "smalldatetime";
    case TypeKind::Text: return "text(" + std::to_string(t.length) + ")";
    case TypeKind::NText: return "ntext(" + std::to_string(t.length) + ")";
    case TypeKind::Timestamp: return "timestamp(" + std::to_string(t.length) + ")";
    case TypeKind::Image: return "image(" + std::to_string(t.length) + ")";
    case TypeKind::UniqueIdentifier: return "uniqueidentifier";
    case TypeKind::Date: return "date";
    case TypeKind::Time:
    case TypeKind::DateTime2:
    case TypeKind::DateTimeOffset: return t.typeName() + "(" + std::to_string(t.scale) + ")";
    }
    return base + "(" + (t.length == -1 ? std::string("max") : std::to_string(t.length)) + ")";
}

std::string dump(const Expr& e)
{
    auto arg = [&](size_t i) { return dump(*e.args.at(i)); };
    std::string no = e.negated ? "NOT " : "";
    switch (e.kind) {
    case ExprKind::Literal: return literal(e.literal);
    case ExprKind::Null: return "NULL";
    case ExprKind::Column: return "col(" + idents(e.names) + ")";
    case ExprKind::Variable:
    case ExprKind::GlobalVar: return e.name;
    case ExprKind::Unary: return std::string("(") + e.op + arg(0) + ")";
    case ExprKind::Binary: return "(" + arg(0) + " " + e.op + " " + arg(1) + ")";
    case ExprKind::Compare: return "(" + arg(0) + " " + e.cmp + " " + arg(1) + ")";
    case ExprKind::And: return "(" + arg(0) + " AND " + arg(1) + ")";
    case ExprKind::Or: return "(" + arg(0) + " OR " + arg(1) + ")";
    case ExprKind::Not: return "(NOT " + arg(0) + ")";
    case ExprKind::IsNull: return "(" + arg(0) + " IS " + no + "NULL)";
    case ExprKind::Like:
        return "(" + arg(0) + " " + no + "LIKE " + arg(1) + (e.args.size() > 2 ? " ESCAPE " + arg(2) : "") + ")";
    case ExprKind::InList: return "(" + arg(0) + " " + no + "IN [" + list(e.args, 1) + "])";
    case ExprKind::InSubquery: return "(" + arg(0) + " " + no + "IN {" + dump(*e.subquery) + "})";
    case ExprKind::Between: return "(" + arg(0) + " " + no + "BETWEEN " + arg(1) + " AND " + arg(2) + ")";
    case ExprKind::Exists: return "EXISTS{" + dump(*e.subquery) + "}";
    case ExprKind::Subquery: return "{" + dump(*e.subquery) + "}";
    case ExprKind::Function: return e.name + "(" + (e.distinct ? "DISTINCT " : "") + list(e.args) + ")";
    case ExprKind::Star: return "*";
    case ExprKind::Case: {
        std::string out = "CASE";
        size_t i = 0;
        if (e.hasOperand)
            out += " " + arg(i++);
        size_t whenEnd = e.args.size() - (e.hasElse ? 1 : 0);
        for (; i + 1 < whenEnd; i += 2)
            out += " WHEN " + arg(i) + " THEN " + arg(i + 1);
        if (e.hasElse)
            out += " ELSE " + arg(e.args.size() - 1);
        return out + " END";
    }
    case ExprKind::Cast: {
        std::string type = dumpType(e.castType) + (e.castLengthGiven ? "" : "?");
        if (e.isConvert)
            return "CONVERT(" + type + ", " + list(e.args) + ")";
        return "CAST(" + arg(0) + " AS " + type + ")";
    }
    case ExprKind::Collate: return "(" + arg(0) + " COLLATE " + e.collation + ")";
    }
    return "?";
}

std::string dump(const SelectStmt& s)
{
    std::string out = "SELECT";
    if (s.distinct)
        out += " DISTINCT";
    if (s.top)
        out += " TOP(" + dump(*s.top) + ")" + (s.topPercent ? "%" : "");
    for (size_t i = 0; i < s.items.size(); ++i) {
        const SelectItem& it = s.items[i];
        out += i ? ", " : " ";
        if (it.star)
            out += (it.starQualifier.empty() ? "" : idents(it.starQualifier) + ".") + "*";
        else if (it.assignVariable)
            out += *it.assignVariable + " = " + dump(*it.expr);
        else
            out += dump(*it.expr) + (it.alias.empty() ? "" : " AS " + it.alias);
    }
    if (s.into)
        out += " INTO " + name(*s.into);
    if (!s.from.empty())
        out += " FROM " + sources(s.from);
    if (s.where)
        out += " WHERE " + dump(*s.where);
    if (!s.groupBy.empty())
        out += " GROUP BY " + list(s.groupBy);
    if (s.having)
        out += " HAVING " + dump(*s.having);
    if (s.unionNext)
        out += std::string(" UNION ") + (s.unionAll ? "ALL " : "") + dump(*s.unionNext);
    if (!s.orderBy.empty()) {
        out += " ORDER BY ";
        for (size_t i = 0; i < s.orderBy.size(); ++i)
            out += (i ? ", " : "") + dump(*s.orderBy[i].expr) + (s.orderBy[i].descending ? " DESC" : "");
    }
    return out;
}

std::string dump(const Statement& st)
{
    switch (st.kind) {
    case StmtKind::Select:
        return dump(*static_cast<const SelectStatement&>(st).select);
    case StmtKind::Insert: {
        auto& s = static_cast<const InsertStatement&>(st);
        std::string out = "INSERT " + name(s.table);
        if (!s.columns.empty())
            out += " (" + idents(s.columns, ",") + ")";
        switch (s.source) {
        case InsertStatement::Source::Values:
            out += " VALUES";
            for (size_t i = 0; i < s.rows.size(); ++i)
                out += std::string(i ? ", " : " ") + "(" + list(s.rows[i]) + ")";
            return out;
        case InsertStatement::Source::Select: return out + " " + dump(*s.select);
        case InsertStatement::Source::DefaultValues: return out + " DEFAULT VALUES";
        case InsertStatement::Source::Exec: return out + " " + dump(*s.exec);
        }
        return out;
    }
    case StmtKind::Update: {
        auto& s = static_cast<const UpdateStatement&>(st);
        std::string out = "UPDATE ";
        if (s.top)
            out += "TOP(" + dump(*s.top) + ") ";
        out += name(s.table) + " SET ";
        for (size_t i = 0; i < s.sets.size(); ++i) {
            const Assignment& a = s.sets[i];
            out += (i ? ", " : "") + (a.variable ? *a.variable : idents(a.column)) + " = " +
                   (a.value ? dump(*a.value) : "DEFAULT");
        }
        if (!s.from.empty())
            out += " FROM " + sources(s.from);
        if (s.where)
            out += " WHERE " + dump(*s.where);
        return out;
    }
    case StmtKind::Delete: {
        auto& s = static_cast<const DeleteStatement&>(st);
        std::string out = "DELETE " + name(s.table);
        if (!s.from.empty())
            out += " FROM " + sources(s.from);
        if (s.where)
            out += " WHERE " + dump(*s.where);
        return out;
    }
    case StmtKind::Truncate:
        return "TRUNCATE " + name(static_cast<const TruncateStatement&>(st).table);
    case StmtKind::CreateTable: {
        auto& s = static_cast<const CreateTableStatement&>(st);
        return "CREATE TABLE " + name(s.table) + " (" + defs(s.columns, s.constraints) + ")";
    }
    case StmtKind::CreateView: {
        auto& s = static_cast<const CreateViewStatement&>(st);
        std::string out = "CREATE VIEW " + name(s.view);
        if (!s.columns.empty())
            out += " (" + idents(s.columns, ",") + ")";
        return out + " AS " + dump(*s.select);
    }
    case StmtKind::CreateDatabase: {
        auto& s = static_cast<const CreateDatabaseStatement&>(st);
        return "CREATE DATABASE " + ident(s.database) + (s.collation.empty() ? "" : " COLLATE " + s.collation);
    }
    case StmtKind::CreateSchema: {
        auto& s = static_cast<const CreateSchemaStatement&>(st);
        return "CREATE SCHEMA " + ident(s.schema) + (s.owner ? " AUTHORIZATION " + ident(*s.owner) : "");
    }
    case StmtKind::CreateIndex: {
        auto& s = static_cast<const CreateIndexStatement&>(st);
        return std::string("CREATE ") + (s.unique ? "UNIQUE " : "") + "INDEX " + s.name + " ON " + name(s.table) +
               " (" + idents(s.columns, ",") + ")";
    }
    case StmtKind::DropTable:
    case StmtKind::DropView:
    case StmtKind::DropDatabase: {
        auto& s = static_cast<const DropStatement&>(st);
        std::string out = st.kind == StmtKind::DropTable  ? "DROP TABLE "
                          : st.kind == StmtKind::DropView ? "DROP VIEW "
                                                          : "DROP DATABASE ";
        if (s.ifExists)
            out += "IF EXISTS ";
        for (size_t i = 0; i < s.names.size(); ++i)
            out += (i ? ", " : "") + name(s.names[i]);
        return out;
    }
    case StmtKind::AlterDatabase: {
        auto& s = static_cast<const AlterDatabaseStatement&>(st);
        return "ALTER DATABASE " + ident(s.database) + " SET " + s.option +
               (s.termination.empty() ? "" : " " + s.termination);
    }
    case StmtKind::AlterTable: {
        auto& s = static_cast<const AlterTableStatement&>(st);
        std::string out = "ALTER TABLE " + name(s.table);
        switch (s.action) {
        case AlterTableStatement::Action::AddColumns: return out + " ADD COLUMNS " + defs(s.columns, s.constraints);
        case AlterTableStatement::Action::AddConstraint: return out + " ADD " + defs(s.columns, s.constraints);
        case AlterTableStatement::Action::DropColumn: return out + " DROP COLUMN " + idents(s.names, ",");
        case AlterTableStatement::Action::DropConstraint: return out + " DROP CONSTRAINT " + idents(s.names, ",");
        case AlterTableStatement::Action::CheckConstraint:
        case AlterTableStatement::Action::NocheckConstraint:
            return out + (s.withCheck ? (*s.withCheck ? " WITH CHECK" : " WITH NOCHECK") : "") +
                   (s.action == AlterTableStatement::Action::CheckConstraint ? " CHECK" : " NOCHECK") + " CONSTRAINT " +
                   (s.allConstraints ? "ALL" : idents(s.names, ","));
        }
        return out;
    }
    case StmtKind::Use:
        return "USE " + ident(static_cast<const UseStatement&>(st).database);
    case StmtKind::SetOption: {
        auto& s = static_cast<const SetOptionStatement&>(st);
        std::string out = "SET ";
        for (size_t i = 0; i < s.options.size(); ++i)
            out += (i ? "," : "") + s.options[i];
        return out + " " + s.value;
    }
    case StmtKind::SetIdentityInsert: {
        auto& s = static_cast<const SetIdentityInsertStatement&>(st);
        return "SET IDENTITY_INSERT " + name(s.table) + (s.on ? " ON" : " OFF");
    }
    case StmtKind::SetVariable: {
        auto& s = static_cast<const SetVariableStatement&>(st);
        return "SET " + s.variable + " = " + dump(*s.value);
    }
    case StmtKind::Declare: {
        auto& s = static_cast<const DeclareStatement&>(st);
        std::string out = "DECLARE";
        for (size_t i = 0; i < s.variables.size(); ++i) {
            const VariableDecl& v = s.variables[i];
            out += (i ? ", " : " ") + v.name + " " + dumpType(v.type) + (v.initial ? " = " + dump(*v.initial) : "");
        }
        return out;
    }
    case StmtKind::If: {
        auto& s = static_cast<const IfStatement&>(st);
        return "IF " + dump(*s.condition) + " THEN " + dump(*s.then) +
               (s.otherwise ? " ELSE " + dump(*s.otherwise) : "");
    }
    case StmtKind::Block: {
        auto& s = static_cast<const BlockStatement&>(st);
        return "BEGIN " + dump(s.body) + " END";
    }
    case StmtKind::Exec: {
        auto& s = static_cast<const ExecStatement&>(st);
        if (s.dynamicSql)
            return "EXEC(" + dump(*s.dynamicSql) + ")";
        std::string out = "EXEC " + (s.returnVariable.empty() ? "" : s.returnVariable + " = ") + name(s.procedure);
        for (size_t i = 0; i < s.args.size(); ++i) {
            const ExecArg& a = s.args[i];
            out += (i ? ", " : " ") + (a.name.empty() ? "" : a.name + " = ") +
                   (a.value ? dump(*a.value) : "DEFAULT") + (a.output ? " OUTPUT" : "");
        }
        return out;
    }
    case StmtKind::Reconfigure:
        return static_cast<const ReconfigureStatement&>(st).withOverride ? "RECONFIGURE WITH OVERRIDE"
                                                                          : "RECONFIGURE";
    case StmtKind::Waitfor:
        return "WAITFOR DELAY " + dump(*static_cast<const WaitforStatement&>(st).delay);
    case StmtKind::Print:
        return "PRINT " + dump(*static_cast<const PrintStatement&>(st).value);
    case StmtKind::BeginTran: return "BEGIN TRAN";
    case StmtKind::CommitTran: return "COMMIT";
    case StmtKind::RollbackTran: return "ROLLBACK";
    case StmtKind::SaveTran: return "SAVE TRAN " + static_cast<const TranStatement&>(st).name;
    case StmtKind::CreateProcedure: {
        auto& s = static_cast<const CreateProcedureStatement&>(st);
        std::string out = std::string(s.alter ? "ALTER" : s.orAlter ? "CREATE OR ALTER" : "CREATE") + " PROCEDURE " + name(s.procedure);
        for (size_t i = 0; i < s.params.size(); ++i) {
            const auto& p = s.params[i];
            out += (i ? ", " : " ") + p.name + " " + p.type.declaration();
            if (p.defaultValue) out += " = " + dump(*p.defaultValue);
            if (p.output) out += " OUTPUT";
        }
        out += " AS";
        for (const auto& b : s.body) out += " " + dump(*b) + ";";
        return out;
    }
    case StmtKind::DropProcedure: {
        auto& s = static_cast<const DropStatement&>(st);
        std::string out = "DROP PROCEDURE";
        for (size_t i = 0; i < s.names.size(); ++i) out += (i ? ", " : " ") + name(s.names[i]);
        return out;
    }
    case StmtKind::Return: {
        auto& s = static_cast<const ReturnStatement&>(st);
        return s.value ? "RETURN " + dump(*s.value) : "RETURN";
    }
    case StmtKind::Raiserror: {
        auto& s = static_cast<const RaiserrorStatement&>(st);
        std::string out = "RAISERROR(" + dump(*s.message) + ", " + dump(*s.severity) + ", " + dump(*s.state);
        for (const auto& a : s.args) out += ", " + dump(*a);
        out += ")";
        for (size_t i = 0; i < s.options.size(); ++i) out += (i ? ", " : " WITH ") + s.options[i];
        return out;
    }
    case StmtKind::While: {
        auto& s = static_cast<const WhileStatement&>(st);
        return "WHILE " + dump(*s.condition) + " " + dump(*s.body);
    }
    case StmtKind::Break: return "BREAK";
    case StmtKind::Continue: return "CONTINUE";
    case StmtKind::Dbcc: {
        auto& s = static_cast<const DbccStatement&>(st);
        std::string out = "DBCC " + s.command + "(";
        for (size_t i = 0; i < s.args.size(); ++i)
            out += (i ? ", " : "") + (s.args[i].name ? name(*s.args[i].name) : dump(*s.args[i].value));
        out += ")";
        for (size_t i = 0; i < s.options.size(); ++i)
            out += (i ? ", " : " WITH ") + s.options[i];
        return out;
    }
    }
    return "?";
}

std::string dump(const std::vector<StatementPtr>& batch)
{
    std::string out;
    for (size_t i = 0; i < batch.size(); ++i)
        out += (i ? " ; " : "") + dump(*batch[i]);
    return out;
}

std::string parseAndDump(const std::string& sql)
{
    try {
        return dump(parseBatch(sql, kBatchCollation));
    } catch (const SqlError& e) {
        return "error " + std::to_string(e.number()) + ": " + e.text() + " @" + std::to_string(e.msg.line);
    }
}

} // namespace sqlsim::ast::testing
