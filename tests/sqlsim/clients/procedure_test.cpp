// Stored procedures as clients use them: CREATE, ALTER and DROP PROCEDURE;
// parameters by position and by name, defaults, OUTPUT parameters and RETURN
// values, through EXEC in a batch and through an RPC (tedious's
// callProcedure), with the procedure's statements ending in DONEINPROC and
// the call in DONEPROC, and each release's wording of the refusals.

#include "clients_fixture.h"

using namespace clienttest;
using namespace testsupport;

namespace {

class Procedures : public EachRelease {
protected:
    // Cuentas(Codigo, Nombre) and a procedure that adds a row, returns the
    // number of rows through @total and the new code as its status.
    ClientScript withProcedure()
    {
        auto script = tedious();
        script.batch("CREATE TABLE Cuentas (Codigo int NOT NULL, Nombre varchar(20) NULL)")
            .batch("CREATE PROCEDURE dbo.AltaCuenta\n"
                   "    @codigo int,\n"
                   "    @nombre varchar(20) = 'sin nombre',\n"
                   "    @total int = NULL OUTPUT\n"
                   "AS\n"
                   "SET NOCOUNT ON\n"
                   "INSERT INTO Cuentas (Codigo, Nombre) VALUES (@codigo, @nombre)\n"
                   "SELECT @total = COUNT(*) FROM Cuentas\n"
                   "SELECT Codigo, Nombre FROM Cuentas WHERE Codigo = @codigo\n"
                   "RETURN @codigo * 10");
        return script;
    }
};

TEST_P(Procedures, AnRpcBindsItsParametersAndReturnsStatusAndOutputs)
{
    auto script = withProcedure();
    script.proc("AltaCuenta", {{"codigo", "Int", 1}, {"nombre", "VarChar", "uno", false, {{"length", 20}}},
                               {"total", "Int", nullptr, true}})
        .proc("AltaCuenta", {{"codigo", "Int", 2}})
        .batch("SELECT Codigo, Nombre FROM Cuentas ORDER BY Codigo");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 6u) << run.diagnostic();
    for (size_t i = 1; i < 6; ++i) ASSERT_TRUE(run.step(i)["ok"]) << run.step(i).dump();
    const auto& first = run.step(3);
    EXPECT_EQ(first["returnStatus"], 10);
    EXPECT_EQ(first["returnValues"], nlohmann::json::parse(R"([{"name": "total", "value": 1}])"));
    EXPECT_EQ(first["results"][0]["rows"], nlohmann::json::parse(R"([[1, "uno"]])"));
    // SET NOCOUNT ON inside: the statements end in DONEINPROC without counts, the call in DONEPROC.
    EXPECT_EQ(first["dones"], nlohmann::json::parse(R"(["doneInProc", "doneInProc", "doneInProc", "doneInProc", "doneProc"])"));
    EXPECT_EQ(run.step(4)["returnStatus"], 20);
    EXPECT_EQ(run.step(4)["results"][0]["rows"], nlohmann::json::parse(R"([[2, "sin nombre"]])"));
    EXPECT_EQ(run.step(5)["results"][0]["rows"], nlohmann::json::parse(R"([[1, "uno"], [2, "sin nombre"]])"));
}

TEST_P(Procedures, ExecInABatchTakesNamedArgumentsOutputVariablesAndTheStatus)
{
    auto script = withProcedure();
    script.batch("DECLARE @t int, @r int\n"
                 "EXEC @r = AltaCuenta @nombre = 'tres', @codigo = 3, @total = @t OUTPUT\n"
                 "EXEC AltaCuenta 4, DEFAULT, @t OUTPUT\n"
                 "SELECT @r AS r, @t AS t");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 4u) << run.diagnostic();
    const auto& step = run.step(3);
    ASSERT_TRUE(step["ok"]) << step.dump();
    ASSERT_EQ(step["results"].size(), 3u) << step.dump();
    EXPECT_EQ(step["results"][0]["rows"], nlohmann::json::parse(R"([[3, "tres"]])"));
    EXPECT_EQ(step["results"][1]["rows"], nlohmann::json::parse(R"([[4, "sin nombre"]])"));
    EXPECT_EQ(step["results"][2]["rows"], nlohmann::json::parse("[[30, 2]]"));
}

