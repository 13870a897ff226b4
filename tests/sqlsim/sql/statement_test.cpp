// Statement trees for the DML, DDL and control statements the engine runs.

#include "ast_dump.h"

#include <gtest/gtest.h>

namespace sqlsim::ast {
namespace {

using testing::parseAndDump;
using testing::parseSingle;

struct Case {
    const char* sql;
    const char* tree;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.sql; }

class StatementTest : public ::testing::TestWithParam<Case> {};

TEST_P(StatementTest, BuildsTree)
{
    EXPECT_EQ(parseAndDump(GetParam().sql), GetParam().tree) << GetParam().sql;
}

INSTANTIATE_TEST_SUITE_P(
    Select, StatementTest,
    ::testing::Values(
        Case{"SELECT DISTINCT TOP 10 a, t.*, dbo.t.*, x = a + 1, 'lbl' = 2, b AS 'str alias', c [br], d \"dq\", e f "
             "FROM t",
             "SELECT DISTINCT TOP(10:int) col(a), t.*, dbo.t.*, (col(a) + 1:int) AS x, 2:int AS lbl, col(b) AS str "
             "alias, col(c) AS br, col(d) AS dq, col(e) AS f FROM t"},
        Case{"SELECT TOP (5) PERCENT * FROM t", "SELECT TOP(5:int)% * FROM t"},
        Case{"SELECT @v = a, @w = b + 1 FROM t", "SELECT @v = col(a), @w = (col(b) + 1:int) FROM t"},
        Case{"SELECT a FROM t1 INNER JOIN t2 ON t1.a = t2.a LEFT OUTER JOIN t3 x ON x.a = t1.a CROSS JOIN t4 "
             "RIGHT JOIN t5 ON 1=1 FULL OUTER JOIN t6 ON 1=1",
             "SELECT col(a) FROM (((((t1 JOIN t2 ON (col(t1.a) = col(t2.a))) LEFT JOIN t3 AS x ON (col(x.a) = "
             "col(t1.a))) CROSS JOIN t4) RIGHT JOIN t5 ON (1:int = 1:int)) FULL JOIN t6 ON (1:int = 1:int))"},
        Case{"SELECT a FROM t1 a, (t2 JOIN t3 ON 1=1)",
             "SELECT col(a) FROM t1 AS a, (t2 JOIN t3 ON (1:int = 1:int))"},
        Case{"SELECT a FROM t WITH (NOLOCK), u AS uu WITH (NOLOCK, INDEX(ix)), v (nolock), (SELECT 1 AS one) AS d, "
             "(SELECT 2 two) e",
             "SELECT col(a) FROM t +NOLOCK, u AS uu +NOLOCK +INDEX, v +NOLOCK, (SELECT 1:int AS one) AS d, "
             "(SELECT 2:int AS two) AS e"},
        Case{"SELECT Familia, COUNT(*) AS n FROM Articulos GROUP BY Familia HAVING COUNT(*) > 1 ORDER BY 2 DESC, "
             "Familia ASC",
             "SELECT col(Familia), COUNT(*) AS n FROM Articulos GROUP BY col(Familia) HAVING (COUNT(*) > 1:int) "
             "ORDER BY 2:int DESC, col(Familia)"},
        Case{"SELECT MAX(a) FROM t HAVING MAX(a) > 0", "SELECT MAX(col(a)) FROM t HAVING (MAX(col(a)) > 0:int)"},
        // ORDER BY after a UNION chain belongs to the whole result and sits on the first SELECT.
        Case{"SELECT a FROM t UNION SELECT b FROM u UNION ALL SELECT c FROM v ORDER BY 1",
             "SELECT col(a) FROM t UNION SELECT col(b) FROM u UNION ALL SELECT col(c) FROM v ORDER BY 1:int"},
        Case{"SELECT * INTO #tmp FROM t WHERE 1=2", "SELECT * INTO #tmp FROM t WHERE (1:int = 2:int)"},
        Case{"SELECT 1 WHERE 1 = 1", "SELECT 1:int WHERE (1:int = 1:int)"},
        // GO is no statement: after a SELECT item it is an alias, as in SQL Server.
        Case{"SELECT 1\nGO", "SELECT 1:int AS GO"},
        Case{"SELECT a FROM (SELECT TOP 1 a FROM t ORDER BY a) x",
             "SELECT col(a) FROM (SELECT TOP(1:int) col(a) FROM t ORDER BY col(a)) AS x"}));

INSTANTIATE_TEST_SUITE_P(
    Dml, StatementTest,
    ::testing::Values(
        Case{"INSERT Familias VALUES (1, 'Bebidas'), (2, DEFAULT)",
             "INSERT Familias VALUES (1:int, 'Bebidas':varchar(7)), (2:int, DEFAULT)"},
        Case{"INSERT INTO t (a, [b c]) VALUES (1, NULL)", "INSERT t (a,[b c]) VALUES (1:int, NULL)"},
        Case{"INSERT INTO t DEFAULT VALUES", "INSERT t DEFAULT VALUES"},
        Case{"INSERT INTO t EXEC sp_who 1", "INSERT t EXEC sp_who 1:int"},
        Case{"INSERT INTO t (a) (SELECT 1)", "INSERT t (a) SELECT 1:int"},
        Case{"INSERT t SELECT a FROM u UNION SELECT b FROM v ORDER BY 1",
             "INSERT t SELECT col(a) FROM u UNION SELECT col(b) FROM v ORDER BY 1:int"},
        Case{"UPDATE t SET a = DEFAULT, t.b = b + 1, @v = 3 FROM t JOIN u ON t.id = u.id WHERE u.x = 1",
             "UPDATE t SET a = DEFAULT, t.b = (col(b) + 1:int), @v = 3:int FROM (t JOIN u ON (col(t.id) = "
             "col(u.id))) WHERE (col(u.x) = 1:int)"},
        Case{"UPDATE TOP (10) t WITH (ROWLOCK) SET a = 1", "UPDATE TOP(10:int) t SET a = 1:int"},
        Case{"DELETE FROM t WHERE a = 1", "DELETE t WHERE (col(a) = 1:int)"},
        Case{"DELETE t FROM t JOIN u ON t.a = u.a", "DELETE t FROM (t JOIN u ON (col(t.a) = col(u.a)))"},
        Case{"DELETE dbo.t", "DELETE dbo.t"},
        Case{"TRUNCATE TABLE [db].dbo.t", "TRUNCATE [db].dbo.t"}));

INSTANTIATE_TEST_SUITE_P(
    Ddl, StatementTest,
    ::testing::Values(
        Case{"CREATE TABLE [dbo].[T]([Codigo] [int] IDENTITY(-1,-2) NOT FOR REPLICATION NOT NULL, [Desc] "
             "[varchar](max) NULL, timestamp, CONSTRAINT [PK_T] PRIMARY KEY CLUSTERED ([Codigo] ASC) WITH (PAD_INDEX "
             "= OFF, FILLFACTOR = 90) ON [PRIMARY]) ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]",
             "CREATE TABLE [dbo].[T] ([Codigo] int IDENTITY(-1,-2) NOT NULL, [Desc] varchar(max) NULL, timestamp "
             "rowversion, CONSTRAINT PK_T PK([Codigo]))"},
        // SQL Server lets the element list end in a comma.
        Case{"CREATE TABLE t (a int,)", "CREATE TABLE t (a int)"},
        Case{"CREATE TABLE t (a int CONSTRAINT ck CHECK (a > 0), b int CHECK (b <> a), CHECK (a < 9))",
             "CREATE TABLE t (a int, b int, CONSTRAINT ck CHECK(a) (col(a) > 0:int), CHECK(b) (col(b) <> col(a)), "
             "CHECK (col(a) < 9:int))"},
        Case{"CREATE TABLE t (a int FOREIGN KEY REFERENCES u, b int CONSTRAINT fk REFERENCES u (x) ON DELETE "
             "CASCADE ON UPDATE NO ACTION)",
             "CREATE TABLE t (a int REFERENCES u(), b int CONSTRAINT fk REFERENCES u(x))"},
        Case{"CREATE UNIQUE NONCLUSTERED INDEX ix ON dbo.t (a, b DESC) WITH (FILLFACTOR = 80) ON [PRIMARY]",
             "CREATE UNIQUE INDEX ix ON dbo.t (a,b)"},
        Case{"CREATE CLUSTERED INDEX ix2 ON t (a) INCLUDE (b)", "CREATE INDEX ix2 ON t (a)"},
        Case{"CREATE DATABASE x COLLATE Modern_Spanish_CS_AS", "CREATE DATABASE x COLLATE Modern_Spanish_CS_AS"},
        Case{"DROP TABLE IF EXISTS a, dbo.b", "DROP TABLE IF EXISTS a, dbo.b"},
        Case{"DROP VIEW dbo.v", "DROP VIEW dbo.v"},
        Case{"DROP DATABASE a, [b]", "DROP DATABASE a, [b]"},
        Case{"ALTER DATABASE x SET SINGLE_USER WITH ROLLBACK IMMEDIATE",
             "ALTER DATABASE x SET SINGLE_USER WITH ROLLBACK IMMEDIATE"},
        Case{"ALTER DATABASE [x] SET multi_user", "ALTER DATABASE [x] SET MULTI_USER"},
        Case{"ALTER DATABASE x SET OFFLINE WITH ROLLBACK AFTER 5 SECONDS",
             "ALTER DATABASE x SET OFFLINE WITH ROLLBACK AFTER 5 SECONDS"},
        Case{"ALTER TABLE t ADD c int NULL, d varchar(5) CONSTRAINT df DEFAULT 'x'",
             "ALTER TABLE t ADD COLUMNS c int NULL, d varchar(5) CONSTRAINT df DEFAULT 'x':varchar(1)"},
        Case{"ALTER TABLE t WITH NOCHECK ADD CONSTRAINT fk FOREIGN KEY (a) REFERENCES u (a)",
             "ALTER TABLE t ADD CONSTRAINT fk FK(a) REFERENCES u(a)"},
        Case{"ALTER TABLE t ADD CONSTRAINT df DEFAULT (0) FOR a, PRIMARY KEY (b)",
             "ALTER TABLE t ADD CONSTRAINT df DEFAULT(a) 0:int, PK(b)"},
        Case{"ALTER TABLE t DROP COLUMN a, b", "ALTER TABLE t DROP COLUMN a,b"},
        Case{"ALTER TABLE t DROP CONSTRAINT pk", "ALTER TABLE t DROP CONSTRAINT pk"},
        Case{"ALTER TABLE t DROP pk, CONSTRAINT fk", "ALTER TABLE t DROP CONSTRAINT pk,fk"},
        Case{"ALTER TABLE t NOCHECK CONSTRAINT ALL", "ALTER TABLE t NOCHECK CONSTRAINT ALL"},
        Case{"ALTER TABLE dbo.t WITH CHECK CHECK CONSTRAINT fk1, [fk 2]", "ALTER TABLE dbo.t WITH CHECK CHECK CONSTRAINT fk1,[fk 2]"},
        Case{"ALTER TABLE t WITH NOCHECK CHECK CONSTRAINT ALL", "ALTER TABLE t WITH NOCHECK CHECK CONSTRAINT ALL"},
        Case{"DBCC CHECKIDENT ('dbo.t', RESEED, -1) WITH NO_INFOMSGS", "DBCC CHECKIDENT('dbo.t':varchar(5), RESEED, (-1:int)) WITH NO_INFOMSGS"},
        Case{"DBCC checkident ([t])", "DBCC CHECKIDENT([t])"}));

INSTANTIATE_TEST_SUITE_P(
    Set, StatementTest,
    ::testing::Values(
        Case{"SET NOCOUNT ON", "SET NOCOUNT ON"},
        Case{"set ansi_nulls, ANSI_PADDING, Quoted_Identifier off", "SET ANSI_NULLS,ANSI_PADDING,QUOTED_IDENTIFIER OFF"},
        Case{"SET ANSI_WARNINGS ON SET CONCAT_NULL_YIELDS_NULL ON SET ARITHABORT OFF",
             "SET ANSI_WARNINGS ON ; SET CONCAT_NULL_YIELDS_NULL ON ; SET ARITHABORT OFF"},
        Case{"SET IMPLICIT_TRANSACTIONS OFF; SET XACT_ABORT ON; SET ANSI_NULL_DFLT_ON ON; SET "
             "CURSOR_CLOSE_ON_COMMIT OFF",
             "SET IMPLICIT_TRANSACTIONS OFF ; SET XACT_ABORT ON ; SET ANSI_NULL_DFLT_ON ON ; SET "
             "CURSOR_CLOSE_ON_COMMIT OFF"},
        Case{"SET TEXTSIZE 2147483647", "SET TEXTSIZE 2147483647"},
        Case{"SET TEXTSIZE -1", "SET TEXTSIZE -1"},
        Case{"SET DATEFORMAT dmy", "SET DATEFORMAT dmy"},
        Case{"SET LANGUAGE us_english", "SET LANGUAGE us_english"},
        Case{"SET LANGUAGE N'Español'", "SET LANGUAGE Español"},
        Case{"SET LOCK_TIMEOUT -1", "SET LOCK_TIMEOUT -1"},
        Case{"SET DATEFIRST 7", "SET DATEFIRST 7"},
        Case{"SET ROWCOUNT @n", "SET ROWCOUNT @n"},
        Case{"SET TRANSACTION ISOLATION LEVEL read committed", "SET TRANSACTION ISOLATION LEVEL READ COMMITTED"},
        Case{"SET TRANSACTION ISOLATION LEVEL SERIALIZABLE", "SET TRANSACTION ISOLATION LEVEL SERIALIZABLE"},
        Case{"SET STATISTICS IO ON", "SET STATISTICS IO ON"},
        Case{"SET IDENTITY_INSERT dbo.t ON", "SET IDENTITY_INSERT dbo.t ON"},
        Case{"SET @v = (SELECT 1)", "SET @v = {SELECT 1:int}"}));

INSTANTIATE_TEST_SUITE_P(
    Control, StatementTest,
    ::testing::Values(
        Case{"DECLARE @a int = 5, @b varchar(10), @c AS decimal(5,2)",
             "DECLARE @a int = 5:int, @b varchar(10), @c decimal(5,2)"},
        Case{"IF @a > 1 PRINT 'x' ELSE PRINT 'y'",
             "IF (@a > 1:int) THEN PRINT 'x':varchar(1) ELSE PRINT 'y':varchar(1)"},
        Case{"IF @a > 1 BEGIN PRINT 'a'; SELECT 1; END ELSE BEGIN PRINT 'b' END PRINT 'c'",
             "IF (@a > 1:int) THEN BEGIN PRINT 'a':varchar(1) ; SELECT 1:int END ELSE BEGIN PRINT 'b':varchar(1) "
             "END ; PRINT 'c':varchar(1)"},
        Case{"IF 1=1 IF 2=2 PRINT 'a' ELSE PRINT 'b'",
             "IF (1:int = 1:int) THEN IF (2:int = 2:int) THEN PRINT 'a':varchar(1) ELSE PRINT 'b':varchar(1)"},
        Case{"EXEC sp_addlinkedserver @server = 'TPV01', @srvproduct = N''",
             "EXEC sp_addlinkedserver @server = 'TPV01':varchar(5), @srvproduct = N'':nvarchar(0)"},
        Case{"EXECUTE @r = dbo.p 1, -2, @x OUTPUT, DEFAULT, NULL, Articulos, $1, @y = @z OUT",
             "EXEC @r = dbo.p 1:int, (-2:int), @x OUTPUT, DEFAULT, NULL, N'Articulos':nvarchar(9), 10000:money, @y "
             "= @z OUTPUT"},
        Case{"EXEC ('SELECT ' + '1')", "EXEC(('SELECT ':varchar(7) + '1':varchar(1)))"},
        Case{"EXEC (@sql)", "EXEC(@sql)"},
        Case{"EXEC master..sp_who", "EXEC master..sp_who"},
        Case{"sp_who", "EXEC sp_who"},
        // A word no statement starts with is a procedure name when it opens the batch.
        Case{"GO", "EXEC GO"},
        Case{"[TPV01].master.dbo.sp_who 1 SELECT 2", "EXEC [TPV01].master.dbo.sp_who 1:int ; SELECT 2:int"},
        Case{"RECONFIGURE", "RECONFIGURE"},
        Case{"WAITFOR DELAY '00:00:01'", "WAITFOR DELAY '00:00:01':varchar(8)"},
        Case{"WAITFOR DELAY @d", "WAITFOR DELAY @d"},
        Case{"BEGIN TRAN; COMMIT TRAN; BEGIN TRANSACTION t1 ROLLBACK TRANSACTION t1; ROLLBACK; COMMIT WORK",
             "BEGIN TRAN ; COMMIT ; BEGIN TRAN ; ROLLBACK ; ROLLBACK ; COMMIT"},
        Case{"PRINT 'a' + CONVERT(varchar(10), 5)", "PRINT ('a':varchar(1) + CONVERT(varchar(10), 5:int))"},
        Case{"USE [master]", "USE [master]"},
        Case{";;SELECT 1;;SELECT 2;", "SELECT 1:int ; SELECT 2:int"},
        Case{"SELECT 1 SELECT 2", "SELECT 1:int ; SELECT 2:int"},
        Case{"", ""},
        Case{"  -- nothing but a comment\n", ""}));

TEST(StatementDetails, LinesCountFromTheStartOfTheBatch)
{
    auto batch = parseBatch("SELECT 1\n\n  SELECT 2; PRINT 'x'\nIF 1=1\n  BEGIN\n PRINT 'y'\n END", 1);
    ASSERT_EQ(batch.size(), 4u);
    EXPECT_EQ(batch[0]->line, 1);
    EXPECT_EQ(batch[1]->line, 3);
    EXPECT_EQ(batch[2]->line, 3);
    EXPECT_EQ(batch[3]->line, 4);
    auto block = std::static_pointer_cast<BlockStatement>(std::static_pointer_cast<IfStatement>(batch[3])->then);
    EXPECT_EQ(block->line, 5);
    EXPECT_EQ(block->body.at(0)->line, 6);
}

TEST(StatementDetails, CreateViewKeepsItsDefinition)
{
    auto v = parseSingle<CreateViewStatement>(
        "CREATE VIEW dbo.vArticulos (Codigo, Nombre)\nAS\nSELECT Codigo, Descripcion FROM Articulos -- note\n;");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->view.object.text, "vArticulos");
    ASSERT_EQ(v->columns.size(), 2u);
    EXPECT_EQ(v->columns[1].text, "Nombre");
    EXPECT_EQ(v->definition, "CREATE VIEW dbo.vArticulos (Codigo, Nombre)\nAS\nSELECT Codigo, Descripcion FROM Articulos");
}

INSTANTIATE_TEST_SUITE_P(
    Procedures, StatementTest,
    ::testing::Values(
        // The body is the rest of the batch.
        Case{"CREATE PROC dbo.p @a int, @b varchar(5) = 'x' OUTPUT, @c int = -1 AS SELECT @a RETURN @c\nSELECT 2",
             "CREATE PROCEDURE dbo.p @a int, @b varchar(5) = 'x':varchar(1) OUTPUT, @c int = (-1:int) AS SELECT @a; "
             "RETURN @c; SELECT 2:int;"},
        Case{"CREATE PROCEDURE p (@a int) WITH RECOMPILE AS RETURN", "CREATE PROCEDURE p @a int AS RETURN;"},
        Case{"ALTER PROCEDURE p AS IF 1 = 1 RETURN ELSE SELECT 1", "ALTER PROCEDURE p AS IF (1:int = 1:int) THEN "
                                                                   "RETURN ELSE SELECT 1:int;"},
        Case{"SELECT 1 CREATE PROCEDURE p AS SELECT 1",
             "error 111: 'CREATE/ALTER PROCEDURE' must be the first statement in a query batch. @1"},
        Case{"CREATE OR ALTER PROCEDURE p AS SELECT 1", "CREATE OR ALTER PROCEDURE p AS SELECT 1:int;"},
        Case{"DROP PROC p, dbo.q", "DROP PROCEDURE p, dbo.q"},
        Case{"RAISERROR('a %d', 16, 1, 5) WITH NOWAIT", "RAISERROR('a %d':varchar(4), 16:int, 1:int, 5:int) WITH NOWAIT"},
        Case{"WHILE @i < 3 BEGIN SET @i = @i + 1 IF @i = 2 CONTINUE BREAK END",
             "WHILE (@i < 3:int) BEGIN SET @i = (@i + 1:int) ; IF (@i = 2:int) THEN CONTINUE ; BREAK END"},
        Case{"SELECT 1\nBREAK", "error 135: Cannot use a BREAK statement outside the scope of a WHILE statement. @2"},
        Case{"SAVE TRAN punto", "SAVE TRAN punto"},
        Case{"EXEC p 1 OUTPUT", "error 179: Cannot use the OUTPUT option when passing a constant to a stored procedure. @1"}));

TEST(StatementDetails, InsertColumnsAndRowsStayInOrder)
{
    auto ins = parseSingle<InsertStatement>("INSERT INTO t (b, a) VALUES (1, 'x'), (DEFAULT, 'y')");
    ASSERT_TRUE(ins);
    ASSERT_EQ(ins->columns.size(), 2u);
    EXPECT_EQ(ins->columns[0].text, "b");
    ASSERT_EQ(ins->rows.size(), 2u);
    EXPECT_EQ(ins->rows[1][0], nullptr);
    EXPECT_EQ(ins->rows[1][1]->literal.asString(), "y");
}

TEST(StatementDetails, ExecOfInsertKeepsItsLine)
{
    auto ins = parseSingle<InsertStatement>("INSERT INTO t\nEXEC p");
    ASSERT_TRUE(ins && ins->exec);
    EXPECT_EQ(ins->exec->line, 2);
}

} // namespace
} // namespace sqlsim::ast
