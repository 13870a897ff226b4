#include "parser.h"

#include "core/error.h"

#include <map>

namespace sqlsim::ast::detail {

namespace {

enum class Shape { Plain, Decimal, Float, Sized, SizedOrMax, Rowversion, Fraction };

struct TypeName {
    TypeKind kind;
    Shape shape;
};

const std::map<std::string, TypeName>& typeNames()
{
    static const std::map<std::string, TypeName> names = {
        {"TINYINT", {TypeKind::TinyInt, Shape::Plain}},
        {"SMALLINT", {TypeKind::SmallInt, Shape::Plain}},
        {"INT", {TypeKind::Int, Shape::Plain}},
        {"INTEGER", {TypeKind::Int, Shape::Plain}},
        {"BIGINT", {TypeKind::BigInt, Shape::Plain}},
        {"BIT", {TypeKind::Bit, Shape::Plain}},
        {"DECIMAL", {TypeKind::Decimal, Shape::Decimal}},
        {"DEC", {TypeKind::Decimal, Shape::Decimal}},
        {"NUMERIC", {TypeKind::Decimal, Shape::Decimal}},
        {"MONEY", {TypeKind::Money, Shape::Plain}},
        {"SMALLMONEY", {TypeKind::SmallMoney, Shape::Plain}},
        {"FLOAT", {TypeKind::Float, Shape::Float}},
        {"REAL", {TypeKind::Real, Shape::Plain}},
        {"DATETIME", {TypeKind::DateTime, Shape::Plain}},
        {"SMALLDATETIME", {TypeKind::SmallDateTime, Shape::Plain}},
        {"CHAR", {TypeKind::Char, Shape::Sized}},
        {"CHARACTER", {TypeKind::Char, Shape::Sized}},
        {"VARCHAR", {TypeKind::VarChar, Shape::SizedOrMax}},
        {"TEXT", {TypeKind::Text, Shape::Plain}},
        {"NCHAR", {TypeKind::NChar, Shape::Sized}},
        {"NVARCHAR", {TypeKind::NVarChar, Shape::SizedOrMax}},
        {"NTEXT", {TypeKind::NText, Shape::Plain}},
        {"SYSNAME", {TypeKind::NVarChar, Shape::Plain}},  // nvarchar(128)
        {"BINARY", {TypeKind::Binary, Shape::Sized}},
        {"VARBINARY", {TypeKind::VarBinary, Shape::SizedOrMax}},
        {"TIMESTAMP", {TypeKind::Timestamp, Shape::Rowversion}},
        {"ROWVERSION", {TypeKind::Timestamp, Shape::Rowversion}},
        {"IMAGE", {TypeKind::Image, Shape::Plain}},
        {"DATE", {TypeKind::Date, Shape::Plain}},
        {"TIME", {TypeKind::Time, Shape::Fraction}},
        {"DATETIME2", {TypeKind::DateTime2, Shape::Fraction}},
        {"DATETIMEOFFSET", {TypeKind::DateTimeOffset, Shape::Fraction}},
        {"UNIQUEIDENTIFIER", {TypeKind::UniqueIdentifier, Shape::Plain}},
    };
    return names;
}

std::string asciiLowerName(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

SqlError at(SqlError e, int line)
{
    e.msg.line = line;
    return e;
}

} // namespace

// Lengths left out are 1 in column and variable declarations and 30 in
// CAST/CONVERT (lengthGiven tells the engine which happened).
ParsedType Parser::parseType(TypeContext ctx, int ordinal, const std::string& owner)
{
    const Token& nameTok = tok();
    int line = nameTok.line;
    ParsedType out;
    std::string written = nameTok.text;
    if (isKw("DOUBLE") && isKw("PRECISION", 1)) {
        advance();
        advance();
        out.type = basicType(TypeKind::Float);
        return out;
    }
    if (!atIdentifier())
        fail();
    std::string upper = upperAscii(written);
    auto found = typeNames().find(upper);
    if (found == typeNames().end()) {
        if (ctx == TypeContext::Cast)
            throw at(SqlError(243, "Type " + written + " is not a defined system type.", 16, 2), line);
        const char* what = dialect.is2000() ? "Column or parameter #" : "Column, parameter, or variable #";
        throw at(SqlError(2715, what + std::to_string(ordinal) + ": Cannot find data type " + written + ".",
                          16, ctx == TypeContext::Column ? 6 : 3),
                 line);
    }
    advance();
    const TypeName& tn = found->second;
    if (tn.kind >= TypeKind::Date && tn.kind <= TypeKind::DateTimeOffset && !needs2008) {
        needs2008 = ctx == TypeContext::Cast
                        ? at(SqlError(243, "Type " + written + " is not a defined system type.", 16, 2), line)
                        : at(SqlError(2715, (dialect.is2000() ? "Column or parameter #" : "Column, parameter, or variable #") +
                                                std::to_string(ordinal) + ": Cannot find data type " + written + ".",
                                      16, ctx == TypeContext::Column ? 6 : 3),
                             line);
    }
    out.type = basicType(tn.kind);
    bool character = tn.kind == TypeKind::Char || tn.kind == TypeKind::VarChar || tn.kind == TypeKind::Text ||
                     tn.kind == TypeKind::NChar || tn.kind == TypeKind::NVarChar || tn.kind == TypeKind::NText;
    if (character)
        out.type.collation = collation;

    // A size in parentheses: a positive integer, or MAX where allowed (-1).
    auto readSize = [&](bool allowMax) -> int64_t {
        if (allowMax && dialect.has2005() && isWord("MAX")) {
            advance();
            return -1;
        }
        if (tok().kind != TokenKind::Integer)
            fail();
        const std::string& digits = tok().text;
        int64_t v = digits.size() > 12 ? INT64_MAX : std::stoll(digits);
        if (v == 0)
            throw at(SqlError(1001, "Line " + std::to_string(tok().line) +
                                        ": Length or precision specification 0 is invalid.", 15, 1),
                     tok().line);
        advance();
        return v;
    };
    auto precisionTooBig = [&](int64_t p, int max) {
        return at(SqlError(2750, "Column or parameter #" + std::to_string(ordinal) + ": Specified column precision " +
                                     std::to_string(p) + " is greater than the maximum precision of " +
                                     std::to_string(max) + ".", 16, 1),
                  line);
    };

    switch (tn.shape) {
    case Shape::Plain:
        if (tn.kind == TypeKind::Text)
            out.type.length = 2147483647;
        else if (tn.kind == TypeKind::NText)
            out.type.length = 1073741823;
        else if (tn.kind == TypeKind::NVarChar)
            out.type.length = 128;
        else if (tn.kind == TypeKind::Image)
            out.type.length = 2147483647;
        else if (tn.kind == TypeKind::UniqueIdentifier)
            out.type.length = 16;
        break;
    case Shape::Rowversion:
        out.rowversion = true;
        break;
    case Shape::Fraction: {
        // fractional seconds digits, 0 to 7; 7 when left out
        int64_t scale = 7;
        if (acceptOp("(")) {
            out.lengthGiven = true;
            if (tok().kind != TokenKind::Integer)
                fail();
            int scaleLine = tok().line;
            scale = tok().text.size() > 12 ? INT64_MAX : std::stoll(tok().text);
            advance();
            expectOp(")");
            if (scale > 7)
                throw at(SqlError(1002, "Line " + std::to_string(scaleLine) + ": Specified scale " +
                                            std::to_string(scale) + " is invalid.", 15, 1),
                         scaleLine);
        }
        out.type.scale = uint8_t(scale);
        break;
    }
    case Shape::Decimal: {
        if (upper == "NUMERIC")
            out.type.length = SqlType::kNumeric;
        int64_t p = 18, sc = 0;
        if (acceptOp("(")) {
            out.lengthGiven = true;
            p = readSize(false);
            if (acceptOp(",")) {
                if (tok().kind != TokenKind::Integer)
                    fail();
                sc = tok().text.size() > 12 ? INT64_MAX : std::stoll(tok().text);
                advance();
            }
            expectOp(")");
        }
        if (p > 38)
            throw precisionTooBig(p, 38);
        if (sc > p)
            throw at(SqlError(2751, "Column or parameter #" + std::to_string(ordinal) + ": Specified column scale " +
                                        std::to_string(sc) + " is greater than the specified precision of " +
                                        std::to_string(p) + ".", 16, 1),
                     line);
        out.type.precision = uint8_t(p);
        out.type.scale = uint8_t(sc);
        break;
    }
    case Shape::Float:
        if (acceptOp("(")) {
            out.lengthGiven = true;
            int64_t n = readSize(false);
            expectOp(")");
            if (n > 53)
                throw precisionTooBig(n, 53);
            if (n <= 24)
                out.type = basicType(TypeKind::Real);
        }
        break;
    case Shape::Sized:
    case Shape::SizedOrMax: {
        int64_t n = ctx == TypeContext::Cast ? 30 : 1;
        if (acceptOp("(")) {
            out.lengthGiven = true;
            n = readSize(tn.shape == Shape::SizedOrMax);
            expectOp(")");
        }
        bool unicode = tn.kind == TypeKind::NChar || tn.kind == TypeKind::NVarChar;
        int64_t limit = unicode ? 4000 : 8000;
        if (n > limit) {
            std::string what = ctx == TypeContext::Column ? "column '" + owner + "'" : "type '" + asciiLowerName(upper) + "'";
            throw at(SqlError(131, "The size (" + std::to_string(n) + ") given to the " + what +
                                       " exceeds the maximum allowed for any data type (" + std::to_string(limit) +
                                       ").", 15, 2),
                     line);
        }
        out.type.length = int32_t(n);
        break;
    }
    }
    return out;
}

} // namespace sqlsim::ast::detail
