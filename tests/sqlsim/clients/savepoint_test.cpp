// Savepoints and implicit transactions: SAVE TRANSACTION and ROLLBACK
// TRANSACTION to a savepoint in T-SQL and through tedious's saveTransaction
// and named rollbackTransaction (transaction manager requests from TDS 7.2
// on), and SET IMPLICIT_TRANSACTIONS ON, as some drivers turn autocommit off.

#include "clients_fixture.h"

using namespace clienttest;
using namespace testsupport;

namespace {

class Savepoints : public EachRelease {
};

TEST_P(Savepoints, RollingBackToASavepointKeepsWhatCameBefore)
{
    auto script = tedious();
    script.batch("CREATE TABLE Pasos (n int NOT NULL)")
        .batch("BEGIN TRAN INSERT INTO Pasos VALUES (1) SAVE TRAN Medio INSERT INTO Pasos VALUES (2) "
               "ROLLBACK TRAN Medio SELECT @@TRANCOUNT AS t, COUNT(*) AS c FROM Pasos "
               "INSERT INTO Pasos VALUES (3) ROLLBACK TRANSACTION Medio COMMIT SELECT n FROM Pasos")
        .batch("SAVE TRANSACTION Sola")
        .batch("BEGIN TRAN ROLLBACK TRAN NoHay SELECT @@TRANCOUNT ROLLBACK");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 5u) << run.diagnostic();
    ASSERT_TRUE(run.step(2)["ok"]) << run.step(2).dump();
    EXPECT_EQ(rowsOf(run.step(2), 0), nlohmann::json::parse("[[1, 1]]"));
    EXPECT_EQ(rowsOf(run.step(2), 1), nlohmann::json::parse("[[1]]"));
    EXPECT_EQ(run.step(3)["errors"][0]["number"], 628);
    EXPECT_EQ(run.step(3)["errors"][0]["message"], "Cannot issue SAVE TRANSACTION when there is no active transaction.");
    EXPECT_EQ(run.step(4)["errors"][0]["number"], 6401);
    EXPECT_EQ(run.step(4)["errors"][0]["message"], "Cannot roll back NoHay. No transaction or savepoint of that name was found.");
    EXPECT_EQ(rowsOf(run.step(4)), nlohmann::json::parse("[[1]]"));
}

TEST_P(Savepoints, TheClientsSavepointCallsGoBackToTheSavepoint)
{
    auto script = tedious();
    script.batch("CREATE TABLE Pasos (n int NOT NULL)")
        .begin("Todo")
        .batch("INSERT INTO Pasos VALUES (1)")
        .step({{"op", "save"}, {"name", "Medio"}})
        .batch("INSERT INTO Pasos VALUES (2)")
        .rollback("Medio")
        .batch("SELECT @@TRANCOUNT, COUNT(*) FROM Pasos")
        .commit()
        .batch("SELECT n FROM Pasos");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 10u) << run.diagnostic();
    for (size_t i = 1; i < 10; ++i) ASSERT_TRUE(run.step(i)["ok"]) << i << ": " << run.step(i).dump();
    EXPECT_EQ(rowsOf(run.step(7)), nlohmann::json::parse("[[1, 1]]"));
    EXPECT_EQ(rowsOf(run.step(9)), nlohmann::json::parse("[[1]]"));
}

TEST_P(Savepoints, ImplicitTransactionsOpenOnTheFirstStatementThatTouchesATable)
{
    auto script = tedious();
    script.batch("CREATE TABLE Pasos (n int NOT NULL)")
        .batch("SET IMPLICIT_TRANSACTIONS ON")
        .batch("SELECT @@TRANCOUNT AS antes")
        .batch("INSERT INTO Pasos VALUES (1)")
        .batch("SELECT @@TRANCOUNT AS despues")
        .batch("BEGIN TRAN SELECT @@TRANCOUNT AS anidada COMMIT")
        .batch("ROLLBACK")
        .batch("SET IMPLICIT_TRANSACTIONS OFF SELECT COUNT(*), @@TRANCOUNT FROM Pasos");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 9u) << run.diagnostic();
    for (size_t i = 1; i < 9; ++i) ASSERT_TRUE(run.step(i)["ok"]) << i << ": " << run.step(i).dump();
    EXPECT_EQ(rowsOf(run.step(3)), nlohmann::json::parse("[[0]]"));
    EXPECT_EQ(rowsOf(run.step(5)), nlohmann::json::parse("[[1]]"));
    EXPECT_EQ(rowsOf(run.step(6)), nlohmann::json::parse("[[2]]"));
    EXPECT_EQ(rowsOf(run.step(8)), nlohmann::json::parse("[[0, 0]]"));
    // From TDS 7.2 on the client is told the transaction the INSERT opened.
    if (!on2000()) {
        ASSERT_EQ(run.step(4)["envchanges"].size(), 1u) << run.step(4).dump();
        EXPECT_EQ(run.step(4)["envchanges"][0]["type"], "BEGIN_TXN");
    }
}

INSTANTIATE_TEST_SUITE_P(Clients, Savepoints, testing::ValuesIn(kAllReleases), releaseName);

} // namespace