TEST_P(Procedures, AlterReplacesTheBodyAndDropRemovesIt)
{
    auto script = withProcedure();
    script.batch("ALTER PROCEDURE AltaCuenta @codigo int AS SELECT @codigo + 1 AS siguiente")
        .batch("EXEC AltaCuenta 41")
        .batch("SELECT CASE WHEN OBJECT_ID('AltaCuenta') IS NULL THEN 0 ELSE 1 END")
        .batch("DROP PROCEDURE AltaCuenta")
        .batch("SELECT CASE WHEN OBJECT_ID('AltaCuenta') IS NULL THEN 0 ELSE 1 END")
        .batch("EXEC AltaCuenta 1");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 9u) << run.diagnostic();
    EXPECT_EQ(run.step(4)["results"][0]["rows"], nlohmann::json::parse("[[42]]"));
    EXPECT_EQ(run.step(5)["results"][0]["rows"], nlohmann::json::parse("[[1]]"));
    EXPECT_TRUE(run.step(6)["ok"]);
    EXPECT_EQ(run.step(7)["results"][0]["rows"], nlohmann::json::parse("[[0]]"));
    EXPECT_EQ(run.step(8)["errors"][0]["number"], 2812);
    EXPECT_EQ(run.step(8)["errors"][0]["message"], "Could not find stored procedure 'AltaCuenta'.");
}

TEST_P(Procedures, AnErrorInsideNamesTheProcedureAndItsLine)
{
    auto script = tedious();
    script.batch("CREATE PROCEDURE Falla AS\nSELECT 1 AS antes\nSELECT * FROM NoHay\nSELECT 2 AS despues")
        .proc("Falla")
        .batch("SELECT 3 AS sigue");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 4u) << run.diagnostic();
    const auto& call = run.step(2);
    EXPECT_FALSE(call["ok"]);
    ASSERT_EQ(call["errors"].size(), 1u) << call.dump();
    EXPECT_EQ(call["errors"][0]["number"], 208);
    EXPECT_EQ(call["errors"][0]["procName"], "Falla");
    EXPECT_EQ(call["errors"][0]["lineNumber"], 3);
    EXPECT_EQ(call["results"][0]["rows"], nlohmann::json::parse("[[1]]"));
    EXPECT_TRUE(run.step(3)["ok"]);
}

// The body is compiled when the procedure is made and again when it is
// called: a column missing from a table that exists refuses the CREATE, and a
// column dropped since stops the call before its first statement ran.
TEST_P(Procedures, AColumnTheBodyCannotBindRefusesTheCreateAndTheCall)
{
    auto script = tedious();
    script.batch("CREATE TABLE Cuentas (Codigo int NOT NULL, Saldo int NULL)")
        .batch("CREATE PROCEDURE Mala AS\nINSERT INTO Cuentas (Codigo) VALUES (1)\nUPDATE Cuentas SET Sobra = 1")
        .batch("CREATE PROCEDURE Buena AS\nINSERT INTO Cuentas (Codigo) VALUES (2)\nUPDATE Cuentas SET Saldo = 5")
        .batch("CREATE PROCEDURE Diferida AS\nUPDATE Futura SET Nada = 1")
        .batch("ALTER TABLE Cuentas DROP COLUMN Saldo")
        .proc("Buena")
        .batch("SELECT COUNT(*) FROM Cuentas")
        .batch("EXEC Mala");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 9u) << run.diagnostic();
    const auto& create = run.step(2);
    ASSERT_FALSE(create["errors"].empty()) << create.dump();
    EXPECT_EQ(create["errors"][0]["number"], 207);
    EXPECT_EQ(create["errors"][0]["message"], "Invalid column name 'Sobra'.");
    for (size_t i : {3, 4, 5}) EXPECT_TRUE(run.step(i)["ok"]) << run.step(i).dump();
    const auto& call = run.step(6);
    ASSERT_FALSE(call["errors"].empty()) << call.dump();
    EXPECT_EQ(call["errors"][0]["number"], 207);
    EXPECT_EQ(call["errors"][0]["message"], "Invalid column name 'Saldo'.");
    EXPECT_EQ(call["errors"][0]["procName"], "Buena");
    EXPECT_EQ(call["errors"][0]["lineNumber"], 3);
    EXPECT_EQ(run.step(7)["results"][0]["rows"], nlohmann::json::parse("[[0]]"));
    EXPECT_EQ(run.step(8)["errors"][0]["number"], 2812);
}

