// sp_executesql as tedious sends it (by procedure id, @statement and @params
// named, typed parameters, OUTPUT parameters) and as FreeTDS sends it (by
// name, by position): parameters bound, OUTPUT values back as RETURNVALUE, and
// an error inside reported with its own number and line.

#include "clients_fixture.h"

using namespace clienttest;
using namespace testsupport;

namespace {

class ExecuteSql : public BothReleases {};

TEST_P(ExecuteSql, TediousTypedParametersAreBound)
{
    auto script = tedious();
    script.batch("CREATE TABLE Ventas (Id int NOT NULL, Nombre nvarchar(20) NULL, Importe decimal(10,2) NULL, "
                 "Fecha datetime NULL, Marca bit NULL, Datos varbinary(8) NULL, Dinero money NULL)")
        .exec("INSERT INTO Ventas VALUES (@id, @nombre, @importe, @fecha, @marca, @datos, @dinero)",
              {{"id", "Int", 7},
               {"nombre", "NVarChar", "Ñandú", false, {{"length", 20}}},
               {"importe", "Decimal", 1234.56, false, {{"precision", 10}, {"scale", 2}}},
               {"fecha", "DateTime", "2026-03-04T05:06:07.000Z"},
               {"marca", "Bit", true},
               {"datos", "VarBinary", "0x0A0B", false, {{"length", 8}}},
               {"dinero", "Money", -12.5}})
        .exec("INSERT INTO Ventas (Id, Nombre) VALUES (@id, @nombre)", {{"id", "Int", 8}, {"nombre", "NVarChar", nullptr}})
        .exec("SELECT Id, Nombre, Importe, Fecha, Marca, Datos, Dinero FROM Ventas WHERE Id >= @desde ORDER BY Id",
              {{"desde", "SmallInt", 7}});
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 5u) << run.diagnostic();
    for (size_t i = 1; i < 5; ++i) ASSERT_TRUE(run.step(i)["ok"]) << run.step(i).dump();
    EXPECT_EQ(run.step(2)["rowCounts"], nlohmann::json::parse("[1]"));
    EXPECT_EQ(run.step(4)["results"][0]["rows"],
              nlohmann::json::parse(R"([[7, "Ñandú", 1234.56, "2026-03-04T05:06:07.000Z", true, "0x0A0B", -12.5],
                                        [8, null, null, null, null, null, null]])"));

    auto journal = f.journal(release().server);
    ASSERT_FALSE(journal.empty());
    EXPECT_NE(journal[journal.size() - 2].find("EXEC sp_executesql @statement=N'INSERT INTO Ventas (Id, Nombre)"),
              std::string::npos)
        << journal[journal.size() - 2];
}

TEST_P(ExecuteSql, OutputParametersComeBackAsReturnValues)
{
    auto script = tedious();
    script.exec("SET @doble = @n * 2 SET @texto = N'n=' + CAST(@n AS nvarchar(10))",
                {{"n", "Int", 21},
                 {"doble", "Int", nullptr, true},
                 {"texto", "NVarChar", nullptr, true, {{"length", 20}}}});
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 2u) << run.diagnostic();
    const auto& exec = run.step(1);
    ASSERT_TRUE(exec["ok"]) << exec.dump();
    EXPECT_EQ(exec["returnValues"], nlohmann::json::parse(R"([{"name": "doble", "value": 42},
                                                             {"name": "texto", "value": "n=21"}])"));
}

TEST_P(ExecuteSql, AnErrorInsideKeepsItsNumberAndLine)
{
    auto script = tedious();
    script.exec("SELECT @n AS n\nSELECT * FROM NoExiste", {{"n", "Int", 1}}).batch("SELECT 1 AS sigue");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 3u) << run.diagnostic();
    const auto& exec = run.step(1);
    EXPECT_FALSE(exec["ok"]);
    ASSERT_EQ(exec["errors"].size(), 1u) << exec.dump();
    EXPECT_EQ(exec["errors"][0]["number"], 208);
    EXPECT_EQ(exec["errors"][0]["message"], "Invalid object name 'NoExiste'.");
    EXPECT_EQ(exec["errors"][0]["lineNumber"], 2);
    EXPECT_EQ(exec["errors"][0]["procName"], "");
    EXPECT_EQ(exec["results"][0]["rows"], nlohmann::json::parse("[[1]]"));
    EXPECT_TRUE(run.step(2)["ok"]);
}

