// jTDS (JDBC) and the Go driver against each release: connecting, a query, a
// procedure call with OUTPUT and return status, a prepared statement, a
// transaction with a savepoint, parameters over RPC and a refused column.

#include "clients_fixture.h"
#include "support/driver_programs.h"

using namespace clienttest;
using namespace testsupport;

namespace {

const char* kCajas = R"(
CREATE TABLE Cajas (Id int NOT NULL PRIMARY KEY, Nombre varchar(20) NOT NULL)
INSERT Cajas VALUES (1, 'uno')
INSERT Cajas VALUES (2, 'dos')
INSERT Cajas VALUES (3, 'tres')
GO
CREATE PROCEDURE SumarCaja @Id int, @Total int OUTPUT AS
SELECT @Total = SUM(Id) FROM Cajas WHERE Id <= @Id
RETURN 7
)";

class Drivers : public EachRelease {
protected:
    void SetUp() override
    {
        EachRelease::SetUp();
        f.sim->server(release().server).runScript(kCajas, "sa", "Tienda");
    }

    bool sentContaining(const std::string& text)
    {
        for (const auto& s : f.journal(release().server))
            if (s.find(text) != std::string::npos) return true;
        return false;
    }

    std::vector<Row> rows(const std::string& sql)
    {
        auto c = odbc();
        return c.exec(sql).rows;
    }
};

TEST_P(Drivers, JtdsRunsQueriesProceduresPreparedStatementsAndSavepoints)
{
    if (auto missing = missingPackage(Driver::Jtds); !missing.empty()) GTEST_SKIP() << missing << " is not installed";
    DriverRun run = runDriver(Driver::Jtds, port(), "Tienda");
    ASSERT_EQ(run.exitCode, 0) << run.diagnostic();
    ASSERT_FALSE(run.lines.empty()) << run.diagnostic();
    EXPECT_EQ(run.lines.back(), "done") << run.diagnostic();
    EXPECT_EQ(run.line("connect").rfind("error", 0), std::string::npos) << run.diagnostic();
    EXPECT_EQ(run.line("query"), "1,uno|2,dos|3,tres") << run.diagnostic();
    EXPECT_EQ(run.line("call"), "status=7 total=3") << run.diagnostic();
    EXPECT_EQ(run.line("prepared"), "2,dos|3,tres / 3,tres") << run.diagnostic();
    EXPECT_EQ(run.line("metadata"), "2 Id:int Nombre:varchar") << run.diagnostic();
    EXPECT_EQ(run.line("savepoint"), "10,guardada") << run.diagnostic();
    EXPECT_EQ(run.line("missing"), "error missing 207 Invalid column name 'Nada'.") << run.diagnostic();

    // What the driver asked for, and what the server ends with.
    EXPECT_TRUE(sentContaining("EXEC sp_prepare NULL OUTPUT, N'@P0 int'"));  // and reads the columns it describes
    EXPECT_TRUE(sentContaining("SET IMPLICIT_TRANSACTIONS ON"));
    EXPECT_TRUE(sentContaining("SAVE TRAN"));
    EXPECT_TRUE(sentContaining("ROLLBACK TRAN"));
    EXPECT_EQ(rows("SELECT Id, Nombre FROM Cajas WHERE Id >= 10"), (std::vector<Row>{{"10", "guardada"}}));
}

// The Go driver speaks TDS 7.2 and later only: SQL Server 2005 on.
class GoDriver : public Drivers {};

TEST_P(GoDriver, QueriesAndSendsParametersOverRpc)
{
    if (auto missing = missingPackage(Driver::GoMssql); !missing.empty()) GTEST_SKIP() << missing << " is not installed";
    DriverRun run = runDriver(Driver::GoMssql, port(), "Tienda");
    ASSERT_EQ(run.exitCode, 0) << run.diagnostic();
    ASSERT_FALSE(run.lines.empty()) << run.diagnostic();
    EXPECT_EQ(run.lines.back(), "done") << run.diagnostic();
    const std::string server = release().server;
    EXPECT_EQ(run.line("connect"), server == "TPV05" ? "9.00.5000.00" : server == "TPV08" ? "10.50.4000.0" : "15.0.2000.5")
        << run.diagnostic();
    EXPECT_EQ(run.line("query"), "1,uno|2,dos|3,tres") << run.diagnostic();
    EXPECT_EQ(run.line("params"), "2,dos|3,tres") << run.diagnostic();
    EXPECT_EQ(run.line("update"), "1") << run.diagnostic();
    EXPECT_NE(run.line("missing").find("Invalid column name 'Nada'."), std::string::npos) << run.diagnostic();

    EXPECT_TRUE(sentContaining("@p1"));
    EXPECT_EQ(rows("SELECT Nombre FROM Cajas WHERE Id = 1"), (std::vector<Row>{{"cambiada"}}));
}

INSTANTIATE_TEST_SUITE_P(Clients, Drivers, testing::ValuesIn(kAllReleases), releaseName);
INSTANTIATE_TEST_SUITE_P(Clients, GoDriver, testing::ValuesIn(kAllReleases + 1, std::end(kAllReleases)), releaseName);

} // namespace
