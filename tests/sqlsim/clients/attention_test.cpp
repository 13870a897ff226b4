// A cancel through tedious, python-tds and FreeTDS: the server acknowledges the
// attention in a message of its own after the cancelled request's response, so
// tedious sees the cancel complete, and the connection serves the next request.

#include "clients_fixture.h"

using namespace clienttest;
using namespace testsupport;

namespace {

class Cancel : public BothReleases {};

TEST_P(Cancel, TediousSeesTheCancelCompleteAndTheConnectionGoesOn)
{
    auto script = tedious();
    script.batch("CREATE TABLE Ventas (Id int NOT NULL)")
        .cancel("WAITFOR DELAY '00:00:20'", 200)
        .batch("INSERT INTO Ventas VALUES (1) SELECT COUNT(*) FROM Ventas")
        .cancel("INSERT INTO Ventas VALUES (2) WAITFOR DELAY '00:00:20' INSERT INTO Ventas VALUES (3)", 200)
        .batch("SELECT Id FROM Ventas ORDER BY Id");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 6u) << run.diagnostic();

    for (size_t i : {2u, 4u}) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(run.step(i)["ok"]);
        EXPECT_EQ(run.step(i)["code"], "ECANCEL") << run.step(i).dump();
    }
    ASSERT_TRUE(run.step(3)["ok"]) << run.step(3).dump();
    EXPECT_EQ(run.step(3)["results"][0]["rows"][0][0], 1);
    // What ran before the cancel stays; what came after it never ran.
    ASSERT_TRUE(run.step(5)["ok"]) << run.step(5).dump();
    EXPECT_EQ(run.step(5)["results"][0]["rows"], nlohmann::json::parse("[[1], [2]]"));
}

TEST_P(Cancel, FreeTdsQueryTimeoutCancelsAndTheConnectionGoesOn)
{
    auto c = odbc();
    ASSERT_TRUE(c.connected()) << describe(c.diags());
    ASSERT_TRUE(c.exec("CREATE TABLE Ventas (Id int NOT NULL)").ok);
    c.setQueryTimeout(1);
    auto slow = c.exec("INSERT INTO Ventas VALUES (1) WAITFOR DELAY '00:00:20' INSERT INTO Ventas VALUES (2)");
    EXPECT_FALSE(slow.ok);
    bool timeout = false;
    for (const auto& d : slow.diags) timeout = timeout || d.sqlState == "HYT00";
    EXPECT_TRUE(timeout) << describe(slow.diags);
    c.setQueryTimeout(0);
    auto next = c.exec("SELECT Id FROM Ventas");
    ASSERT_TRUE(next.ok) << describe(next.diags);
    ASSERT_EQ(next.rows.size(), 1u);
    EXPECT_EQ(next.rows[0][0], "1");
}

// python-tds cancels a request that outlives its time-out and reads on to the
// acknowledgement before it sends the next one.
TEST_P(Cancel, PythonTdsTimeoutCancelsAndTheConnectionGoesOn)
{
    ClientScript script(port(), Client::Pytds);
    script
        .step({{"op", "connect"}, {"user", "sa"}, {"password", kSaPassword}, {"database", "Tienda"},
               {"tdsVersion", release().tedious}, {"timeout", 1}})
        .batch("CREATE TABLE Ventas (Id int NOT NULL)")
        .batch("INSERT INTO Ventas VALUES (1) WAITFOR DELAY '00:00:20' INSERT INTO Ventas VALUES (2)")
        .batch("SELECT Id FROM Ventas");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 4u) << run.diagnostic();
    EXPECT_FALSE(run.step(2)["ok"]);
    EXPECT_EQ(run.step(2)["code"], "TimeoutError") << run.step(2).dump();
    ASSERT_TRUE(run.step(3)["ok"]) << run.step(3).dump();
    EXPECT_EQ(run.step(3)["results"][0]["rows"], nlohmann::json::parse("[[1]]"));
}

INSTANTIATE_TEST_SUITE_P(Clients, Cancel, testing::ValuesIn(kReleases), releaseName);

} // namespace
