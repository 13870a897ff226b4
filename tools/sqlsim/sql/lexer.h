#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sqlsim::ast::detail {

enum class TokenKind {
    End,               // after the last token; text empty
    Identifier,        // regular identifier that is not a reserved keyword
    Keyword,           // reserved keyword; text upper-cased
    QuotedIdentifier,  // [x] or "x"; text without delimiters, escapes resolved
    Variable,          // @name; text as written
    GlobalVariable,    // @@name; text upper-cased
    Integer,           // digits only; text as written
    Decimal,           // digits with a point
    Float,             // with an exponent
    Money,             // $12.50; text without the $
    String,            // '...'; text is the content
    NString,           // N'...'
    Binary,            // 0x...; text is the raw bytes
    Operator,          // punctuation and operators; text as written ("<=", "(", ...)
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
    size_t begin = 0;   // byte offsets into the batch text
    size_t end = 0;
    int line = 1;
};

// Splits a batch into tokens; the last one is End. Throws SqlError for an
// unclosed string or identifier (105), an unclosed comment (113), an empty
// delimited identifier (1038) and an identifier over 128 characters (103).
// Words are reserved as in the release of the given major version.
std::vector<Token> tokenize(const std::string& text, int majorVersion = 15);

// T-SQL reserved keywords of a release, given upper-cased.
bool isReservedKeyword(std::string_view upper, int majorVersion = 15);

std::string upperAscii(std::string_view s);

} // namespace sqlsim::ast::detail
