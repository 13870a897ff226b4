#include "parser.h"

#include "core/error.h"

#include <set>

namespace sqlsim::ast::detail {

namespace {

bool isTableHint(const std::string& upper)
{
    static const std::set<std::string> hints = {
        "NOLOCK", "READUNCOMMITTED", "READCOMMITTED", "READCOMMITTEDLOCK", "REPEATABLEREAD", "SERIALIZABLE",
        "HOLDLOCK", "UPDLOCK", "XLOCK", "ROWLOCK", "PAGLOCK", "TABLOCK", "TABLOCKX", "READPAST", "NOWAIT",
        "NOEXPAND", "FORCESEEK", "FORCESCAN", "KEEPIDENTITY", "KEEPDEFAULTS", "IGNORE_CONSTRAINTS",
        "IGNORE_TRIGGERS", "INDEX",
    };
    return hints.count(upper) > 0;
}

} // namespace

StatementPtr Parser::parseSelectStatement()
{
    auto s = std::make_shared<SelectStatement>();
    s->select = parseQuery(QueryContext::Statement);
    return s;
}

// ORDER BY after a UNION chain orders the whole result; it is kept on the first SELECT.
SelectPtr Parser::parseQuery(QueryContext ctx)
{
    SelectPtr head = parseQuerySpec(ctx == QueryContext::Statement);
    SelectStmt* cur = head.get();
    while (acceptKw("UNION")) {
        cur->unionAll = acceptKw("ALL");
        cur->unionNext = parseQuerySpec(false);
        cur = cur->unionNext.get();
    }
    if (isKw("ORDER")) {
        const Token& orderTok = tok();
        advance();
        expectKw("BY");
        do {
            OrderItem item;
            item.expr = parseScalar();
            if (acceptKw("DESC"))
                item.descending = true;
            else
                acceptKw("ASC");
            head->orderBy.push_back(item);
        } while (acceptOp(","));
        // OFFSET n ROWS [FETCH FIRST|NEXT m ROWS ONLY], from 2012 on.
        if (dialect.majorVersion >= 11 && isWord("OFFSET")) {
            advance();
            head->offset = parseScalar();
            if (!acceptWord("ROWS"))
                expectWord("ROW");
            if (acceptKw("FETCH")) {
                if (!acceptWord("NEXT"))
                    expectWord("FIRST");
                head->fetch = parseScalar();
                if (!acceptWord("ROWS"))
                    expectWord("ROW");
                expectWord("ONLY");
            }
        }
        if ((ctx == QueryContext::Subquery || ctx == QueryContext::View) && !head->top && !head->offset) {
            SqlError e(1033, "The ORDER BY clause is invalid in views, inline functions, derived tables, subqueries, "
                             "and common table expressions, unless TOP, OFFSET or FOR XML is also specified.", 15, 1);
            e.msg.line = orderTok.line;
            throw e;
        }
    }
    return head;
}

SelectPtr Parser::parseQuerySpec(bool allowInto)
{
    const Token& selectTok = tok();
    expectKw("SELECT");
    auto s = std::make_shared<SelectStmt>();
    if (acceptKw("DISTINCT"))
        s->distinct = true;
    else
        acceptKw("ALL");
    if (acceptKw("TOP")) {
        if (dialect.has2005() && acceptOp("(")) {
            s->top = parseScalar();
            expectOp(")");
        } else {
            TokenKind k = tok().kind;
            if (k != TokenKind::Integer && k != TokenKind::Decimal && k != TokenKind::Float)
                fail();
            size_t start = pos;
            s->top = literal(tok());
            advance();
            finish(s->top, start);
        }
        s->topPercent = acceptKw("PERCENT");
    }
    bool assigns = false, retrieves = false;
    do {
        s->items.push_back(parseSelectItem());
        (s->items.back().assignVariable ? assigns : retrieves) = true;
    } while (acceptOp(","));
    if (assigns && retrieves) {
        SqlError e(141, "A SELECT statement that assigns a value to a variable must not be combined with "
                        "data-retrieval operations.", 15, 1);
        e.msg.line = selectTok.line;
        throw e;
    }
    if (isKw("INTO")) {
        if (!allowInto)
            fail();
        advance();
        s->into = parseObjectName();
    }
    if (acceptKw("FROM"))
        s->from = parseFromList();
    if (acceptKw("WHERE"))
        s->where = parseCondition();
    if (acceptKw("GROUP")) {
        expectKw("BY");
        do
            s->groupBy.push_back(parseScalar());
        while (acceptOp(","));
    }
    if (acceptKw("HAVING"))
        s->having = parseCondition();
    return s;
}

SelectItem Parser::parseSelectItem()
{
    SelectItem item;
    if (acceptOp("*")) {
        item.star = true;
        return item;
    }
    size_t k = 0;
    while (atIdentifier(k) && isOp(".", k + 1))
        k += 2;
    if (k > 0 && isOp("*", k)) {
        item.star = true;
        while (!isOp("*")) {
            item.starQualifier.push_back(parseIdent());
            expectOp(".");
        }
        advance();
        return item;
    }
    if (tok().kind == TokenKind::Variable && isOp("=", 1)) {
        item.assignVariable = tok().text;
        advance();
        advance();
        item.expr = parseScalar();
        return item;
    }
    TokenKind kind = tok().kind;
    if ((atIdentifier() || kind == TokenKind::String || kind == TokenKind::NString) && isOp("=", 1)) {
        item.alias = tok().text;
        advance();
        advance();
        item.expr = parseScalar();
        return item;
    }
    item.expr = parseScalar();
    bool as = acceptKw("AS");
    kind = tok().kind;
    if (atIdentifier() || kind == TokenKind::String || kind == TokenKind::NString) {
        item.alias = tok().text;
        advance();
    } else if (as) {
        fail();
    }
    return item;
}

std::vector<TableSourcePtr> Parser::parseFromList()
{
    std::vector<TableSourcePtr> out;
    do
        out.push_back(parseTableSource());
    while (acceptOp(","));
    return out;
}

TableSourcePtr Parser::parseTableSource()
{
    TableSourcePtr left = parseTablePrimary();
    for (;;) {
        using JT = TableSource::JoinType;
        JT type;
        if (acceptKw("CROSS")) {
            type = JT::Cross;
        } else if (acceptKw("INNER") || isKw("JOIN")) {
            type = JT::Inner;
        } else if (acceptKw("LEFT")) {
            type = JT::Left;
            acceptKw("OUTER");
        } else if (acceptKw("RIGHT")) {
            type = JT::Right;
            acceptKw("OUTER");
        } else if (acceptKw("FULL")) {
            type = JT::Full;
            acceptKw("OUTER");
        } else {
            return left;
        }
        expectKw("JOIN");
        auto j = std::make_shared<TableSource>();
        j->kind = TableSource::Kind::Join;
        j->joinType = type;
        j->left = left;
        j->right = parseTablePrimary();
        if (type != JT::Cross) {
            expectKw("ON");
            j->on = parseCondition();
        }
        left = j;
    }
}

TableSourcePtr Parser::parseTablePrimary()
{
    auto t = std::make_shared<TableSource>();
    if (isOp("(")) {
        if (dialect.has2008() && isKw("VALUES", 1))
            return parseValuesTable();
        if (isKw("SELECT", 1)) {
            advance();
            t->kind = TableSource::Kind::Derived;
            t->derived = parseQuery(QueryContext::Subquery);
            expectOp(")");
            t->alias = parseAlias(true);
            return t;
        }
        advance();
        TableSourcePtr inner = parseTableSource();
        expectOp(")");
        return inner;
    }
    t->name = parseObjectName();
    // The old form without WITH: FROM t (NOLOCK)
    auto oldStyleHints = [&] {
        return isOp("(") && (tok(1).kind == TokenKind::Identifier || isKw("HOLDLOCK", 1) || isKw("INDEX", 1)) &&
               isTableHint(upperAscii(tok(1).text));
    };
    if (oldStyleHints())
        parseTableHints(t->hints);
    t->alias = parseAlias(false);
    if (isKw("WITH") && isOp("(", 1)) {
        advance();
        parseTableHints(t->hints);
    } else if (oldStyleHints()) {
        parseTableHints(t->hints);
    }
    return t;
}

// (VALUES (a, b), (c, d)) AS alias (x, y): a derived table of its rows, read
// as SELECT a AS x, b AS y UNION ALL SELECT c, d.
TableSourcePtr Parser::parseValuesTable()
{
    auto t = std::make_shared<TableSource>();
    t->kind = TableSource::Kind::Derived;
    expectOp("(");
    expectKw("VALUES");
    std::vector<std::vector<ExprPtr>> rows;
    do {
        expectOp("(");
        rows.emplace_back();
        do
            rows.back().push_back(parseScalar());
        while (acceptOp(","));
        expectOp(")");
    } while (acceptOp(","));
    expectOp(")");
    t->alias = parseAlias(true);
    std::vector<Ident> names;
    if (isOp("("))
        names = parseColumnList();
    SelectStmt* last = nullptr;
    for (const auto& row : rows) {
        if (row.size() != rows.front().size()) {
            SqlError e(10709, "The number of columns for each row in a table value constructor must be the same.", 16, 1);
            e.msg.line = tok().line;
            throw e;
        }
        auto sel = std::make_shared<SelectStmt>();
        for (size_t i = 0; i < row.size(); ++i) {
            SelectItem item;
            item.expr = row[i];
            if (i < names.size())
                item.alias = names[i].text;
            sel->items.push_back(std::move(item));
        }
        if (last) {
            last->unionNext = sel;
            last->unionAll = true;
        } else {
            t->derived = sel;
        }
        last = sel.get();
    }
    return t;
}

void Parser::parseTableHints(std::vector<std::string>& hints)
{
    expectOp("(");
    do {
        if (!(tok().kind == TokenKind::Identifier || tok().kind == TokenKind::Keyword))
            fail();
        std::string hint = upperAscii(tok().text);
        if (!isTableHint(hint)) {
            SqlError e(321, "'" + tok().text + "' is not a recognized table hints option. If it is intended as a "
                            "parameter to a table-valued function or to the CHANGETABLE function, ensure that your "
                            "database compatibility mode is set to 90.", 15, 1);
            e.msg.line = tok().line;
            throw e;
        }
        advance();
        if (hint == "INDEX") {
            // INDEX (i [, ...]) or INDEX = i
            if (acceptOp("=")) {
                advance();
            } else {
                expectOp("(");
                do
                    advance();
                while (acceptOp(","));
                expectOp(")");
            }
        }
        hints.push_back(hint);
    } while (acceptOp(",") || tok().kind == TokenKind::Identifier);
    expectOp(")");
}

std::string Parser::parseAlias(bool required)
{
    if (acceptKw("AS"))
        return parseIdent().text;
    if (atIdentifier())
        return parseIdent().text;
    if (required)
        fail();
    return {};
}

} // namespace sqlsim::ast::detail
