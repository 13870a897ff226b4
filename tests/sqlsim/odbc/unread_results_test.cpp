// A client that stops reading a big result holds up its own session only:
// the server never waits on a socket while other sessions need the engine.

#include "support/sim_fixture.h"
#include "support/unread_result.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

const std::string kShop = R"(
CREATE DATABASE Tienda
GO
USE Tienda
CREATE TABLE Digitos (N int PRIMARY KEY)
INSERT INTO Digitos VALUES (0) INSERT INTO Digitos VALUES (1) INSERT INTO Digitos VALUES (2)
INSERT INTO Digitos VALUES (3) INSERT INTO Digitos VALUES (4) INSERT INTO Digitos VALUES (5)
INSERT INTO Digitos VALUES (6) INSERT INTO Digitos VALUES (7) INSERT INTO Digitos VALUES (8)
INSERT INTO Digitos VALUES (9)
CREATE TABLE Ventas (Id int PRIMARY KEY, Importe money)
)";

} // namespace

TEST(UnreadResults, AClientThatStopsReadingABigResultDoesNotStopOtherSessions)
{
    SimFixture f;
    f.add(serverSetup("CENTRAL", kVersion2019, {kShop}));
    // 100,000 rows of some 400 bytes: far more than the socket buffers hold.
    const std::string big = "SELECT a.N, b.N, c.N, d.N, e.N, REPLICATE('x', 400) FROM Digitos a, Digitos b, Digitos c, "
                            "Digitos d, Digitos e";
    UnreadResult stuck(f.sim->port("CENTRAL"), "sa", kSaPassword, "Tienda");
    ASSERT_TRUE(stuck.connected());
    ASSERT_TRUE(stuck.start(big));

    auto other = f.connect("CENTRAL", "Tienda");
    ASSERT_TRUE(other.connected()) << describe(other.diags());
    // Were the engine still held, these would run into the time-out.
    other.setQueryTimeout(30);
    auto write = other.exec("INSERT INTO Ventas VALUES (1, 12.5)");
    ASSERT_TRUE(write.ok) << describe(write.diags);
    auto read = other.exec("SELECT COUNT(*), SUM(Importe) FROM Ventas, Digitos");
    ASSERT_TRUE(read.ok) << describe(read.diags);
    ASSERT_EQ(read.rows.size(), 1u);
    EXPECT_EQ(read.rows[0][0], "10");
    EXPECT_EQ(read.rows[0][1], "125.0000");

    bool bigArrived = false, readDone = false;
    for (const auto& e : f.sim->server("CENTRAL").journal().entries()) {
        bigArrived = bigArrived || e.text == big;
        if (e.text == "SELECT COUNT(*), SUM(Importe) FROM Ventas, Digitos") readDone = e.ok && e.rowCount == 1;
    }
    EXPECT_TRUE(bigArrived);
    EXPECT_TRUE(readDone);
}

// A plain read of one table goes out as it is read: a client that stops
// reading it holds up neither the readers nor the writers of that table, and
// a client that reads gets every row in order, SET ROWCOUNT obeyed.
TEST(UnreadResults, AStoppedReadOfATableHoldsUpNoOneAndAReadOneArrivesWhole)
{
    SimFixture f;
    f.add(serverSetup("CENTRAL", kVersion2019,
                      {kShop + "CREATE TABLE Grande (N int NOT NULL, Texto varchar(400) NOT NULL)\n"
                               "INSERT INTO Grande SELECT a.N * 10000 + b.N * 1000 + c.N * 100 + d.N * 10 + e.N, "
                               "REPLICATE('x', 400) FROM Digitos a, Digitos b, Digitos c, Digitos d, Digitos e\n"}));
    UnreadResult stuck(f.sim->port("CENTRAL"), "sa", kSaPassword, "Tienda");
    ASSERT_TRUE(stuck.connected());
    ASSERT_TRUE(stuck.start("SELECT N, Texto FROM Grande"));

    auto other = f.connect("CENTRAL", "Tienda");
    ASSERT_TRUE(other.connected()) << describe(other.diags());
    other.setQueryTimeout(30);
    auto write = other.exec("DELETE FROM Grande WHERE N >= 50000");
    ASSERT_TRUE(write.ok) << describe(write.diags);
    EXPECT_EQ(write.rowCount, 50000);

    auto all = other.exec("SELECT N, Texto FROM Grande WHERE N % 2 = 0");
    ASSERT_TRUE(all.ok) << describe(all.diags);
    ASSERT_EQ(all.rows.size(), 25000u);
    for (size_t i = 0; i < all.rows.size(); ++i) ASSERT_EQ(all.rows[i][0], std::to_string(2 * i)) << i;
    EXPECT_EQ(all.rows.back()[1], std::string(400, 'x'));
    EXPECT_EQ(all.rowCount, 25000);

    auto few = other.exec("SET ROWCOUNT 3 SELECT N FROM Grande SET ROWCOUNT 0");
    ASSERT_TRUE(few.ok) << describe(few.diags);
    EXPECT_EQ(few.rows, (std::vector<Row>{{"0"}, {"1"}, {"2"}}));
}
