#include "parser.h"

namespace sqlsim::ast::detail {

namespace {

bool isComparison(const Token& t)
{
    static constexpr std::string_view kOps[] = {"=", "<>", "!=", "<", ">", "<=", ">=", "!<", "!>"};
    if (t.kind != TokenKind::Operator)
        return false;
    for (std::string_view op : kOps)
        if (t.text == op)
            return true;
    return false;
}

bool isOneOf(const Token& t, std::string_view ops)
{
    return t.kind == TokenKind::Operator && t.text.size() == 1 && ops.find(t.text[0]) != std::string_view::npos;
}

ExprPtr binary(ExprKind k, ExprPtr a, ExprPtr b)
{
    ExprPtr e = makeExpr(k);
    e->args = {std::move(a), std::move(b)};
    return e;
}

} // namespace

ExprPtr Parser::finish(ExprPtr e, size_t start) const
{
    e->text = textFrom(start);
    return e;
}

ExprPtr Parser::parseCondition()
{
    size_t start = pos;
    ExprPtr left = parseAnd();
    while (acceptKw("OR"))
        left = finish(binary(ExprKind::Or, left, parseAnd()), start);
    return left;
}

ExprPtr Parser::parseAnd()
{
    size_t start = pos;
    ExprPtr left = parseNot();
    while (acceptKw("AND"))
        left = finish(binary(ExprKind::And, left, parseNot()), start);
    return left;
}

ExprPtr Parser::parseNot()
{
    size_t start = pos;
    if (!acceptKw("NOT"))
        return parsePredicate();
    ExprPtr e = makeExpr(ExprKind::Not);
    e->args = {parseNot()};
    return finish(e, start);
}

ExprPtr Parser::parsePredicate()
{
    size_t start = pos;
    if (acceptKw("EXISTS")) {
        ExprPtr e = makeExpr(ExprKind::Exists);
        e->subquery = parseSubqueryInParens();
        return finish(e, start);
    }
    if (!isOp("("))
        return parseScalarPredicate();
    // "(" opens either a scalar operand, as in (a + 1) = 2, or a condition
    // group, as in (a = 1 OR b = 2): try the first, then the second.
    try {
        return parseScalarPredicate();
    } catch (const ParseFailure& asScalar) {
        pos = start;
        try {
            advance();
            ExprPtr inner = parseCondition();
            expectOp(")");
            return inner;
        } catch (const ParseFailure& asCondition) {
            throw asCondition.index > asScalar.index ? asCondition : asScalar;
        }
    }
}

ExprPtr Parser::parseScalarPredicate()
{
    size_t start = pos;
    ExprPtr left = parseScalar();
    if (isComparison(tok())) {
        ExprPtr e = makeExpr(ExprKind::Compare);
        e->cmp = tok().text;
        advance();
        e->args = {left, parseScalar()};
        return finish(e, start);
    }
    if (acceptKw("IS")) {
        ExprPtr e = makeExpr(ExprKind::IsNull);
        e->negated = acceptKw("NOT");
        expectKw("NULL");
        e->args = {left};
        return finish(e, start);
    }
    bool negated = false;
    if (isKw("NOT") && (isKw("LIKE", 1) || isKw("IN", 1) || isKw("BETWEEN", 1))) {
        advance();
        negated = true;
    }
    if (acceptKw("LIKE")) {
        ExprPtr e = makeExpr(ExprKind::Like);
        e->negated = negated;
        e->args = {left, parseScalar()};
        if (acceptKw("ESCAPE"))
            e->args.push_back(parseScalar());
        return finish(e, start);
    }
    if (acceptKw("IN")) {
        expectOp("(");
        ExprPtr e;
        if (isKw("SELECT")) {
            e = makeExpr(ExprKind::InSubquery);
            e->args = {left};
            e->subquery = parseQuery(QueryContext::Subquery);
        } else {
            e = makeExpr(ExprKind::InList);
            e->args = {left};
            do
                e->args.push_back(parseScalar());
            while (acceptOp(","));
        }
        expectOp(")");
        e->negated = negated;
        return finish(e, start);
    }
    if (acceptKw("BETWEEN")) {
        ExprPtr e = makeExpr(ExprKind::Between);
        e->negated = negated;
        ExprPtr low = parseScalar();
        expectKw("AND");
        e->args = {left, low, parseScalar()};
        return finish(e, start);
    }
    throw ParseFailure{pos, true};
}

ExprPtr Parser::parseScalar()
{
    return parseAdditive();
}

// Binary + and - share a level with the bitwise operators, left to right.
ExprPtr Parser::parseAdditive()
{
    size_t start = pos;
    ExprPtr left = parseMultiplicative();
    while (isOneOf(tok(), "+-&|^")) {
        char op = tok().text[0];
        advance();
        ExprPtr e = binary(ExprKind::Binary, left, parseMultiplicative());
        e->op = op;
        left = finish(e, start);
    }
    return left;
}

ExprPtr Parser::parseMultiplicative()
{
    size_t start = pos;
    ExprPtr left = parseUnary();
    while (isOneOf(tok(), "*/%")) {
        char op = tok().text[0];
        advance();
        ExprPtr e = binary(ExprKind::Binary, left, parseUnary());
        e->op = op;
        left = finish(e, start);
    }
    return left;
}

ExprPtr Parser::parseUnary()
{
    size_t start = pos;
    if (isOneOf(tok(), "+-~")) {
        ExprPtr e = makeExpr(ExprKind::Unary);
        e->op = tok().text[0];
        advance();
        e->args = {parseUnary()};
        return finish(e, start);
    }
    ExprPtr e = parsePrimary();
    while (acceptKw("COLLATE")) {
        ExprPtr c = makeExpr(ExprKind::Collate);
        c->collation = parseIdent().text;
        c->args = {e};
        e = finish(c, start);
    }
    return e;
}

ExprPtr Parser::parsePrimary()
{
    size_t start = pos;
    const Token& t = tok();
    switch (t.kind) {
    case TokenKind::Integer:
    case TokenKind::Decimal:
    case TokenKind::Float:
    case TokenKind::Money:
    case TokenKind::String:
    case TokenKind::NString:
    case TokenKind::Binary: {
        ExprPtr e = literal(t);
        advance();
        return finish(e, start);
    }
    case TokenKind::Variable:
    case TokenKind::GlobalVariable: {
        ExprPtr e = makeExpr(t.kind == TokenKind::Variable ? ExprKind::Variable : ExprKind::GlobalVar);
        e->name = t.text;
        advance();
        return finish(e, start);
    }
    case TokenKind::Keyword: {
        const std::string& k = t.text;
        if (k == "NULL") {
            advance();
            return finish(makeExpr(ExprKind::Null), start);
        }
        if (k == "CASE")
            return parseCase();
        if (k == "CONVERT" || k == "TRY_CONVERT")
            return parseConvert();
        if ((k == "COALESCE" || k == "NULLIF" || k == "LEFT" || k == "RIGHT") && isOp("(", 1)) {
            advance();
            return parseFunction(start, k);
        }
        if (k == "CURRENT_TIMESTAMP" || k == "CURRENT_USER" || k == "SESSION_USER" || k == "SYSTEM_USER" ||
            k == "USER") {
            ExprPtr e = makeExpr(ExprKind::Function);
            e->name = k;
            advance();
            return finish(e, start);
        }
        fail();
    }
    case TokenKind::Identifier:
    case TokenKind::QuotedIdentifier: {
        if (t.kind == TokenKind::Identifier && isWord("CAST") && isOp("(", 1))
            return parseCast();
        std::vector<Ident> parts{parseIdent()};
        while (parts.size() < 4 && acceptOp("."))
            parts.push_back(isOp(".") ? Ident{} : parseIdent());  // db..t.c leaves the schema out
        if (isOp("(")) {
            std::string name;
            for (const Ident& p : parts)
                name += (name.empty() ? "" : ".") + upperAscii(p.text);
            return parseFunction(start, name);
        }
        ExprPtr e = makeExpr(ExprKind::Column);
        e->names = std::move(parts);
        return finish(e, start);
    }
    case TokenKind::Operator:
        if (t.text == "(")
            return parseParenthesized();
        fail();
    case TokenKind::End:
        fail();
    }
    fail();
}

ExprPtr Parser::parseParenthesized()
{
    size_t start = pos;
    expectOp("(");
    if (isKw("SELECT")) {
        ExprPtr e = makeExpr(ExprKind::Subquery);
        e->subquery = parseQuery(QueryContext::Subquery);
        expectOp(")");
        return finish(e, start);
    }
    ExprPtr inner = parseScalar();
    expectOp(")");
    return inner;
}

SelectPtr Parser::parseSubqueryInParens()
{
    expectOp("(");
    if (!isKw("SELECT"))
        fail();
    SelectPtr s = parseQuery(QueryContext::Subquery);
    expectOp(")");
    return s;
}

} // namespace sqlsim::ast::detail

