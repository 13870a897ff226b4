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
