#include "lexer.h"

#include "core/error.h"

namespace sqlsim::ast::detail {

namespace {

constexpr size_t kMaxIdentifierLength = 128;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isLetter(char c)
{
    // Bytes of multi-byte UTF-8 sequences count as letters, so names like Año lex as one word.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
}
bool isIdentStart(char c) { return isLetter(c) || c == '_' || c == '#' || c == '@'; }
bool isIdentPart(char c) { return isIdentStart(c) || isDigit(c) || c == '$'; }

size_t codePoints(std::string_view s)
{
    size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

std::string firstCodePoints(std::string_view s, size_t count)
{
    size_t i = 0, seen = 0;
    for (; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (seen == count)
                break;
            ++seen;
        }
    }
    return std::string(s.substr(0, i));
}

SqlError lexError(int number, std::string text, int line)
{
    SqlError e(number, std::move(text), 15, 1);
    e.msg.line = line;
    return e;
}

class Lexer {
public:
    Lexer(const std::string& text, int majorVersion) : s_(text), majorVersion_(majorVersion) {}

    std::vector<Token> run()
    {
        std::vector<Token> out;
        for (;;) {
            skipBlanksAndComments();
            Token t;
            t.begin = i_;
            t.line = line_;
            if (i_ >= s_.size()) {
                t.kind = TokenKind::End;
                t.end = i_;
                out.push_back(t);
                return out;
            }
            lexOne(t);
            t.end = i_;
            out.push_back(std::move(t));
        }
    }

private:
    char at(size_t k) const { return k < s_.size() ? s_[k] : '\0'; }

    void advance()
    {
        if (s_[i_] == '\n')
            ++line_;
        ++i_;
    }

    void skipBlanksAndComments()
    {
        while (i_ < s_.size()) {
            char c = s_[i_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
                advance();
            } else if (c == '-' && at(i_ + 1) == '-') {
                while (i_ < s_.size() && s_[i_] != '\n')
                    advance();
            } else if (c == '/' && at(i_ + 1) == '*') {
                skipBlockComment();
            } else {
                return;
            }
        }
    }

    // Block comments nest, as in SQL Server.
    void skipBlockComment()
    {
        int depth = 0;
        while (i_ < s_.size()) {
            if (s_[i_] == '/' && at(i_ + 1) == '*') {
                ++depth;
                advance();
                advance();
            } else if (s_[i_] == '*' && at(i_ + 1) == '/') {
                advance();
                advance();
                if (--depth == 0)
                    return;
            } else {
                advance();
            }
        }
        throw lexError(113, "Missing end comment mark '*/'.", line_);
    }

    void lexOne(Token& t)
    {
        char c = s_[i_];
        if ((c == 'N' || c == 'n') && at(i_ + 1) == '\'') {
            advance();
            t.kind = TokenKind::NString;
            t.text = quoted('\'');
        } else if (c == '\'') {
            t.kind = TokenKind::String;
            t.text = quoted('\'');
        } else if (c == '[') {
            t.kind = TokenKind::QuotedIdentifier;
            t.text = quoted(']');
            checkIdentifier(t);
        } else if (c == '"') {
            t.kind = TokenKind::QuotedIdentifier;
            t.text = quoted('"');
            checkIdentifier(t);
        } else if (c == '0' && (at(i_ + 1) == 'x' || at(i_ + 1) == 'X')) {
            lexBinary(t);
        } else if (isDigit(c) || (c == '.' && isDigit(at(i_ + 1)))) {
            lexNumber(t);
        } else if (c == '$' && (isDigit(at(i_ + 1)) || (at(i_ + 1) == '.' && isDigit(at(i_ + 2))))) {
            advance();
            lexNumber(t);
            t.kind = TokenKind::Money;
        } else if (isIdentStart(c) && !(c == '@' && !isIdentPart(at(i_ + 1)))) {
            lexWord(t);
        } else {
            lexOperator(t);
        }
    }