namespace sqlsim::ast {

int firstReleaseOf(const std::string& upper)
{
    static const std::pair<const char*, int> later[] = {
        {"SYSDATETIME", 10}, {"SYSUTCDATETIME", 10}, {"SYSDATETIMEOFFSET", 10}, {"SWITCHOFFSET", 10},
        {"TODATETIMEOFFSET", 10},
        {"IIF", 11}, {"CONCAT", 11}, {"TRY_CONVERT", 11}, {"TRY_CAST", 11}, {"TRY_PARSE", 11}, {"PARSE", 11},
        {"FORMAT", 11}, {"CHOOSE", 11}, {"EOMONTH", 11}, {"DATEFROMPARTS", 11}, {"DATETIMEFROMPARTS", 11},
        {"CONCAT_WS", 14}, {"STRING_AGG", 14}, {"TRIM", 14}, {"TRANSLATE", 14},
    };
    for (const auto& [name, major] : later)
        if (upper == name) return major;
    return 0;
}

SqlError unknownFunction(const std::string& written, Dialect dialect)
{
    if (dialect.is2000()) return SqlError(195, "'" + written + "' is not a recognized function name.", 15, 10);
    return SqlError(195, "'" + written + "' is not a recognized built-in function name.", 15, 10);
}

} // namespace sqlsim::ast

