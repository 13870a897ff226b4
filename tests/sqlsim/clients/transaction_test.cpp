// Transactions and cancels as tedious and python-tds see them: the
// transaction manager requests of TDS 7.2+ (named or not), the descriptor
// ENVCHANGEs, and a cancelled statement that leaves nothing behind.

#include "clients_fixture.h"

using namespace clienttest;
using namespace testsupport;

namespace {

class ClientTransactions : public BothReleases {
protected:
    bool on2000() const { return std::string(release().server) == "TPV00"; }

    static nlohmann::json countOf(const nlohmann::json& step) { return step["results"][0]["rows"][0][0]; }

    static std::vector<std::string> envchangeTypes(const nlohmann::json& step)
    {
        std::vector<std::string> out;
        for (const auto& e : step["envchanges"]) out.push_back(e["type"]);
        return out;
    }
};

// tedious's beginTransaction, commitTransaction and rollbackTransaction: on
// 7.2+ transaction manager requests answered with the descriptor ENVCHANGEs;
// on 7.1 (SQL Server 2000) plain T-SQL, with no ENVCHANGE.
TEST_P(ClientTransactions, BeginCommitAndRollbackThroughTheClientsOwnCalls)
{
    auto script = tedious();
    script.batch("CREATE TABLE Ventas (Id int NOT NULL)")
        .begin("Carga")
        .exec("INSERT INTO Ventas VALUES (@id)", {{"id", "Int", 1}})
        .batch("SELECT @@TRANCOUNT")
        .rollback("Carga")
        .begin()
        .batch("INSERT INTO Ventas VALUES (2)")
        .commit()
        .batch("SELECT COUNT(*), @@TRANCOUNT FROM Ventas")
        .batch("SELECT Id FROM Ventas");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 11u) << run.diagnostic();
    for (size_t i = 1; i < 11; ++i) EXPECT_TRUE(run.step(i)["ok"]) << i << ": " << run.step(i).dump();

    EXPECT_EQ(countOf(run.step(4)), 1);
    EXPECT_EQ(run.step(9)["results"][0]["rows"][0], nlohmann::json::parse("[1, 0]"));
    EXPECT_EQ(run.step(10)["results"][0]["rows"], nlohmann::json::parse("[[2]]"));

    if (on2000()) {
        for (size_t i : {2u, 5u, 6u, 8u}) EXPECT_TRUE(run.step(i)["envchanges"].empty()) << run.step(i).dump();
        return;
    }
    EXPECT_EQ(envchangeTypes(run.step(2)), std::vector<std::string>{"BEGIN_TXN"});
    EXPECT_EQ(envchangeTypes(run.step(5)), std::vector<std::string>{"ROLLBACK_TXN"});
    EXPECT_EQ(envchangeTypes(run.step(8)), std::vector<std::string>{"COMMIT_TXN"});
    // The descriptor the begin gave is the one the rollback hands back.
    EXPECT_EQ(run.step(2)["envchanges"][0]["newValue"], run.step(5)["envchanges"][0]["oldValue"]);
    EXPECT_NE(run.step(2)["envchanges"][0]["newValue"], run.step(6)["envchanges"][0]["newValue"]);
}

// A cancel inside a transaction takes the cancelled statement back and leaves
// the transaction open with what came before it.
TEST_P(ClientTransactions, ACancelledStatementInsideATransactionGoesAloneWithoutXactAbort)
{
    auto script = tedious();
    script.batch("CREATE TABLE Ventas (Id int NOT NULL)")
        .batch("BEGIN TRAN INSERT INTO Ventas VALUES (1)")
        .cancel("INSERT INTO Ventas VALUES (2) WAITFOR DELAY '00:00:20'", 200)
        .batch("SELECT COUNT(*), @@TRANCOUNT FROM Ventas")
        .batch("ROLLBACK SELECT COUNT(*) FROM Ventas")
        .batch("SET XACT_ABORT ON BEGIN TRAN INSERT INTO Ventas VALUES (3)")
        .cancel("WAITFOR DELAY '00:00:20'", 200)
        .batch("SELECT COUNT(*), @@TRANCOUNT FROM Ventas");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 9u) << run.diagnostic();
    EXPECT_EQ(run.step(3)["code"], "ECANCEL") << run.step(3).dump();
    // The INSERT before the WAITFOR is a statement of its own: it stays in the transaction.
    EXPECT_EQ(run.step(4)["results"][0]["rows"][0], nlohmann::json::parse("[2, 1]"));
    EXPECT_EQ(countOf(run.step(5)), 0);
    EXPECT_EQ(run.step(7)["code"], "ECANCEL") << run.step(7).dump();
    // Under XACT_ABORT the attention takes the whole transaction.
    EXPECT_EQ(run.step(8)["results"][0]["rows"][0], nlohmann::json::parse("[0, 0]"));
}

