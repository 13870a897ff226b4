// Statements SQL Server refuses must fail with its number, message and line.

#include "ast_dump.h"

#include "core/error.h"

#include <gtest/gtest.h>

namespace sqlsim::ast {
namespace {

struct Refused {
    const char* sql;
    int number;
    const char* message;
    int line;
    int majorVersion = 15;  // the release whose dialect parses it
};

void PrintTo(const Refused& c, std::ostream* os) { *os << c.sql; }

class RefusedStatementTest : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedStatementTest, FailsLikeSqlServer)
{
    const Refused& c = GetParam();
    try {
        auto batch = parseBatch(c.sql, 1, Dialect{c.majorVersion});
        FAIL() << "accepted: " << c.sql << "\n  as: " << testing::dump(batch);
    } catch (const SqlError& e) {
        EXPECT_EQ(e.number(), c.number) << c.sql;
        EXPECT_EQ(e.text(), c.message) << c.sql;
        EXPECT_EQ(e.msg.line, c.line) << c.sql;
        EXPECT_EQ(e.msg.state, 1) << c.sql;
    }
}

INSTANTIATE_TEST_SUITE_P(
    SyntaxNear, RefusedStatementTest,
    ::testing::Values(
        // At the end of the text the last token is named.
        Refused{"SELECT * FROM", 156, "Incorrect syntax near the keyword 'FROM'.", 1},
        Refused{"select * from t where", 156, "Incorrect syntax near the keyword 'where'.", 1},
        Refused{"SELECT 1 +", 102, "Incorrect syntax near '+'.", 1},
        Refused{"SELECT * FROM t WHERE (a = 1", 102, "Incorrect syntax near '1'.", 1},
        Refused{"SELECT * FORM t", 102, "Incorrect syntax near 'FORM'.", 1},
        Refused{"SELECT a b c FROM t", 102, "Incorrect syntax near 'c'.", 1},
        Refused{"SELECT * FROM t x y", 102, "Incorrect syntax near 'y'.", 1},
        Refused{"SELECT FROM t", 156, "Incorrect syntax near the keyword 'FROM'.", 1},
        Refused{"SELECT * FROM t ORDER a", 102, "Incorrect syntax near 'a'.", 1},
        Refused{"SELECT * FROM t GROUP a", 102, "Incorrect syntax near 'a'.", 1},
        Refused{"SELECT * FROM t WHERE a = 1)", 102, "Incorrect syntax near ')'.", 1},
        Refused{"SELECT (1=1)", 102, "Incorrect syntax near '='.", 1},
        Refused{"SELECT 1 = 1", 102, "Incorrect syntax near '='.", 1},
        Refused{"SELECT a AS select FROM t", 156, "Incorrect syntax near the keyword 'select'.", 1},
        Refused{"SELECT a FROM t AS", 156, "Incorrect syntax near the keyword 'AS'.", 1},
        Refused{"SELECT a FROM (SELECT 1 a)", 102, "Incorrect syntax near ')'.", 1},
        Refused{"SELECT a FROM t WHERE a IN ()", 102, "Incorrect syntax near ')'.", 1},
        Refused{"SELECT 1 'a' 'b'", 102, "Incorrect syntax near 'b'.", 1},
        Refused{"SELECT [a b] [c d] [e f]", 102, "Incorrect syntax near 'e f'.", 1},
        Refused{"SELECT $", 102, "Incorrect syntax near '$'.", 1},
        Refused{"SELECT a FROM t INTO x", 156, "Incorrect syntax near the keyword 'INTO'.", 1},
        Refused{"SELECT a FROM t WHERE a IN (SELECT b INTO x FROM u)", 156,
                "Incorrect syntax near the keyword 'INTO'.", 1},
        Refused{"SELECT CASE END", 156, "Incorrect syntax near the keyword 'END'.", 1},
        // Anything after a complete statement must start another one.
        Refused{"SELECT 1; sp_who", 102, "Incorrect syntax near 'sp_who'.", 1},
        Refused{"SELECT 1;\nGO", 102, "Incorrect syntax near 'GO'.", 2},
        Refused{"SELECT 1 THEN SELECT 2", 156, "Incorrect syntax near the keyword 'THEN'.", 1},
        Refused{"DROP INDEX t.ix", 156, "Incorrect syntax near the keyword 'INDEX'.", 1},
        Refused{"EXEC", 156, "Incorrect syntax near the keyword 'EXEC'.", 1},
        Refused{"UPDATE t SET", 156, "Incorrect syntax near the keyword 'SET'.", 1},
        Refused{"UPDATE t SET a = 1,", 102, "Incorrect syntax near ','.", 1},
        Refused{"INSERT INTO t VALUES", 156, "Incorrect syntax near the keyword 'VALUES'.", 1},
        Refused{"DELETE FROM", 156, "Incorrect syntax near the keyword 'FROM'.", 1},
        Refused{"TRUNCATE t", 102, "Incorrect syntax near 't'.", 1},
        Refused{"CREATE TABLE t ()", 102, "Incorrect syntax near ')'.", 1},
        Refused{"CREATE TABLE t (a int", 102, "Incorrect syntax near 'int'.", 1},
        Refused{"CREATE TABLE t (a int CONSTRAINT c)", 102, "Incorrect syntax near ')'.", 1},
        Refused{"ALTER DATABASE x SET FOO", 102, "Incorrect syntax near 'FOO'.", 1},
        Refused{"ALTER TABLE t ALTER COLUMN a int", 156, "Incorrect syntax near the keyword 'ALTER'.", 1},
        Refused{"DROP DATABASE a.b", 102, "Incorrect syntax near '.'.", 1},
        Refused{"SET NOCOUNT", 102, "Incorrect syntax near 'NOCOUNT'.", 1},
        Refused{"SET NOCOUNT YES", 102, "Incorrect syntax near 'YES'.", 1},
        Refused{"DECLARE a int", 102, "Incorrect syntax near 'a'.", 1},
        Refused{"IF 1=1 SELECT 1; ELSE SELECT 2", 156, "Incorrect syntax near the keyword 'ELSE'.", 1},
        Refused{"IF 1=1", 102, "Incorrect syntax near '1'.", 1},
        Refused{"BEGIN END", 156, "Incorrect syntax near the keyword 'END'.", 1},
        Refused{"BEGIN SELECT 1", 102, "Incorrect syntax near '1'.", 1},
        Refused{"END", 156, "Incorrect syntax near the keyword 'END'.", 1},
        Refused{"EXEC p 1 + 1", 102, "Incorrect syntax near '+'.", 1},
        Refused{"WAITFOR TIME '10:00'", 102, "Incorrect syntax near 'TIME'.", 1},
        Refused{"RECONFIGURE WITH", 156, "Incorrect syntax near the keyword 'WITH'.", 1},
        Refused{"SELECT 1\nFROM t\nWHERE x = \n  1 1", 102, "Incorrect syntax near '1'.", 4},
        Refused{"\n\nSELECT a\nFROM t\nWHERE", 156, "Incorrect syntax near the keyword 'WHERE'.", 5}));

INSTANTIATE_TEST_SUITE_P(
    OtherCompileErrors, RefusedStatementTest,
    ::testing::Values(
        Refused{"SELECT 'abc\nfrom t", 105, "Unclosed quotation mark after the character string 'abc\nfrom t'.", 2},
        Refused{"SELECT a FROM t WHERE a", 4145,
                "An expression of non-boolean type specified in a context where a condition is expected, near 'a'.",
                1},
        Refused{"SELECT a FROM t WHERE a ORDER BY a", 4145,
                "An expression of non-boolean type specified in a context where a condition is expected, near "
                "'ORDER'.",
                1},
        Refused{"IF @x SELECT 1", 4145,
                "An expression of non-boolean type specified in a context where a condition is expected, near "
                "'SELECT'.",
                1},
        Refused{"INSERT INTO t (a, b) VALUES (1)", 109,
                "There are more columns in the INSERT statement than values specified in the VALUES clause. The "
                "number of values in the VALUES clause must match the number of columns specified in the INSERT "
                "statement.",
                1},
        Refused{"INSERT INTO t (a) VALUES (1, 2)", 110,
                "There are fewer columns in the INSERT statement than values specified in the VALUES clause. The "
                "number of values in the VALUES clause must match the number of columns specified in the INSERT "
                "statement.",
                1},
        Refused{"INSERT INTO t VALUES (1), (1, 2)", 10709,
                "The number of columns for each row in a table value constructor must be the same.", 1},
        Refused{"SELECT a FROM (SELECT a FROM t ORDER BY a) x", 1033,
                "The ORDER BY clause is invalid in views, inline functions, derived tables, subqueries, and common "
                "table expressions, unless TOP, OFFSET or FOR XML is also specified.",
                1},
        Refused{"SELECT @a = 1, b FROM t", 141,
                "A SELECT statement that assigns a value to a variable must not be combined with data-retrieval "
                "operations.",
                1},
        Refused{"SELECT 1\nCREATE VIEW v AS SELECT 1 a", 111,
                "'CREATE VIEW' must be the first statement in a query batch.", 2},
        Refused{"CREATE VIEW v AS SELECT 1 a SELECT 2", 156, "Incorrect syntax near the keyword 'SELECT'.", 1},
        Refused{"CREATE VIEW v AS SELECT a FROM t ORDER BY a", 1033,
                "The ORDER BY clause is invalid in views, inline functions, derived tables, subqueries, and common "
                "table expressions, unless TOP, OFFSET or FOR XML is also specified.",
                1},
        Refused{"SET FOO ON", 195, "'FOO' is not a recognized SET option.", 1},
        Refused{"SELECT 99999999999999999999999999999999999999.9", 1007,
                "The number '99999999999999999999999999999999999999.9' is out of the range for numeric "
                "representation (maximum precision 38).",
                1},
        Refused{"SELECT * FROM a.b.c.d.e", 117,
                "The object name 'a.b.c.d.e' contains more than the maximum number of prefixes. The maximum is 3.",
                1},
        Refused{"EXEC p @a = 1, 2", 119,
                "Must pass parameter number 2 and subsequent parameters as '@name = value'. After the form '@name = "
                "value' has been used, all subsequent parameters must be passed in the form '@name = value'.",
                1},
        Refused{"SELECT * FROM t WITH (FOO)", 321,
                "'FOO' is not a recognized table hints option. If it is intended as a parameter to a table-valued "
                "function or to the CHANGETABLE function, ensure that your database compatibility mode is set to "
                "90.",
                1}));

// SQL Server 2000 names the line in the text of 170; 156 and the rest read as in later releases.
INSTANTIATE_TEST_SUITE_P(
    SqlServer2000, RefusedStatementTest,
    ::testing::Values(
        Refused{"SELECT * FORM t", 170, "Line 1: Incorrect syntax near 'FORM'.", 1, 8},
        Refused{"SELECT 1\nFROM t\nWHERE x = \n  1 1", 170, "Line 4: Incorrect syntax near '1'.", 4, 8},
        Refused{"\n\nSELECT a\nFROM t\nWHERE", 156, "Incorrect syntax near the keyword 'WHERE'.", 5, 8},
        Refused{"INSERT INTO t VALUES (1),\n(2)", 170, "Line 1: Incorrect syntax near ','.", 1, 8},
        Refused{"INSERT INTO t VALUES (1), (2)", 102, "Incorrect syntax near ','.", 1, 9},
        Refused{"SELECT 1\nSELECT TOP (5) a FROM t", 170, "Line 2: Incorrect syntax near '('.", 2, 8},
        Refused{"DELETE TOP (1) FROM t", 156, "Incorrect syntax near the keyword 'TOP'.", 1, 8},
        Refused{"CREATE TABLE t (a int,\n b varchar(MAX))", 170, "Line 2: Incorrect syntax near 'MAX'.", 2, 8},
        Refused{"CREATE TABLE t (a int, b AS a + 1 PERSISTED)", 170, "Line 1: Incorrect syntax near 'PERSISTED'.", 1, 8},
        Refused{"CREATE SCHEMA Ventas", 170, "Line 1: Incorrect syntax near 'Ventas'.", 1, 8},
        Refused{"CREATE SCHEMA AUTHORIZATION dbo", 156, "Incorrect syntax near the keyword 'SCHEMA'.", 1, 8},
        Refused{"CREATE SCHEMA Ventas CREATE TABLE t (a int)", 156, "Incorrect syntax near the keyword 'CREATE'.", 1, 9},
        Refused{"ALTER DATABASE x SET EMERGENCY", 170, "Line 1: Incorrect syntax near 'EMERGENCY'.", 1, 8},
        Refused{"CREATE INDEX ix ON t (a) WITH (PAD_INDEX = ON)", 170, "Line 1: Incorrect syntax near '('.", 1, 8},
        Refused{"CREATE INDEX ix ON t (a) INCLUDE (b)", 170, "Line 1: Incorrect syntax near 'INCLUDE'.", 1, 8},
        Refused{"DROP TABLE IF EXISTS t", 156, "Incorrect syntax near the keyword 'IF'.", 1, 10},
        Refused{"SELECT 1 AS unpivot", 156, "Incorrect syntax near the keyword 'unpivot'.", 1, 9},
        Refused{"SELECT 1 AS merge", 156, "Incorrect syntax near the keyword 'merge'.", 1, 10},
        Refused{"SELECT 'abc\nfrom t", 105, "Unclosed quotation mark before the character string 'abc\nfrom t'.", 2, 8}));

TEST(SyntaxErrorSeverity, SyntaxErrorsAreLevelFifteen)
{
    try {
        parseBatch("SELECT * FROM", 1);
        FAIL();
    } catch (const SqlError& e) {
        EXPECT_EQ(e.msg.severity, 15);
        EXPECT_TRUE(e.abortsBatch);
    }
}

TEST(ErrorHelpers, BuildSqlServerMessages)
{
    SqlError near = errors::syntaxNear(",");
    EXPECT_EQ(near.number(), 102);
    EXPECT_EQ(near.text(), "Incorrect syntax near ','.");
    EXPECT_EQ(near.msg.severity, 15);
    SqlError keyword = errors::syntaxNearKeyword("FROM");
    EXPECT_EQ(keyword.number(), 156);
    EXPECT_EQ(keyword.text(), "Incorrect syntax near the keyword 'FROM'.");
    SqlError object = errors::invalidObject("dbo.Nada");
    EXPECT_EQ(object.number(), 208);
    EXPECT_EQ(object.text(), "Invalid object name 'dbo.Nada'.");
    EXPECT_EQ(object.msg.severity, 16);
    EXPECT_EQ(object.msg.state, 1);
    SqlError column = errors::invalidColumn("Nada");
    EXPECT_EQ(column.number(), 207);
    EXPECT_EQ(column.text(), "Invalid column name 'Nada'.");
    EXPECT_EQ(column.msg.severity, 16);
}

} // namespace
} // namespace sqlsim::ast
