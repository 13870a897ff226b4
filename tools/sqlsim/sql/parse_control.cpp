#include "parser.h"

#include "core/error.h"

#include <set>

namespace sqlsim::ast::detail {

namespace {

// SET options that take ON or OFF (several may share one SET).
const std::set<std::string>& onOffOptions()
{
    static const std::set<std::string> names = {
        "ANSI_DEFAULTS", "ANSI_NULL_DFLT_OFF", "ANSI_NULL_DFLT_ON", "ANSI_NULLS", "ANSI_PADDING", "ANSI_WARNINGS",
        "ARITHABORT", "ARITHIGNORE", "CONCAT_NULL_YIELDS_NULL", "CURSOR_CLOSE_ON_COMMIT", "FMTONLY", "FORCEPLAN",
        "IMPLICIT_TRANSACTIONS", "NOCOUNT", "NOEXEC", "NUMERIC_ROUNDABORT", "PARSEONLY", "QUOTED_IDENTIFIER",
        "REMOTE_PROC_TRANSACTIONS", "SHOWPLAN_ALL", "SHOWPLAN_TEXT", "SHOWPLAN_XML", "XACT_ABORT",
        "NO_BROWSETABLE",
    };
    return names;
}

bool isTranName(const Token& t)
{
    return t.kind == TokenKind::Identifier || t.kind == TokenKind::QuotedIdentifier || t.kind == TokenKind::Variable;
}

} // namespace

StatementPtr Parser::parseUse()
{
    auto s = std::make_shared<UseStatement>();
    expectKw("USE");
    s->database = parseIdent();
    return s;
}

std::string Parser::parseOnOff()
{
    if (acceptKw("ON"))
        return "ON";
    expectKw("OFF");
    return "OFF";
}

StatementPtr Parser::parseSet()
{
    expectKw("SET");
    if (tok().kind == TokenKind::Variable) {
        auto s = std::make_shared<SetVariableStatement>();
        s->variable = tok().text;
        advance();
        expectOp("=");
        s->value = parseScalar();
        return s;
    }
    if (acceptKw("IDENTITY_INSERT")) {
        auto s = std::make_shared<SetIdentityInsertStatement>();
        s->table = parseObjectName();
        s->on = parseOnOff() == "ON";
        return s;
    }
    auto s = std::make_shared<SetOptionStatement>();
    if (acceptKw("TRANSACTION")) {
        expectWord("ISOLATION");
        expectWord("LEVEL");
        s->options.push_back("TRANSACTION ISOLATION LEVEL");
        if (acceptKw("READ")) {
            if (acceptWord("UNCOMMITTED"))
                s->value = "READ UNCOMMITTED";
            else if (acceptWord("COMMITTED"))
                s->value = "READ COMMITTED";
            else
                fail();
        } else if (acceptWord("REPEATABLE")) {
            expectKw("READ");
            s->value = "REPEATABLE READ";
        } else if (acceptWord("SNAPSHOT")) {
            s->value = "SNAPSHOT";
        } else if (acceptWord("SERIALIZABLE")) {
            s->value = "SERIALIZABLE";
        } else {
            fail();
        }
        return s;
    }
    const Token& nameTok = tok();
    std::string name = upperAscii(nameTok.text);
    if (nameTok.kind != TokenKind::Identifier && !isKw("TEXTSIZE") && !isKw("ROWCOUNT") && !isKw("STATISTICS"))
        fail();
    if (name == "TEXTSIZE" || name == "ROWCOUNT" || name == "LOCK_TIMEOUT" || name == "DATEFIRST" ||
        name == "QUERY_GOVERNOR_COST_LIMIT") {
        advance();
        s->options.push_back(name);
        size_t start = pos;
        acceptOp("-");
        if (tok().kind != TokenKind::Integer && !(tok().kind == TokenKind::Variable && pos == start))
            fail();
        advance();
        s->value = textFrom(start);
        return s;
    }
    if (name == "DATEFORMAT" || name == "LANGUAGE" || name == "DEADLOCK_PRIORITY") {
        advance();
        s->options.push_back(name);
        switch (tok().kind) {
        case TokenKind::Identifier:
        case TokenKind::QuotedIdentifier:
        case TokenKind::String:
        case TokenKind::NString:
        case TokenKind::Variable:
            s->value = tok().text;
            break;
        case TokenKind::Integer:
            if (name != "DEADLOCK_PRIORITY")
                fail();
            s->value = tok().text;
            break;
        default:
            fail();
        }
        advance();
        return s;
    }
    do {
        const Token& t = tok();
        std::string option = upperAscii(t.text);
        if (acceptKw("STATISTICS")) {
            std::string what = upperAscii(tok().text);
            if (tok().kind != TokenKind::Identifier || !(what == "IO" || what == "TIME" || what == "PROFILE" ||
                                                         what == "XML"))
                fail();
            advance();
            option = "STATISTICS " + what;
        } else if (t.kind == TokenKind::Identifier) {
            if (!onOffOptions().count(option)) {
                SqlError e(195, "'" + t.text + "' is not a recognized SET option.", 15, 1);
                e.msg.line = t.line;
                throw e;
            }
            advance();
        } else {
            fail();
        }
        s->options.push_back(option);
    } while (acceptOp(","));
    s->value = parseOnOff();
    return s;
}

StatementPtr Parser::parseDeclare()
{
    auto s = std::make_shared<DeclareStatement>();
    expectKw("DECLARE");
    int ordinal = 0;
    do {
        if (tok().kind != TokenKind::Variable)
            fail();
        VariableDecl v;
        v.name = tok().text;
        advance();
        acceptKw("AS");
        v.type = parseType(TypeContext::Variable, ++ordinal, v.name).type;
        if (acceptOp("="))
            v.initial = parseScalar();
        s->variables.push_back(std::move(v));
    } while (acceptOp(","));
    return s;
}

StatementPtr Parser::parseIf()
{
    auto s = std::make_shared<IfStatement>();
    expectKw("IF");
    s->condition = parseCondition();
    s->then = parseStatement();
    if (acceptKw("ELSE"))
        s->otherwise = parseStatement();
    return s;
}

StatementPtr Parser::parseWhile()
{
    auto s = std::make_shared<WhileStatement>();
    expectKw("WHILE");
    s->condition = parseCondition();
    ++loopDepth;
    try {
        s->body = parseStatement();
    } catch (...) {
        --loopDepth;
        throw;
    }
    --loopDepth;
    return s;
}

StatementPtr Parser::parseBegin()
{
    expectKw("BEGIN");
    if (acceptKw("TRAN") || acceptKw("TRANSACTION")) {
        auto s = std::make_shared<TranStatement>(StmtKind::BeginTran);
        if (isTranName(tok())) {
            s->name = tok().text;
            advance();
        }
        return s;
    }
    // TRY...CATCH came with 2005; sqlsim does not run it.
    if (dialect.has2005() && isWord("TRY"))
        throw errors::notSupported("TRY...CATCH");
    auto s = std::make_shared<BlockStatement>();
    for (;;) {
        if (acceptOp(";"))
            continue;
        if (isKw("END") && !s->body.empty())
            break;
        s->body.push_back(parseStatement());
    }
    expectKw("END");
    return s;
}

StatementPtr Parser::parseTranEnd(StmtKind kind)
{
    advance();  // COMMIT / ROLLBACK
    auto s = std::make_shared<TranStatement>(kind);
    if (acceptKw("TRAN") || acceptKw("TRANSACTION")) {
        if (isTranName(tok())) {
            s->name = tok().text;
            advance();
        }
    } else {
        acceptWord("WORK");
    }
    return s;
}

// SAVE TRAN[SACTION] name
StatementPtr Parser::parseSave()
{
    expectKw("SAVE");
    if (!acceptKw("TRAN"))
        expectKw("TRANSACTION");
    auto s = std::make_shared<TranStatement>(StmtKind::SaveTran);
    if (!isTranName(tok()))
        fail();
    s->name = tok().text;
    advance();
    return s;
}

StatementPtr Parser::parseExec(bool withKeyword)
{
    auto s = std::make_shared<ExecStatement>();
    if (withKeyword) {
        advance();  // EXEC / EXECUTE
        if (acceptOp("(")) {
            s->dynamicSql = parseScalar();
            expectOp(")");
            return s;
        }
        if (tok().kind == TokenKind::Variable && isOp("=", 1)) {
            s->returnVariable = tok().text;
            advance();
            advance();
        }
    }
    s->procedure = parseObjectName();
    if (!atExecArg())
        return s;
    bool named = false;
    do {
        const Token& first = tok();
        ExecArg a = parseExecArg();
        if (named && a.name.empty()) {
            SqlError e(119, "Must pass parameter number " + std::to_string(s->args.size() + 1) +
                                " and subsequent parameters as '@name = value'. After the form '@name = value' has "
                                "been used, all subsequent parameters must be passed in the form '@name = value'.",
                       15, 1);
            e.msg.line = first.line;
            throw e;
        }
        named = named || !a.name.empty();
        s->args.push_back(std::move(a));
    } while (acceptOp(","));
    return s;
}

bool Parser::atExecArg() const
{
    switch (tok().kind) {
    case TokenKind::Integer:
    case TokenKind::Decimal:
    case TokenKind::Float:
    case TokenKind::Money:
    case TokenKind::String:
    case TokenKind::NString:
    case TokenKind::Binary:
    case TokenKind::Variable:
    case TokenKind::Identifier:
    case TokenKind::QuotedIdentifier:
        return true;
    case TokenKind::Keyword:
        return isKw("NULL") || isKw("DEFAULT");
    case TokenKind::Operator:
        return (isOp("-") || isOp("+")) && (tok(1).kind == TokenKind::Integer || tok(1).kind == TokenKind::Decimal ||
                                            tok(1).kind == TokenKind::Float || tok(1).kind == TokenKind::Money);
    default:
        return false;
    }
}

// Procedure arguments are constants, variables, DEFAULT or bare words; a bare
// word (EXEC sp_help Articulos) is passed as an nvarchar string.
ExecArg Parser::parseExecArg()
{
    ExecArg a;
    if (tok().kind == TokenKind::Variable && isOp("=", 1)) {
        a.name = tok().text;
        advance();
        advance();
    }
    size_t start = pos;
    const Token& t = tok();
    if (acceptKw("DEFAULT")) {
        a.value = nullptr;
    } else if (acceptKw("NULL")) {
        a.value = finish(makeExpr(ExprKind::Null), start);
    } else if (t.kind == TokenKind::Variable) {
        a.value = makeExpr(ExprKind::Variable);
        a.value->name = t.text;
        advance();
        finish(a.value, start);
    } else if (t.kind == TokenKind::Identifier || t.kind == TokenKind::QuotedIdentifier) {
        Token asString = t;
        asString.kind = TokenKind::NString;
        a.value = literal(asString);
        advance();
        finish(a.value, start);
    } else if (isOp("-") || isOp("+")) {
        a.value = makeExpr(ExprKind::Unary);
        a.value->op = t.text[0];
        advance();
        a.value->args = {literal(tok())};
        advance();
        a.value->args[0]->text = textFrom(pos - 1);
        finish(a.value, start);
    } else {
        a.value = literal(t);
        advance();
        finish(a.value, start);
    }
    if (acceptWord("OUTPUT") || acceptWord("OUT")) {
        a.output = true;
        if (!a.value || a.value->kind != ExprKind::Variable) {
            SqlError e(179, "Cannot use the OUTPUT option when passing a constant to a stored procedure.", 15, 1);
            e.msg.line = t.line;
            throw e;
        }
    }
    return a;
}

StatementPtr Parser::parseReconfigure()
{
    auto s = std::make_shared<ReconfigureStatement>();
    expectKw("RECONFIGURE");
    if (acceptKw("WITH")) {
        expectWord("OVERRIDE");
        s->withOverride = true;
    }
    return s;
}

StatementPtr Parser::parseWaitfor()
{
    auto s = std::make_shared<WaitforStatement>();
    expectKw("WAITFOR");
    expectWord("DELAY");
    size_t start = pos;
    const Token& t = tok();
    if (t.kind == TokenKind::String || t.kind == TokenKind::NString) {
        s->delay = literal(t);
    } else if (t.kind == TokenKind::Variable) {
        s->delay = makeExpr(ExprKind::Variable);
        s->delay->name = t.text;
    } else {
        fail();
    }
    advance();
    finish(s->delay, start);
    return s;
}

StatementPtr Parser::parsePrint()
{
    auto s = std::make_shared<PrintStatement>();
    expectKw("PRINT");
    s->value = parseScalar();
    return s;
}

StatementPtr Parser::parseDbcc()
{
    auto s = std::make_shared<DbccStatement>();
    expectKw("DBCC");
    if (tok().kind != TokenKind::Identifier)
        fail();
    s->command = upperAscii(tok().text);
    advance();
    if (acceptOp("(")) {
        do {
            DbccArg a;
            if (atIdentifier())
                a.name = parseObjectName();
            else
                a.value = parseScalar();
            s->args.push_back(std::move(a));
        } while (acceptOp(","));
        expectOp(")");
    }
    if (acceptKw("WITH")) {
        do {
            if (tok().kind != TokenKind::Identifier)
                fail();
            s->options.push_back(upperAscii(tok().text));
            advance();
        } while (acceptOp(","));
    }
    return s;
}

} // namespace sqlsim::ast::detail