// python-tds cancels after its own time-out; the statement it cancelled
// leaves no row.
TEST_P(ClientTransactions, PythonTdsTimeOutLeavesNoRowOfTheCancelledStatement)
{
    ASSERT_TRUE(odbc().exec("CREATE TABLE Digitos (N int NOT NULL) CREATE TABLE Copia (N int NOT NULL)").ok);
    auto c = odbc();
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(c.exec("INSERT INTO Digitos VALUES (" + std::to_string(i) + ")").ok);

    ClientScript py(port(), Client::Pytds);
    nlohmann::json connect = {{"op", "connect"},    {"user", "sa"},     {"password", kSaPassword},
                              {"database", "Tienda"}, {"tdsVersion", release().tedious}, {"timeout", 1}};
    py.step(connect)
        .batch("INSERT INTO Copia SELECT a.N + 10*b.N + 100*c.N + 1000*d.N + 10000*e.N + 100000*g.N "
               "FROM Digitos a, Digitos b, Digitos c, Digitos d, Digitos e, Digitos g "
               "WHERE a.N + b.N + c.N + d.N + e.N + g.N >= 0 AND 'copia' LIKE '%pia'");
    ClientRun run = py.run();
    ASSERT_GE(run.steps().size(), 2u) << run.diagnostic();
    EXPECT_FALSE(run.step(1)["ok"]) << run.step(1).dump();
    auto left = c.exec("SELECT COUNT(*) FROM Copia");
    ASSERT_TRUE(left.ok) << describe(left.diags);
    EXPECT_EQ(left.rows[0][0], "0");
}

// sp_executesql runs its statements as a batch does, and says when it ends
// with another transaction count than it began with.
TEST_P(ClientTransactions, ExecuteSqlGoesOnAfterAStatementErrorAndCountsTransactions)
{
    auto script = tedious();
    script.batch("CREATE TABLE Ventas (Id int NOT NULL)")
        .exec("INSERT INTO Ventas VALUES (@id)\nINSERT INTO Ventas VALUES (NULL)\nINSERT INTO Ventas VALUES (@id + 1)",
              {{"id", "Int", 1}})
        .exec("BEGIN TRAN INSERT INTO Ventas VALUES (@id)", {{"id", "Int", 3}})
        .batch("SELECT COUNT(*), @@TRANCOUNT FROM Ventas")
        .batch("ROLLBACK SELECT COUNT(*) FROM Ventas");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 6u) << run.diagnostic();
    const auto& nulls = run.step(2)["errors"];
    ASSERT_EQ(nulls.size(), 1u) << run.step(2).dump();
    EXPECT_EQ(nulls[0]["number"], 515);
    EXPECT_EQ(nulls[0]["lineNumber"], 2);

    const auto& count = run.step(3)["errors"];
    ASSERT_EQ(count.size(), 1u) << run.step(3).dump();
    EXPECT_EQ(count[0]["number"], 266);
    EXPECT_EQ(count[0]["message"], on2000() ? "Transaction count after EXECUTE indicates that a COMMIT or ROLLBACK "
                                              "TRANSACTION statement is missing. Previous count = 0, current count = 1."
                                            : "Transaction count after EXECUTE indicates a mismatching number of BEGIN "
                                              "and COMMIT statements. Previous count = 0, current count = 1.");
    // The statement after the failed one ran; the transaction stays open.
    EXPECT_EQ(run.step(4)["results"][0]["rows"][0], nlohmann::json::parse("[3, 1]"));
    EXPECT_EQ(countOf(run.step(5)), 2);
}

INSTANTIATE_TEST_SUITE_P(Clients, ClientTransactions, testing::ValuesIn(kReleases), releaseName);

} // namespace