// The statement text is compiled whole before it runs, as a batch is: a
// column missing from a table that exists stops it before its first
// statement; so does EXEC of a string.
TEST_P(ExecuteSql, AnUnboundColumnStopsTheTextBeforeItRuns)
{
    auto script = tedious();
    script.batch("CREATE TABLE Cuentas (Codigo int NOT NULL)")
        .exec("INSERT INTO Cuentas (Codigo) VALUES (@n)\nSELECT Sobra FROM Cuentas", {{"n", "Int", 1}})
        .batch("EXEC ('INSERT INTO Cuentas (Codigo) VALUES (2) DELETE FROM Cuentas WHERE Sobra = 1')")
        .batch("SELECT COUNT(*) FROM Cuentas");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 5u) << run.diagnostic();
    for (size_t i : {2, 3}) {
        const auto& step = run.step(i);
        EXPECT_FALSE(step["ok"]);
        ASSERT_EQ(step["errors"].size(), 1u) << step.dump();
        EXPECT_EQ(step["errors"][0]["number"], 207);
        EXPECT_EQ(step["errors"][0]["message"], "Invalid column name 'Sobra'.");
    }
    EXPECT_EQ(run.step(2)["errors"][0]["lineNumber"], 2);
    EXPECT_EQ(run.step(4)["results"][0]["rows"], nlohmann::json::parse("[[0]]"));
}

TEST_P(ExecuteSql, FreeTdsPositionalCallIsBound)
{
    auto c = odbc();
    ASSERT_TRUE(c.connected()) << describe(c.diags());
    auto r = c.callProcedure("sp_executesql", {ProcParam::ofText("", "SELECT @a + 1 AS r, @b AS b"),
                                               ProcParam::ofText("", "@a int, @b nvarchar(10)"),
                                               ProcParam::ofInt("", 41), ProcParam::ofText("", "dos")});
    ASSERT_TRUE(r.ok) << describe(r.diags);
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][0], "42");
    EXPECT_EQ(r.rows[0][1], "dos");
}

// EXEC of a string runs one level deeper, sp_executesql two (the procedure
// and its text); the limit of 32 counts them.
TEST_P(ExecuteSql, DynamicTextCountsInTheNestingLevel)
{
    auto script = tedious();
    script.batch("SELECT @@NESTLEVEL AS nivel")
        .batch("EXEC ('SELECT @@NESTLEVEL AS nivel')")
        .batch("EXEC sp_executesql N'SELECT @@NESTLEVEL AS nivel'")
        .batch("CREATE PROCEDURE Hondo @n int AS IF @n > 0 BEGIN DECLARE @m int SET @m = @n - 1 EXEC Hondo @m END "
               "ELSE EXEC sp_executesql N'SELECT @@NESTLEVEL AS nivel'")
        .batch("EXEC Hondo 29")
        .batch("EXEC Hondo 30");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 7u) << run.diagnostic();
    for (size_t i = 1; i < 6; ++i) ASSERT_TRUE(run.step(i)["ok"]) << i << ": " << run.step(i).dump();
    EXPECT_EQ(rowsOf(run.step(1)), nlohmann::json::parse("[[0]]"));
    EXPECT_EQ(rowsOf(run.step(2)), nlohmann::json::parse("[[1]]"));
    EXPECT_EQ(rowsOf(run.step(3)), nlohmann::json::parse("[[2]]"));
    EXPECT_EQ(rowsOf(run.step(5)), nlohmann::json::parse("[[32]]"));
    ASSERT_FALSE(run.step(6)["errors"].empty()) << run.step(6).dump();
    EXPECT_EQ(run.step(6)["errors"][0]["number"], 217);
}

INSTANTIATE_TEST_SUITE_P(Clients, ExecuteSql, testing::ValuesIn(kReleases), releaseName);

} // namespace
