#pragma once

// The recursive-descent parser behind ast::parseBatch, split by area over the
// parse_*.cpp files. Internal to the sql layer.

#include "ast.h"
#include "lexer.h"
#include "core/error.h"

#include <string_view>

namespace sqlsim::ast::detail {

// A syntax error found at a token. Alternatives are tried by catching this;
// the failure that got furthest is the one reported.
struct ParseFailure {
    size_t index = 0;
    bool nonBoolean = false;  // 4145: a condition was expected
};

enum class TypeContext { Column, Variable, Cast };

struct ParsedType {
    SqlType type;
    bool lengthGiven = false;
    bool rowversion = false;
};

// Where a query expression appears; decides whether INTO and ORDER BY are allowed.
enum class QueryContext { Statement, Insert, Subquery, View };

class Parser {
public:
    Parser(const std::string& text, CollationId collation, Dialect dialect);

    std::vector<StatementPtr> parseBatch();

    // Tokens.
    const Token& tok(size_t ahead = 0) const;
    bool atEnd() const { return tok().kind == TokenKind::End; }
    bool isKw(std::string_view kw, size_t ahead = 0) const;
    void refuseOutputClause() const;
    bool isWord(std::string_view word, size_t ahead = 0) const;  // a non-reserved word, any case
    bool isOp(std::string_view op, size_t ahead = 0) const;
    bool acceptKw(std::string_view kw);
    bool acceptWord(std::string_view word);
    bool acceptOp(std::string_view op);
    void expectKw(std::string_view kw);
    void expectWord(std::string_view word);
    void expectOp(std::string_view op);
    void advance() { if (!atEnd()) ++pos; }
    [[noreturn]] void fail() const { throw ParseFailure{pos}; }
    std::string textFrom(size_t firstToken) const;  // source of tokens [firstToken, pos), trimmed
    SqlError errorAt(const ParseFailure& f) const;

    // Names.
    bool atIdentifier(size_t ahead = 0) const;
    Ident parseIdent();
    ObjectName parseObjectName();
    std::vector<Ident> parseColumnList(bool allowOrder = false);  // ( a, b ); with allowOrder each may take ASC|DESC

    // Statements (parser.cpp, parse_control.cpp, parse_dml.cpp, parse_ddl.cpp).
    StatementPtr parseStatement();
    StatementPtr parseSelectStatement();
    StatementPtr parseInsertBulk(std::shared_ptr<InsertStatement> s);
    StatementPtr parseInsert();
    StatementPtr parseUpdate();
    StatementPtr parseDelete();
    StatementPtr parseTruncate();
    StatementPtr parseCreate();
    StatementPtr parseCreateTable();
    StatementPtr parseCreateView(size_t createToken);
    StatementPtr parseCreateIndex();
    StatementPtr parseCreateDatabase();
    StatementPtr parseCreateSchema(size_t createToken);
    StatementPtr parseDrop();
    StatementPtr parseAlter();
    StatementPtr parseAlterTable();
    StatementPtr parseAlterDatabase();
    StatementPtr parseUse();
    StatementPtr parseSet();
    StatementPtr parseDeclare();
    StatementPtr parseIf();
    StatementPtr parseWhile();
    int loopDepth = 0;  // WHILE statements the parser is inside, for BREAK and CONTINUE
    StatementPtr parseBegin();
    StatementPtr parseTranEnd(StmtKind kind);
    StatementPtr parseSave();
    StatementPtr parseExec(bool withKeyword);
    StatementPtr parseReconfigure();
    StatementPtr parseWaitfor();
    StatementPtr parsePrint();
    StatementPtr parseDbcc();
    // parse_procedure.cpp
    // 111 unless the statement at firstToken opens the batch ("CREATE VIEW", ...).
    void requireFirstStatement(size_t firstToken, const std::string& what) const;
    StatementPtr parseCreateProcedure(size_t createToken, bool alter);
    StatementPtr parseReturn();
    StatementPtr parseRaiserror();
    ExecArg parseExecArg();
    bool atExecArg() const;
    std::string parseOnOff();

    // Table definitions (parse_ddl.cpp).
    ColumnDef parseColumnDef(int ordinal, std::vector<TableConstraint>& constraints);
    bool atTableConstraint(bool allowDefault) const;
    TableConstraint parseTableConstraint(bool allowDefault);
    std::optional<bool> parseClustered();
    void skipIndexOptions();
    void skipParenthesized();
    void skipReferentialActions();

    // Types (parse_types.cpp).
    ParsedType parseType(TypeContext ctx, int ordinal, const std::string& owner);

    // Expressions (parse_expr.cpp).
    ExprPtr parseScalar();
    ExprPtr parseCondition();
    ExprPtr parseAnd();
    ExprPtr parseNot();
    ExprPtr parsePredicate();
    ExprPtr parseScalarPredicate();
    ExprPtr parseAdditive();
    ExprPtr parseMultiplicative();
    ExprPtr parseUnary();
    ExprPtr parsePrimary();
    ExprPtr parseParenthesized();
    ExprPtr parseFunction(size_t start, std::string name);
    ExprPtr parseCase();
    ExprPtr parseIif(size_t start);
    ExprPtr parseCast();
    ExprPtr parseConvert();
    ExprPtr literal(const Token& t);
    ExprPtr finish(ExprPtr e, size_t start) const;  // sets text from the source

    // Queries (parse_select.cpp).
    SelectPtr parseQuery(QueryContext ctx);
    SelectPtr parseQuerySpec(bool allowInto);
    SelectItem parseSelectItem();
    std::vector<TableSourcePtr> parseFromList();
    TableSourcePtr parseTableSource();
    TableSourcePtr parseTablePrimary();
    TableSourcePtr parseValuesTable();
    void parseTableHints(std::vector<std::string>& hints);
    std::string parseAlias(bool required);
    SelectPtr parseSubqueryInParens();

    const std::string& src;
    CollationId collation;
    Dialect dialect;
    std::vector<Token> toks;
    // What a release before 2008 answers to the batch's first date/time type; set by parseType.
    std::optional<SqlError> needs2008;
    size_t pos = 0;
};

ExprPtr makeExpr(ExprKind k);
// A type with only its kind set, plus the length of fixed-size binary types.
SqlType basicType(TypeKind k);

} // namespace sqlsim::ast::detail