    // Reads a delimited run whose closing character doubles as its escape.
    // A backslash before a line break continues a string on the next line.
    std::string quoted(char close)
    {
        size_t contentStart = i_ + 1;
        advance();
        std::string out;
        while (i_ < s_.size()) {
            char c = s_[i_];
            if (c == close) {
                if (at(i_ + 1) == close) {
                    out += close;
                    advance();
                    advance();
                    continue;
                }
                advance();
                return out;
            }
            if (close == '\'' && c == '\\' && (at(i_ + 1) == '\n' || (at(i_ + 1) == '\r' && at(i_ + 2) == '\n'))) {
                advance();
                if (s_[i_] == '\r')
                    advance();
                advance();
                continue;
            }
            out += c;
            advance();
        }
        // SQL Server 2000 words it "before the character string".
        throw lexError(105, std::string("Unclosed quotation mark ") + (majorVersion_ <= 8 ? "before" : "after") +
                                " the character string '" + s_.substr(contentStart) + "'.",
                       line_);
    }

    void checkIdentifier(const Token& t)
    {
        if (t.text.empty())
            throw lexError(1038,
                           "An object or column name is missing or empty. For SELECT INTO statements, verify each "
                           "column has a name. For other statements, look for empty aliases. Aliases defined as \"\" "
                           "or [] are not allowed. Change the alias to a valid name.",
                           t.line);
        if (codePoints(t.text) > kMaxIdentifierLength)
            throw lexError(103,
                           "The identifier that starts with '" + firstCodePoints(t.text, kMaxIdentifierLength) +
                               "' is too long. Maximum length is 128.",
                           t.line);
    }

    void lexBinary(Token& t)
    {
        advance();
        advance();
        std::string hex;
        while (i_ < s_.size()) {
            if (isHexDigit(s_[i_])) {
                hex += s_[i_];
                advance();
            } else if (s_[i_] == '\\' && (at(i_ + 1) == '\n' || (at(i_ + 1) == '\r' && at(i_ + 2) == '\n'))) {
                advance();
                if (s_[i_] == '\r')
                    advance();
                advance();
            } else {
                break;
            }
        }
        if (hex.size() % 2)
            hex.insert(hex.begin(), '0');
        t.kind = TokenKind::Binary;
        for (size_t k = 0; k < hex.size(); k += 2)
            t.text += char(std::stoi(hex.substr(k, 2), nullptr, 16));
    }

    void lexNumber(Token& t)
    {
        size_t start = i_;
        t.kind = TokenKind::Integer;
        while (isDigit(at(i_)))
            advance();
        if (at(i_) == '.') {
            t.kind = TokenKind::Decimal;
            advance();
            while (isDigit(at(i_)))
                advance();
        }
        char e = at(i_);
        if (e == 'e' || e == 'E') {
            size_t k = i_ + 1;
            if (at(k) == '+' || at(k) == '-')
                ++k;
            if (isDigit(at(k))) {
                t.kind = TokenKind::Float;
                while (i_ < k)
                    advance();
                while (isDigit(at(i_)))
                    advance();
            }
        }
        t.text = s_.substr(start, i_ - start);
    }

    void lexWord(Token& t)
    {
        size_t start = i_;
        while (i_ < s_.size() && isIdentPart(s_[i_]))
            advance();
        t.text = s_.substr(start, i_ - start);
        if (t.text.size() > 1 && t.text[0] == '@' && t.text[1] == '@') {
            t.kind = TokenKind::GlobalVariable;
            t.text = upperAscii(t.text);
        } else if (t.text[0] == '@') {
            t.kind = TokenKind::Variable;
        } else {
            std::string up = upperAscii(t.text);
            if (isReservedKeyword(up, majorVersion_)) {
                t.kind = TokenKind::Keyword;
                t.text = up;
                return;
            }
            t.kind = TokenKind::Identifier;
        }
        checkIdentifier(t);
    }

    void lexOperator(Token& t)
    {
        static constexpr std::string_view kTwoChar[] = {"<>", "!=", "<=", ">=", "!<", "!>"};
        t.kind = TokenKind::Operator;
        for (std::string_view op : kTwoChar) {
            if (s_.compare(i_, 2, op) == 0) {
                t.text = std::string(op);
                advance();
                advance();
                return;
            }
        }
        // One character; a stray UTF-8 sequence stays whole so messages show it intact.
        size_t start = i_;
        advance();
        while (i_ < s_.size() && (static_cast<unsigned char>(s_[i_]) & 0xC0) == 0x80)
            advance();
        t.text = s_.substr(start, i_ - start);
    }

    const std::string& s_;
    int majorVersion_ = 15;
    size_t i_ = 0;
    int line_ = 1;
};

} // namespace

std::vector<Token> tokenize(const std::string& text, int majorVersion)
{
    return Lexer(text, majorVersion).run();
}

} // namespace sqlsim::ast::detail