namespace sqlsim::ast::detail {

ExprPtr Parser::parseFunction(size_t start, std::string name)
{
    // A release refuses a later release's function when it reads the batch.
    if (dialect.majorVersion < firstReleaseOf(name)) {
        SqlError e = unknownFunction(toks[pos - 1].text, dialect);
        e.msg.line = toks[start].line;
        throw e;
    }
    if (name == "IIF")
        return parseIif(start);
    ExprPtr e = makeExpr(ExprKind::Function);
    e->name = std::move(name);
    expectOp("(");
    if (!acceptOp(")")) {
        if (isOp("*") && isOp(")", 1)) {
            e->args.push_back(makeExpr(ExprKind::Star));
            e->args.back()->text = "*";
            advance();
        } else {
            if (acceptKw("DISTINCT"))
                e->distinct = true;
            else
                acceptKw("ALL");
            do
                e->args.push_back(parseScalar());
            while (acceptOp(","));
        }
        expectOp(")");
    }
    return finish(e, start);
}

// IIF(condition, a, b) is CASE WHEN condition THEN a ELSE b END.
ExprPtr Parser::parseIif(size_t start)
{
    ExprPtr e = makeExpr(ExprKind::Case);
    e->hasElse = true;
    expectOp("(");
    e->args.push_back(parseCondition());
    expectOp(",");
    e->args.push_back(parseScalar());
    expectOp(",");
    e->args.push_back(parseScalar());
    expectOp(")");
    return finish(e, start);
}

ExprPtr Parser::parseCase()
{
    size_t start = pos;
    expectKw("CASE");
    ExprPtr e = makeExpr(ExprKind::Case);
    if (!isKw("WHEN")) {
        e->hasOperand = true;
        e->args.push_back(parseScalar());
    }
    if (!isKw("WHEN"))
        fail();
    while (acceptKw("WHEN")) {
        e->args.push_back(e->hasOperand ? parseScalar() : parseCondition());
        expectKw("THEN");
        e->args.push_back(parseScalar());
    }
    if (acceptKw("ELSE")) {
        e->hasElse = true;
        e->args.push_back(parseScalar());
    }
    expectKw("END");
    return finish(e, start);
}

ExprPtr Parser::parseCast()
{
    size_t start = pos;
    advance();  // CAST
    expectOp("(");
    ExprPtr e = makeExpr(ExprKind::Cast);
    e->args = {parseScalar()};
    expectKw("AS");
    ParsedType t = parseType(TypeContext::Cast, 1, "");
    e->castType = t.type;
    e->castLengthGiven = t.lengthGiven;
    expectOp(")");
    return finish(e, start);
}

ExprPtr Parser::parseConvert()
{
    size_t start = pos;
    const bool attempt = acceptKw("TRY_CONVERT");
    if (!attempt)
        expectKw("CONVERT");
    expectOp("(");
    ExprPtr e = makeExpr(ExprKind::Cast);
    e->isConvert = true;
    e->tryConvert = attempt;
    ParsedType t = parseType(TypeContext::Cast, 1, "");
    e->castType = t.type;
    e->castLengthGiven = t.lengthGiven;
    expectOp(",");
    e->args = {parseScalar()};
    if (acceptOp(","))
        e->args.push_back(parseScalar());
    expectOp(")");
    return finish(e, start);
}

} // namespace sqlsim::ast::detail
