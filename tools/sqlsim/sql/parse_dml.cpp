#include "parser.h"

#include "core/error.h"

namespace sqlsim::ast::detail {

namespace {

SqlError valuesMismatch(int number, const char* more, int line)
{
    SqlError e(number, std::string("There are ") + more +
                           " columns in the INSERT statement than values specified in the VALUES clause. The number "
                           "of values in the VALUES clause must match the number of columns specified in the INSERT "
                           "statement.", 15, 1);
    e.msg.line = line;
    return e;
}

} // namespace

// INSERT BULK table (column type [COLLATE c] [NULL | NOT NULL], ...) [WITH (option [= value], ...)]:
// what bulk-copy clients send before the rows.
StatementPtr Parser::parseInsertBulk(std::shared_ptr<InsertStatement> s)
{
    s->bulk = true;
    s->table = parseObjectName();
    expectOp("(");
    do {
        s->columns.push_back(parseIdent());
        s->bulkTypes.push_back(parseType(TypeContext::Column, int(s->columns.size()), s->table.object.text).type);
        if (acceptKw("COLLATE"))
            parseIdent();
        if (acceptKw("NOT"))
            expectKw("NULL");
        else
            acceptKw("NULL");
    } while (acceptOp(","));
    expectOp(")");
    if (acceptKw("WITH")) {
        expectOp("(");
        int depth = 1;
        bool optionStart = true;
        while (!atEnd() && depth > 0) {
            if (isOp("(")) ++depth;
            else if (isOp(")")) --depth;
            else if (depth == 1 && isOp(",")) optionStart = true;
            else if (optionStart && depth == 1) {
                std::string name = tok().text;
                for (char& c : name)
                    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
                s->bulkOptions.push_back(name);
                optionStart = false;
            }
            if (depth > 0) advance();
        }
        expectOp(")");
    }
    return s;
}

StatementPtr Parser::parseInsert()
{
    auto s = std::make_shared<InsertStatement>();
    expectKw("INSERT");
    if (acceptKw("BULK"))
        return parseInsertBulk(s);
    acceptKw("INTO");
    s->table = parseObjectName();
    if (isOp("(") && !isKw("SELECT", 1))
        s->columns = parseColumnList();
    refuseOutputClause();
    if (isKw("VALUES")) {
        int line = tok().line;
        advance();
        s->source = InsertStatement::Source::Values;
        do {
            expectOp("(");
            std::vector<ExprPtr> row;
            do
                row.push_back(acceptKw("DEFAULT") ? nullptr : parseScalar());
            while (acceptOp(","));
            expectOp(")");
            if (!s->rows.empty() && row.size() != s->rows.front().size()) {
                SqlError e(10709, "The number of columns for each row in a table value constructor must be the same.",
                           16, 1);
                e.msg.line = line;
                throw e;
            }
            s->rows.push_back(std::move(row));
        } while (dialect.has2008() && acceptOp(","));
        size_t values = s->rows.front().size();
        if (!s->columns.empty() && s->columns.size() > values)
            throw valuesMismatch(109, "more", line);
        if (!s->columns.empty() && s->columns.size() < values)
            throw valuesMismatch(110, "fewer", line);
    } else if (isKw("SELECT")) {
        s->source = InsertStatement::Source::Select;
        s->select = parseQuery(QueryContext::Insert);
    } else if (isOp("(") && isKw("SELECT", 1)) {
        advance();
        s->source = InsertStatement::Source::Select;
        s->select = parseQuery(QueryContext::Insert);
        expectOp(")");
    } else if (acceptKw("DEFAULT")) {
        expectKw("VALUES");
        s->source = InsertStatement::Source::DefaultValues;
    } else if (isKw("EXEC") || isKw("EXECUTE")) {
        s->source = InsertStatement::Source::Exec;
        size_t start = pos;
        s->exec = parseExec(true);
        s->exec->line = toks[start].line;
    } else {
        fail();
    }
    return s;
}

StatementPtr Parser::parseUpdate()
{
    auto s = std::make_shared<UpdateStatement>();
    expectKw("UPDATE");
    if (dialect.has2005() && acceptKw("TOP")) {
        expectOp("(");
        s->top = parseScalar();
        expectOp(")");
    }
    s->table = parseObjectName();
    if (isKw("WITH") && isOp("(", 1)) {
        std::vector<std::string> ignored;
        advance();
        parseTableHints(ignored);
    }
    expectKw("SET");
    do {
        Assignment a;
        if (tok().kind == TokenKind::Variable && isOp("=", 1)) {
            a.variable = tok().text;
            advance();
            advance();
            a.value = parseScalar();
        } else {
            a.column.push_back(parseIdent());
            while (acceptOp("."))
                a.column.push_back(parseIdent());
            expectOp("=");
            a.value = acceptKw("DEFAULT") ? nullptr : parseScalar();
        }
        s->sets.push_back(std::move(a));
    } while (acceptOp(","));
    refuseOutputClause();
    if (acceptKw("FROM"))
        s->from = parseFromList();
    if (acceptKw("WHERE"))
        s->where = parseCondition();
    return s;
}

StatementPtr Parser::parseDelete()
{
    auto s = std::make_shared<DeleteStatement>();
    expectKw("DELETE");
    if (dialect.has2005() && acceptKw("TOP")) {
        expectOp("(");
        s->top = parseScalar();
        expectOp(")");
    }
    acceptKw("FROM");
    s->table = parseObjectName();
    if (isKw("WITH") && isOp("(", 1)) {
        std::vector<std::string> ignored;
        advance();
        parseTableHints(ignored);
    }
    refuseOutputClause();
    if (acceptKw("FROM"))
        s->from = parseFromList();
    if (acceptKw("WHERE"))
        s->where = parseCondition();
    return s;
}

// INSERT, UPDATE and DELETE take an OUTPUT clause from 2005 on; sqlsim does not run it.
void Parser::refuseOutputClause() const
{
    if (dialect.has2005() && isWord("OUTPUT"))
        throw errors::notSupported("the OUTPUT clause");
}

StatementPtr Parser::parseTruncate()
{
    auto s = std::make_shared<TruncateStatement>();
    expectKw("TRUNCATE");
    expectKw("TABLE");
    s->table = parseObjectName();
    return s;
}

} // namespace sqlsim::ast::detail