TEST_P(Procedures, WrongCallsAreRefusedInEachReleasesWords)
{
    auto script = withProcedure();
    script.batch("EXEC AltaCuenta")
        .batch("EXEC AltaCuenta 1, 'x', NULL, 9")
        .batch("EXEC AltaCuenta @codigo = 1, @otro = 2")
        .batch("CREATE PROCEDURE AltaCuenta AS SELECT 1")
        .batch("DROP PROCEDURE NoHay")
        .batch("SELECT 1\nCREATE PROCEDURE Segunda AS SELECT 1")
        .batch("ALTER PROCEDURE NoHay AS SELECT 1")
        .batch("EXEC AltaCuenta 5, 'x', 3 OUTPUT")
        .batch("SELECT COUNT(*) FROM Cuentas");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 12u) << run.diagnostic();
    const bool old = on2000();
    struct Want {
        int number;
        std::string message;
    };
    const std::vector<Want> want = {
        {201, old ? "Procedure 'AltaCuenta' expects parameter '@codigo', which was not supplied."
                  : "Procedure or function 'AltaCuenta' expects parameter '@codigo', which was not supplied."},
        {8144, old ? "Procedure 'AltaCuenta' has too many arguments specified."
                   : "Procedure or function AltaCuenta has too many arguments specified."},
        {8145, "@otro is not a parameter for procedure AltaCuenta."},
        {2714, "There is already an object named 'AltaCuenta' in the database."},
        {3701, old ? "Cannot drop the procedure 'NoHay', because it does not exist in the system catalog."
                   : "Cannot drop the procedure 'NoHay', because it does not exist or you do not have permission."},
        {111, std::string(release().server) == "CENTRAL" ? "'CREATE/ALTER PROCEDURE' must be the first statement in a query batch."
                                                       : "'CREATE PROCEDURE' must be the first statement in a query batch."},
        {208, "Invalid object name 'NoHay'."},
        {179, "Cannot use the OUTPUT option when passing a constant to a stored procedure."},
    };
    for (size_t i = 0; i < want.size(); ++i) {
        const auto& step = run.step(i + 3);
        SCOPED_TRACE(i);
        EXPECT_FALSE(step["ok"]);
        ASSERT_FALSE(step["errors"].empty()) << step.dump();
        EXPECT_EQ(step["errors"][0]["number"], want[i].number);
        EXPECT_EQ(step["errors"][0]["message"], want[i].message);
    }
    EXPECT_EQ(run.step(11)["results"][0]["rows"], nlohmann::json::parse("[[0]]"));
}

// 8162 before the procedure runs, in a batch, over RPC and for sp_executesql's parameters.
TEST_P(Procedures, OutputAskedOfAnInputParameterIsRefused)
{
    auto script = tedious();
    script.batch("CREATE TABLE Cuentas (Codigo int NOT NULL)")
        .batch("CREATE PROCEDURE Apunta @codigo int AS INSERT Cuentas VALUES (@codigo)")
        .batch("DECLARE @c int SET @c = 1 EXEC Apunta @c OUTPUT")
        .proc("Apunta", {{"codigo", "Int", 2, true}})
        .batch("DECLARE @c int EXEC sp_executesql N'SET @v = 3', N'@v int', @v = @c OUTPUT")
        .batch("SELECT COUNT(*) FROM Cuentas");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 7u) << run.diagnostic();
    auto message = [&](const std::string& name) {
        return on2000() ? "Formal parameter '" + name + "' was defined as OUTPUT but the actual parameter not declared OUTPUT."
                        : "The formal parameter \"" + name +
                              "\" was not declared as an OUTPUT parameter, but the actual parameter passed in requested output.";
    };
    for (size_t i : {3, 4, 5}) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(run.step(i)["errors"].empty()) << run.step(i).dump();
        EXPECT_EQ(run.step(i)["errors"][0]["number"], 8162);
        EXPECT_EQ(run.step(i)["errors"][0]["message"], message(i == 5 ? "@v" : "@codigo"));
    }
    EXPECT_EQ(rowsOf(run.step(6)), nlohmann::json::parse("[[0]]"));
}

