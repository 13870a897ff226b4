#include "parser.h"

#include "core/error.h"

#include <algorithm>
#include <string>

namespace sqlsim::ast {

std::vector<StatementPtr> parseBatch(const std::string& utf8Text, CollationId defaultCollation, Dialect dialect)
{
    detail::Parser p(utf8Text, defaultCollation, dialect);
    return p.parseBatch();
}

} // namespace sqlsim::ast

namespace sqlsim::ast::detail {

ExprPtr makeExpr(ExprKind k)
{
    auto e = std::make_shared<Expr>();
    e->kind = k;
    return e;
}

Parser::Parser(const std::string& text, CollationId c, Dialect d)
    : src(text), collation(c), dialect(d), toks(tokenize(text, d.majorVersion))
{
}

std::vector<StatementPtr> Parser::parseBatch()
{
    std::vector<StatementPtr> out;
    try {
        while (!atEnd()) {
            if (acceptOp(";"))
                continue;
            out.push_back(parseStatement());
        }
    } catch (const ParseFailure& f) {
        throw errorAt(f);
    }
    // A type the release lacks fails the batch once its syntax has been read.
    if (needs2008 && !dialect.has2008())
        throw *needs2008;
    return out;
}

const Token& Parser::tok(size_t ahead) const
{
    size_t i = pos + ahead;
    return i < toks.size() ? toks[i] : toks.back();
}

bool Parser::isKw(std::string_view kw, size_t ahead) const
{
    const Token& t = tok(ahead);
    return t.kind == TokenKind::Keyword && t.text == kw;
}

bool Parser::isWord(std::string_view word, size_t ahead) const
{
    const Token& t = tok(ahead);
    return t.kind == TokenKind::Identifier && upperAscii(t.text) == word;
}

bool Parser::isOp(std::string_view op, size_t ahead) const
{
    const Token& t = tok(ahead);
    return t.kind == TokenKind::Operator && t.text == op;
}

bool Parser::acceptKw(std::string_view kw)
{
    if (!isKw(kw))
        return false;
    advance();
    return true;
}

bool Parser::acceptWord(std::string_view word)
{
    if (!isWord(word))
        return false;
    advance();
    return true;
}

bool Parser::acceptOp(std::string_view op)
{
    if (!isOp(op))
        return false;
    advance();
    return true;
}

void Parser::expectKw(std::string_view kw)
{
    if (!acceptKw(kw))
        fail();
}

void Parser::expectWord(std::string_view word)
{
    if (!acceptWord(word))
        fail();
}

void Parser::expectOp(std::string_view op)
{
    if (!acceptOp(op))
        fail();
}

std::string Parser::textFrom(size_t firstToken) const
{
    if (pos <= firstToken)
        return {};
    size_t b = toks[firstToken].begin, e = toks[pos - 1].end;
    return src.substr(b, e - b);
}

SqlError Parser::errorAt(const ParseFailure& f) const
{
    // At the end of the text SQL Server names the last token it read.
    size_t i = std::min(f.index, toks.size() - 1);
    if (toks[i].kind == TokenKind::End && i > 0)
        --i;
    const Token& t = toks[i];
    std::string shown;
    switch (t.kind) {
    case TokenKind::String:
    case TokenKind::NString:
    case TokenKind::QuotedIdentifier:
        shown = t.text;
        break;
    default:
        shown = src.substr(t.begin, t.end - t.begin);
        break;
    }
    SqlError e = f.nonBoolean
                     ? SqlError(4145, "An expression of non-boolean type specified in a context where a condition is "
                                      "expected, near '" + shown + "'.", 15, 1)
                 : t.kind == TokenKind::Keyword ? errors::syntaxNearKeyword(shown)
                 : dialect.is2000()             ? SqlError(170, "Line " + std::to_string(t.line) +
                                                                    ": Incorrect syntax near '" + shown + "'.", 15, 1)
                                                : errors::syntaxNear(shown);
    e.msg.line = t.line;
    return e;
}

bool Parser::atIdentifier(size_t ahead) const
{
    TokenKind k = tok(ahead).kind;
    return k == TokenKind::Identifier || k == TokenKind::QuotedIdentifier;
}

Ident Parser::parseIdent()
{
    if (!atIdentifier())
        fail();
    Ident id{tok().text, tok().kind == TokenKind::QuotedIdentifier};
    advance();
    return id;
}

ObjectName Parser::parseObjectName()
{
    size_t start = pos;
    std::vector<Ident> parts;
    parts.push_back(parseIdent());
    while (acceptOp(".")) {
        if (isOp("."))
            parts.push_back(Ident{});  // "db..t": the schema left out
        else
            parts.push_back(parseIdent());
    }
    ObjectName n;
    n.written = textFrom(start);
    if (parts.size() > 4) {
        SqlError e(117, "The object name '" + n.written +
                            "' contains more than the maximum number of prefixes. The maximum is 3.", 15, 1);
        e.msg.line = toks[start].line;
        throw e;
    }
    n.parts = int(parts.size());
    n.object = parts.back();
    size_t k = parts.size();
    if (k >= 2)
        n.schema = parts[k - 2];
    if (k >= 3)
        n.database = parts[k - 3];
    if (k >= 4)
        n.server = parts[k - 4];
    return n;
}

std::vector<Ident> Parser::parseColumnList(bool allowOrder)
{
    std::vector<Ident> cols;
    expectOp("(");
    do {
        cols.push_back(parseIdent());
        if (allowOrder && !acceptKw("ASC"))
            cols.back().descending = acceptKw("DESC");
    } while (acceptOp(","));
    expectOp(")");
    return cols;
}

StatementPtr Parser::parseStatement()
{
    size_t start = pos;
    StatementPtr s;
    const Token& t = tok();
    if (t.kind == TokenKind::Keyword) {
        const std::string& k = t.text;
        if (k == "SELECT") s = parseSelectStatement();
        else if (k == "INSERT") s = parseInsert();
        else if (k == "UPDATE") s = parseUpdate();
        else if (k == "DELETE") s = parseDelete();
        else if (k == "TRUNCATE") s = parseTruncate();
        else if (k == "CREATE") s = parseCreate();
        else if (k == "DROP") s = parseDrop();
        else if (k == "ALTER") s = parseAlter();
        else if (k == "USE") s = parseUse();
        else if (k == "SET") s = parseSet();
        else if (k == "DECLARE") s = parseDeclare();
        else if (k == "IF") s = parseIf();
        else if (k == "WHILE") s = parseWhile();
        else if (k == "BREAK" || k == "CONTINUE") {
            if (loopDepth == 0) {
                SqlError e(k == "BREAK" ? 135 : 136,
                           "Cannot use a " + k + " statement outside the scope of a WHILE statement.", 15, 1);
                e.msg.line = t.line;
                throw e;
            }
            advance();
            s = std::make_shared<Statement>(k == "BREAK" ? StmtKind::Break : StmtKind::Continue);
        }
        else if (k == "BEGIN") s = parseBegin();
        else if (k == "COMMIT") s = parseTranEnd(StmtKind::CommitTran);
        else if (k == "ROLLBACK") s = parseTranEnd(StmtKind::RollbackTran);
        else if (k == "SAVE") s = parseSave();
        else if (k == "EXEC" || k == "EXECUTE") s = parseExec(true);
        else if (k == "RECONFIGURE") s = parseReconfigure();
        else if (k == "WAITFOR") s = parseWaitfor();
        else if (k == "PRINT") s = parsePrint();
        else if (k == "DBCC") s = parseDbcc();
        else if (k == "RETURN") s = parseReturn();
        else if (k == "RAISERROR") s = parseRaiserror();
        else fail();
    } else if (atIdentifier() && pos == 0) {
        // A procedure may be called without EXEC only as the first statement of a batch.
        s = parseExec(false);
    } else {
        fail();
    }
    s->line = toks[start].line;
    s->begin = toks[start].begin;
    s->end = toks[pos > start ? pos - 1 : start].end;
    return s;
}

} // namespace sqlsim::ast::detail
