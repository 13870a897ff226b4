#include "parser.h"

#include "core/error.h"

#include <set>
#include <stdexcept>
#include <string>

namespace sqlsim::ast::detail {

namespace {

// Beyond bigint's range a value stands at its end.
int64_t toInt64(const std::string& digits, bool negative = false)
{
    try {
        return std::stoll(negative ? "-" + digits : digits);
    } catch (const std::out_of_range&) {
        return negative ? INT64_MIN : INT64_MAX;
    }
}

} // namespace

StatementPtr Parser::parseCreate()
{
    size_t createToken = pos;
    expectKw("CREATE");
    // CREATE OR ALTER came with SQL Server 2016 SP1; earlier releases stop at OR.
    if (isKw("OR") && dialect.majorVersion >= 13) {
        advance();
        expectKw("ALTER");
        if (!isKw("PROC") && !isKw("PROCEDURE"))
            throw errors::notSupported("CREATE OR ALTER of anything but a procedure");
        auto s = parseCreateProcedure(createToken, false);
        static_cast<CreateProcedureStatement&>(*s).orAlter = true;
        return s;
    }
    if (isKw("TABLE"))
        return parseCreateTable();
    if (isKw("VIEW"))
        return parseCreateView(createToken);
    if (isKw("DATABASE"))
        return parseCreateDatabase();
    if (isKw("SCHEMA"))
        return parseCreateSchema(createToken);
    if (isKw("UNIQUE") || isKw("CLUSTERED") || isKw("NONCLUSTERED") || isKw("INDEX"))
        return parseCreateIndex();
    if (isKw("PROC") || isKw("PROCEDURE"))
        return parseCreateProcedure(createToken, false);
    fail();
}

StatementPtr Parser::parseCreateTable()
{
    auto s = std::make_shared<CreateTableStatement>();
    expectKw("TABLE");
    s->table = parseObjectName();
    expectOp("(");
    int ordinal = 0;
    do {
        if (isOp(")") && ordinal > 0)
            break;  // SQL Server lets the list end in a comma
        if (atTableConstraint(false))
            s->constraints.push_back(parseTableConstraint(false));
        else
            s->columns.push_back(parseColumnDef(++ordinal, s->constraints));
    } while (acceptOp(","));
    expectOp(")");
    // Filegroups are accepted and ignored.
    for (bool more = true; more;) {
        more = false;
        if (acceptKw("ON") || acceptWord("TEXTIMAGE_ON")) {
            if (!acceptKw("PRIMARY"))
                parseIdent();
            more = true;
        }
    }
    return s;
}

bool Parser::atTableConstraint(bool allowDefault) const
{
    return isKw("CONSTRAINT") || isKw("PRIMARY") || isKw("UNIQUE") || isKw("FOREIGN") || isKw("CHECK") ||
           (allowDefault && isKw("DEFAULT"));
}

TableConstraint Parser::parseTableConstraint(bool allowDefault)
{
    TableConstraint c;
    if (acceptKw("CONSTRAINT"))
        c.name = parseIdent().text;
    if (acceptKw("PRIMARY") || isKw("UNIQUE")) {
        if (acceptKw("UNIQUE"))
            c.kind = TableConstraint::Kind::Unique;
        else
            expectKw("KEY");
        c.clustered = parseClustered();
        c.columns = parseColumnList(true);
        skipIndexOptions();
    } else if (acceptKw("FOREIGN")) {
        c.kind = TableConstraint::Kind::ForeignKey;
        expectKw("KEY");
        c.columns = parseColumnList();
        expectKw("REFERENCES");
        c.references = parseObjectName();
        if (isOp("("))
            c.referencesColumns = parseColumnList();
        skipReferentialActions();
    } else if (acceptKw("CHECK")) {
        c.kind = TableConstraint::Kind::Check;
        if (acceptKw("NOT")) {
            expectKw("FOR");
            expectKw("REPLICATION");
        }
        expectOp("(");
        size_t start = pos;
        c.expr = parseCondition();
        c.text = textFrom(start);
        expectOp(")");
    } else if (allowDefault && acceptKw("DEFAULT")) {
        c.kind = TableConstraint::Kind::Default;
        size_t start = pos;
        c.expr = parseScalar();
        c.text = textFrom(start);
        expectKw("FOR");
        c.columns.push_back(parseIdent());
    } else {
        fail();
    }
    return c;
}

// CLUSTERED or NONCLUSTERED, when written.
std::optional<bool> Parser::parseClustered()
{
    if (acceptKw("CLUSTERED"))
        return true;
    if (acceptKw("NONCLUSTERED"))
        return false;
    return std::nullopt;
}

// WITH (PAD_INDEX = OFF, ...) or WITH FILLFACTOR = n, then ON filegroup: accepted and ignored.
void Parser::skipIndexOptions()
{
    if (isKw("WITH") && isOp("(", 1)) {
        advance();
        if (!dialect.has2005())
            fail();  // 2000 lists its index options without parentheses
        skipParenthesized();
    } else if (isKw("WITH") && isKw("FILLFACTOR", 1)) {
        advance();
        advance();
        expectOp("=");
        if (tok().kind != TokenKind::Integer)
            fail();
        advance();
    }
    if (acceptKw("ON")) {
        if (!acceptKw("PRIMARY"))
            parseIdent();
    }
}

void Parser::skipParenthesized()
{
    expectOp("(");
    for (int depth = 1; depth > 0;) {
        if (atEnd())
            fail();
        if (isOp("("))
            ++depth;
        else if (isOp(")"))
            --depth;
        advance();
    }
}

// ON DELETE / ON UPDATE actions and NOT FOR REPLICATION: accepted, not kept.
void Parser::skipReferentialActions()
{
    for (;;) {
        if (isKw("ON") && (isKw("DELETE", 1) || isKw("UPDATE", 1))) {
            advance();
            advance();
            if (acceptKw("CASCADE"))
                continue;
            if (acceptWord("NO")) {
                expectWord("ACTION");
                continue;
            }
            expectKw("SET");
            if (!acceptKw("NULL"))
                expectKw("DEFAULT");
        } else if (isKw("NOT") && isKw("FOR", 1)) {
            advance();
            advance();
            expectKw("REPLICATION");
        } else {
            return;
        }
    }
}

ColumnDef Parser::parseColumnDef(int ordinal, std::vector<TableConstraint>& constraints)
{
    ColumnDef c;
    if (isWord("TIMESTAMP") && (isOp(",", 1) || isOp(")", 1))) {
        // A column written only as "timestamp" is a rowversion column of that name.
        c.name = Ident{tok().text, false};
        advance();
        c.type = basicType(TypeKind::Timestamp);
        c.typeIsRowversion = true;
        return c;
    }
    c.name = parseIdent();
    if (acceptKw("AS")) {
        size_t start = pos;
        c.computed = parseScalar();
        c.computedText = textFrom(start);
        if (dialect.has2005() && acceptWord("PERSISTED")) {
            c.persisted = true;
            if (isKw("NOT") && isKw("NULL", 1)) {
                advance();
                advance();
                c.nullable = false;
            }
        }
        return c;
    }
    ParsedType t = parseType(TypeContext::Column, ordinal, c.name.text);
    c.type = t.type;
    c.typeIsRowversion = t.rowversion;
    for (;;) {
        if (acceptKw("COLLATE")) {
            c.collation = parseIdent().text;
        } else if (acceptKw("NULL")) {
            c.nullable = true;
        } else if (isKw("NOT") && isKw("NULL", 1)) {
            advance();
            advance();
            c.nullable = false;
        } else if (isKw("NOT") && isKw("FOR", 1)) {
            advance();
            advance();
            expectKw("REPLICATION");
        } else if (acceptKw("IDENTITY")) {
            c.identity = true;
            if (acceptOp("(")) {
                auto signedInt = [&] {
                    bool negative = acceptOp("-");
                    if (!negative)
                        acceptOp("+");
                    if (tok().kind != TokenKind::Integer)
                        fail();
                    int64_t v = toInt64(tok().text, negative);
                    advance();
                    return v;
                };
                c.identitySeed = signedInt();
                expectOp(",");
                c.identityIncrement = signedInt();
                expectOp(")");
            }
        } else {
            std::string name;
            bool named = acceptKw("CONSTRAINT");
            if (named)
                name = parseIdent().text;
            if (acceptKw("DEFAULT")) {
                size_t start = pos;
                c.defaultValue = parseScalar();
                c.defaultText = textFrom(start);
                c.defaultName = name;
            } else if (acceptKw("PRIMARY")) {
                expectKw("KEY");
                c.primaryKey = true;
                c.primaryKeyName = name;
                c.primaryKeyClustered = parseClustered();
                skipIndexOptions();
            } else if (acceptKw("UNIQUE")) {
                c.unique = true;
                c.uniqueName = name;
                c.uniqueClustered = parseClustered();
                skipIndexOptions();
            } else if (isKw("FOREIGN") || isKw("REFERENCES")) {
                if (acceptKw("FOREIGN"))
                    expectKw("KEY");
                expectKw("REFERENCES");
                c.references = parseObjectName();
                c.referencesName = name;
                if (isOp("("))
                    c.referencesColumns = parseColumnList();
                skipReferentialActions();
            } else if (acceptKw("CHECK")) {
                TableConstraint check;
                check.kind = TableConstraint::Kind::Check;
                check.name = name;
                check.columns.push_back(c.name);
                expectOp("(");
                size_t start = pos;
                check.expr = parseCondition();
                check.text = textFrom(start);
                expectOp(")");
                constraints.push_back(std::move(check));
            } else if (named) {
                fail();
            } else {
                return c;
            }
        }
    }
}

StatementPtr Parser::parseCreateView(size_t createToken)
{
    requireFirstStatement(createToken, "CREATE VIEW");
    auto s = std::make_shared<CreateViewStatement>();
    expectKw("VIEW");
    s->view = parseObjectName();
    if (isOp("("))
        s->columns = parseColumnList();
    expectKw("AS");
    s->select = parseQuery(QueryContext::View);
    s->definition = textFrom(createToken);
    // The view is the whole batch.
    while (acceptOp(";"))
        ;
    if (!atEnd())
        fail();
    return s;
}

StatementPtr Parser::parseCreateIndex()
{
    auto s = std::make_shared<CreateIndexStatement>();
    s->unique = acceptKw("UNIQUE");
    s->clustered = parseClustered().value_or(false);
    expectKw("INDEX");
    s->name = parseIdent().text;
    expectKw("ON");
    s->table = parseObjectName();
    s->columns = parseColumnList(true);
    if (dialect.has2005() && acceptWord("INCLUDE"))
        s->included = parseColumnList();
    skipIndexOptions();
    return s;
}

StatementPtr Parser::parseCreateSchema(size_t createToken)
{
    expectKw("SCHEMA");
    if (!dialect.has2005()) {
        // 2000 knows only CREATE SCHEMA AUTHORIZATION owner <elements>, which
        // is not simulated; a schema name is a syntax error there.
        if (isKw("AUTHORIZATION"))
            pos = createToken + 1;
        fail();
    }
    requireFirstStatement(createToken, "CREATE SCHEMA");
    // A schema named only by its owner, and schema elements, are not simulated.
    if (isKw("AUTHORIZATION"))
        fail();
    auto s = std::make_shared<CreateSchemaStatement>();
    s->schema = parseIdent();
    if (acceptKw("AUTHORIZATION"))
        s->owner = parseIdent();
    if (isKw("CREATE") || isKw("GRANT") || isKw("REVOKE") || isKw("DENY"))
        fail();
    return s;
}

StatementPtr Parser::parseCreateDatabase()
{
    auto s = std::make_shared<CreateDatabaseStatement>();
    expectKw("DATABASE");
    s->database = parseIdent();
    if (acceptKw("COLLATE"))
        s->collation = parseIdent().text;
    return s;
}

StatementPtr Parser::parseDrop()
{
    expectKw("DROP");
    StmtKind kind;
    if (acceptKw("TABLE"))
        kind = StmtKind::DropTable;
    else if (acceptKw("VIEW"))
        kind = StmtKind::DropView;
    else if (acceptKw("DATABASE"))
        kind = StmtKind::DropDatabase;
    else if (acceptKw("PROC") || acceptKw("PROCEDURE"))
        kind = StmtKind::DropProcedure;
    else
        fail();
    auto s = std::make_shared<DropStatement>(kind);
    if (dialect.has2016() && isKw("IF") && isKw("EXISTS", 1)) {
        advance();
        advance();
        s->ifExists = true;
    }
    do {
        if (kind == StmtKind::DropDatabase) {
            size_t start = pos;
            ObjectName n;
            n.object = parseIdent();
            n.written = textFrom(start);
            s->names.push_back(std::move(n));
        } else {
            s->names.push_back(parseObjectName());
        }
    } while (acceptOp(","));
    return s;
}

StatementPtr Parser::parseAlter()
{
    size_t alterToken = pos;
    expectKw("ALTER");
    if (isKw("PROC") || isKw("PROCEDURE"))
        return parseCreateProcedure(alterToken, true);
    if (isKw("TABLE"))
        return parseAlterTable();
    if (isKw("DATABASE"))
        return parseAlterDatabase();
    fail();
}

StatementPtr Parser::parseAlterDatabase()
{
    static const std::set<std::string> options = {"EMERGENCY", "ONLINE",   "OFFLINE",   "SINGLE_USER",
                                                  "MULTI_USER", "RESTRICTED_USER", "READ_ONLY", "READ_WRITE"};
    auto s = std::make_shared<AlterDatabaseStatement>();
    expectKw("DATABASE");
    s->database = parseIdent();
    expectKw("SET");
    if (tok().kind != TokenKind::Identifier || !options.count(upperAscii(tok().text)))
        fail();
    s->option = upperAscii(tok().text);
    if (s->option == "EMERGENCY" && !dialect.has2005())
        fail();
    advance();
    if (acceptKw("WITH")) {
        if (acceptWord("NO_WAIT")) {
            s->termination = "WITH NO_WAIT";
        } else {
            expectKw("ROLLBACK");
            if (acceptWord("IMMEDIATE")) {
                s->termination = "WITH ROLLBACK IMMEDIATE";
            } else {
                expectWord("AFTER");
                if (tok().kind != TokenKind::Integer)
                    fail();
                s->termination = "WITH ROLLBACK AFTER " + tok().text;
                advance();
                if (acceptWord("SECONDS"))
                    s->termination += " SECONDS";
            }
        }
    }
    return s;
}

StatementPtr Parser::parseAlterTable()
{
    auto s = std::make_shared<AlterTableStatement>();
    expectKw("TABLE");
    s->table = parseObjectName();
    if (acceptKw("WITH")) {
        s->withCheck = acceptKw("CHECK");
        if (!*s->withCheck)
            expectKw("NOCHECK");
    }
    if ((isKw("CHECK") || isKw("NOCHECK")) && isKw("CONSTRAINT", 1)) {
        s->action = isKw("CHECK") ? AlterTableStatement::Action::CheckConstraint
                                  : AlterTableStatement::Action::NocheckConstraint;
        advance();
        advance();
        if (acceptKw("ALL"))
            s->allConstraints = true;
        else
            do
                s->names.push_back(parseIdent());
            while (acceptOp(","));
    } else if (acceptKw("ADD")) {
        int ordinal = 0;
        do {
            if (atTableConstraint(true))
                s->constraints.push_back(parseTableConstraint(true));
            else
                s->columns.push_back(parseColumnDef(++ordinal, s->constraints));
        } while (acceptOp(","));
        s->action = s->columns.empty() ? AlterTableStatement::Action::AddConstraint
                                       : AlterTableStatement::Action::AddColumns;
    } else if (acceptKw("DROP")) {
        if (acceptKw("COLUMN")) {
            s->action = AlterTableStatement::Action::DropColumn;
            do {
                acceptKw("COLUMN");
                s->names.push_back(parseIdent());
            } while (acceptOp(","));
        } else {
            s->action = AlterTableStatement::Action::DropConstraint;
            acceptKw("CONSTRAINT");
            do {
                acceptKw("CONSTRAINT");
                s->names.push_back(parseIdent());
            } while (acceptOp(","));
        }
    } else {
        fail();
    }
    return s;
}

} // namespace sqlsim::ast::detail
