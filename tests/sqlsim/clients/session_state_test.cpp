// Per-session state a client leans on: SET ROWCOUNT stopping SELECT, INSERT,
// UPDATE and DELETE after n rows, and SCOPE_IDENTITY() telling the identity
// its own batch, procedure or sp_executesql gave, where @@IDENTITY tells the
// last one of the session.

#include "clients_fixture.h"

using namespace clienttest;
using namespace testsupport;

namespace {

class SessionState : public EachRelease {
};

TEST_P(SessionState, RowcountStopsEachKindOfStatement)
{
    auto script = tedious();
    script.batch("CREATE TABLE Filas (n int NOT NULL) CREATE TABLE Copia (n int NOT NULL) "
                 "INSERT INTO Filas SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL SELECT 5")
        .batch("SET ROWCOUNT 2")
        .batch("SELECT n FROM Filas ORDER BY n")
        .batch("INSERT INTO Copia SELECT n FROM Filas")
        .batch("UPDATE Filas SET n = n + 10 WHERE n > 2")
        .batch("DELETE FROM Filas WHERE n < 10")
        .batch("SET ROWCOUNT 0 SELECT n FROM Filas ORDER BY n SELECT COUNT(*) FROM Copia");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 8u) << run.diagnostic();
    for (size_t i = 1; i < 8; ++i) ASSERT_TRUE(run.step(i)["ok"]) << i << ": " << run.step(i).dump();
    EXPECT_EQ(rowsOf(run.step(3)), nlohmann::json::parse("[[1], [2]]"));
    EXPECT_EQ(run.step(4)["rowCounts"], nlohmann::json::parse("[2]"));
    EXPECT_EQ(run.step(5)["rowCounts"], nlohmann::json::parse("[2]"));
    EXPECT_EQ(run.step(6)["rowCounts"], nlohmann::json::parse("[2]"));
    EXPECT_EQ(rowsOf(run.step(7), 0), nlohmann::json::parse("[[5], [13], [14]]"));
    EXPECT_EQ(rowsOf(run.step(7), 1), nlohmann::json::parse("[[2]]"));
}

TEST_P(SessionState, ScopeIdentityStaysWithinItsScope)
{
    auto script = tedious();
    script.batch("CREATE TABLE Ventas (Id int IDENTITY(1, 1) NOT NULL, n int NULL) "
                 "CREATE TABLE Registro (Id int IDENTITY(100, 1) NOT NULL, n int NULL)")
        .batch("CREATE PROCEDURE Anota AS INSERT INTO Registro (n) VALUES (0)")
        .batch("INSERT INTO Ventas (n) VALUES (1) EXEC Anota SELECT SCOPE_IDENTITY() AS s, @@IDENTITY AS i")
        .batch("SELECT SCOPE_IDENTITY() AS s, @@IDENTITY AS i")
        .exec("INSERT INTO Ventas (n) VALUES (@n) SELECT SCOPE_IDENTITY() AS s", {{"n", "Int", 2}})
        .batch("EXEC sp_executesql N'INSERT INTO Registro (n) VALUES (1)' SELECT SCOPE_IDENTITY() AS s, @@IDENTITY AS i");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 7u) << run.diagnostic();
    for (size_t i = 1; i < 7; ++i) ASSERT_TRUE(run.step(i)["ok"]) << i << ": " << run.step(i).dump();
    EXPECT_EQ(rowsOf(run.step(3)), nlohmann::json::parse("[[1, 100]]"));
    EXPECT_EQ(rowsOf(run.step(4)), nlohmann::json::parse("[[null, 100]]"));
    EXPECT_EQ(rowsOf(run.step(5)), nlohmann::json::parse("[[2]]"));
    EXPECT_EQ(rowsOf(run.step(6)), nlohmann::json::parse("[[null, 101]]"));
}

INSTANTIATE_TEST_SUITE_P(Clients, SessionState, testing::ValuesIn(kAllReleases), releaseName);

} // namespace
