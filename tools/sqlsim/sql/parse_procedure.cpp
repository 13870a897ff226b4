#include "parser.h"

#include "core/error.h"

namespace sqlsim::ast::detail {

void Parser::requireFirstStatement(size_t firstToken, const std::string& what) const
{
    for (size_t i = 0; i < firstToken; ++i) {
        if (!(toks[i].kind == TokenKind::Operator && toks[i].text == ";")) {
            SqlError e(111, "'" + what + "' must be the first statement in a query batch.", 15, 1);
            e.msg.line = toks[firstToken].line;
            throw e;
        }
    }
}

StatementPtr Parser::parseCreateProcedure(size_t createToken, bool alter)
{
    // 2016 on names both statements in one word.
    requireFirstStatement(createToken, dialect.majorVersion >= 13 ? "CREATE/ALTER PROCEDURE"
                                       : alter                     ? "ALTER PROCEDURE"
                                                                   : "CREATE PROCEDURE");
    auto s = std::make_shared<CreateProcedureStatement>();
    s->alter = alter;
    advance();  // PROC / PROCEDURE
    s->procedure = parseObjectName();
    bool parenthesized = acceptOp("(");
    if (tok().kind == TokenKind::Variable) {
        int ordinal = 0;
        do {
            if (tok().kind != TokenKind::Variable)
                fail();
            ProcedureParam p;
            p.name = tok().text;
            advance();
            acceptKw("AS");
            p.type = parseType(TypeContext::Variable, ++ordinal, p.name).type;
            acceptKw("VARYING");
            if (acceptOp("="))
                p.defaultValue = parseUnary();
            if (acceptWord("OUTPUT") || acceptWord("OUT"))
                p.output = true;
            s->params.push_back(std::move(p));
        } while (acceptOp(","));
    }
    if (parenthesized)
        expectOp(")");
    if (acceptKw("WITH")) {
        do {
            if (!acceptWord("RECOMPILE") && !acceptWord("ENCRYPTION"))
                fail();
        } while (acceptOp(","));
    }
    expectKw("AS");
    // The procedure is the whole batch.
    while (!atEnd()) {
        if (acceptOp(";"))
            continue;
        s->body.push_back(parseStatement());
    }
    s->definition = textFrom(createToken);
    return s;
}

StatementPtr Parser::parseReturn()
{
    auto s = std::make_shared<ReturnStatement>();
    expectKw("RETURN");
    // A value follows unless the next token starts another statement.
    const Token& t = tok();
    bool value = !atEnd() && !isOp(";") &&
                 (t.kind != TokenKind::Keyword || isKw("NULL") || isKw("CASE") || isKw("CONVERT") ||
                  isKw("COALESCE") || isKw("NULLIF"));
    if (t.kind == TokenKind::Identifier && t.line != toks[pos - 1].line) value = false;
    if (value)
        s->value = parseScalar();
    return s;
}

StatementPtr Parser::parseRaiserror()
{
    auto s = std::make_shared<RaiserrorStatement>();
    expectKw("RAISERROR");
    expectOp("(");
    s->message = parseScalar();
    expectOp(",");
    s->severity = parseScalar();
    expectOp(",");
    s->state = parseScalar();
    while (acceptOp(","))
        s->args.push_back(parseScalar());
    expectOp(")");
    if (acceptKw("WITH")) {
        do {
            std::string option = upperAscii(tok().text);
            if (tok().kind != TokenKind::Identifier || !(option == "NOWAIT" || option == "LOG" || option == "SETERROR"))
                fail();
            advance();
            s->options.push_back(option);
        } while (acceptOp(","));
    }
    return s;
}

} // namespace sqlsim::ast::detail