TEST_P(Procedures, ARolledBackCreateLeavesNoProcedure)
{
    auto script = tedious();
    script.batch("BEGIN TRAN")
        .batch("CREATE PROCEDURE Efimera AS SELECT 1")
        .batch("ROLLBACK")
        .batch("EXEC Efimera");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 5u) << run.diagnostic();
    EXPECT_TRUE(run.step(2)["ok"]) << run.step(2).dump();
    EXPECT_EQ(run.step(4)["errors"][0]["number"], 2812);
}

TEST_P(Procedures, LoopsRunWithBreakAndContinue)
{
    auto script = tedious();
    script.batch("CREATE PROCEDURE Suma @hasta int, @total int OUTPUT AS\n"
                 "DECLARE @i int SET @i = 0 SET @total = 0\n"
                 "WHILE 1 = 1 BEGIN\n"
                 "  SET @i = @i + 1\n"
                 "  IF @i > @hasta BREAK\n"
                 "  IF @i % 2 = 0 CONTINUE\n"
                 "  SET @total = @total + @i\n"
                 "END")
        .batch("DECLARE @t int EXEC Suma 7, @t OUTPUT SELECT @t AS impares");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 3u) << run.diagnostic();
    ASSERT_TRUE(run.step(2)["ok"]) << run.step(2).dump();
    EXPECT_EQ(run.step(2)["results"][0]["rows"], nlohmann::json::parse("[[16]]"));
}

TEST_P(Procedures, NestingStopsAtThirtyTwoLevels)
{
    auto script = tedious();
    script.batch("CREATE PROCEDURE Baja @n int AS IF @n > 0 BEGIN DECLARE @m int SET @m = @n - 1 EXEC Baja @m END "
                 "ELSE SELECT @@NESTLEVEL AS nivel")
        .batch("EXEC Baja 31")
        .batch("EXEC Baja 40");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 4u) << run.diagnostic();
    EXPECT_TRUE(run.step(2)["ok"]) << run.step(2).dump();
    EXPECT_EQ(run.step(2)["results"][0]["rows"], nlohmann::json::parse("[[32]]"));
    ASSERT_FALSE(run.step(3)["errors"].empty()) << run.step(3).dump();
    EXPECT_EQ(run.step(3)["errors"][0]["number"], 217);
    EXPECT_EQ(run.step(3)["errors"][0]["message"],
              "Maximum stored procedure, function, trigger, or view nesting level exceeded (limit 32).");
}

// FreeTDS's ODBC driver calls the procedure as an RPC ({call ...}) and reads
// its rows and row counts through the DONEINPROC tokens.
TEST_P(Procedures, TheOdbcDriverCallsItAndReadsItsResults)
{
    auto c = odbc();
    ASSERT_TRUE(c.connected()) << describe(c.diags());
    ASSERT_TRUE(c.exec("CREATE TABLE Cuentas (Codigo int NOT NULL, Nombre varchar(20) NULL)").ok);
    ASSERT_TRUE(c.exec("CREATE PROCEDURE Alta @codigo int, @nombre nvarchar(20) AS "
                       "INSERT INTO Cuentas (Codigo, Nombre) VALUES (@codigo, @nombre) "
                       "SELECT Codigo, Nombre FROM Cuentas ORDER BY Codigo")
                    .ok);
    auto r = c.callProcedure("Alta", {ProcParam::ofInt("", 5), ProcParam::ofText("", "cinco")});
    ASSERT_TRUE(r.ok) << describe(r.diags);
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][0], "5");
    EXPECT_EQ(r.rows[0][1], "cinco");
    auto journal = f.journal(release().server);
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back(), "EXEC Alta 5, N'cinco'");
}

INSTANTIATE_TEST_SUITE_P(Clients, Procedures, testing::ValuesIn(kAllReleases), releaseName);

} // namespace
