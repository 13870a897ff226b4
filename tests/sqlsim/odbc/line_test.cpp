// A slow line between the clients and a virtual server: each round trip waits
// the line's latency, set while the server runs or in its JSON config.

#include "support/sim_fixture.h"

#include "sim/simulator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace testsupport;
using namespace std::chrono;

namespace {

const std::string kShop = R"(
CREATE DATABASE Tienda
GO
USE Tienda
CREATE TABLE Articulos (Codigo int PRIMARY KEY, Nombre varchar(200))
INSERT INTO Articulos VALUES (1, 'uno')
INSERT INTO Articulos VALUES (2, 'dos')
)";

class SlowLine : public ::testing::Test {
protected:
    void SetUp() override { f.add(serverSetup("TPV07", kVersion2008, {kShop})); }
    sqlsim::VirtualServer& server() { return f.sim->server("TPV07"); }
    SimFixture f;
};

} // namespace

TEST_F(SlowLine, EveryRoundTripWaitsTheLatencySetWhileTheServerRuns)
{
    const auto latency = milliseconds(25);
    const int statements = 8;
    server().setLine(latency);

    auto start = steady_clock::now();
    auto c = f.connect("TPV07", "Tienda");
    ASSERT_TRUE(c.connected()) << describe(c.diags());
    // The prelogin and the login answers both waited.
    EXPECT_GE(server().delayedResponses(), 2u);

    uint64_t before = server().delayedResponses();
    for (int i = 0; i < statements; ++i) {
        auto r = c.exec("SELECT Nombre FROM Articulos WHERE Codigo = " + std::to_string(i % 2 + 1));
        ASSERT_TRUE(r.ok) << describe(r.diags);
        ASSERT_EQ(r.rows.size(), 1u);
        EXPECT_EQ(r.rows[0][0], i % 2 ? "dos" : "uno");
    }
    auto elapsed = steady_clock::now() - start;
    EXPECT_GE(server().delayedResponses() - before, uint64_t(statements));
    EXPECT_GE(elapsed, latency * (statements + 2));
    size_t selects = 0;
    for (const auto& e : server().journal().entries())
        if (e.kind == sqlsim::JournalEntry::Kind::Batch && e.ok) ++selects;
    EXPECT_EQ(selects, size_t(statements));

    // Switched off, the next answers no longer wait.
    server().setLine(microseconds(0));
    before = server().delayedResponses();
    ASSERT_TRUE(c.exec("SELECT 1").ok);
    EXPECT_EQ(server().delayedResponses(), before);
}

TEST_F(SlowLine, ACancelledStatementWaitsForItsAnswerAndItsAcknowledgement)
{
    auto c = f.connect("TPV07", "Tienda");
    ASSERT_TRUE(c.connected()) << describe(c.diags());
    server().addDelay("WAITFOR_LIKE", seconds(5));
    server().setLine(milliseconds(20));
    uint64_t before = server().delayedResponses();
    c.setQueryTimeout(1);
    auto r = c.exec("SELECT 'WAITFOR_LIKE'");
    EXPECT_FALSE(r.ok);
    bool timedOut = false;
    for (const auto& d : r.diags) timedOut = timedOut || d.sqlState == "HYT00";
    EXPECT_TRUE(timedOut) << describe(r.diags);
    // The cancelled request's answer and the attention's acknowledgement.
    EXPECT_GE(server().delayedResponses() - before, 2u);
    c.setQueryTimeout(0);
    auto after = c.exec("SELECT COUNT(*) FROM Articulos");
    ASSERT_TRUE(after.ok) << describe(after.diags);
    EXPECT_EQ(after.rows.at(0)[0], "2");
    bool cancelled = false;
    for (const auto& e : server().journal().entries())
        cancelled = cancelled || (e.text == "SELECT 'WAITFOR_LIKE'" && e.errorMessage == "cancelled by the client");
    EXPECT_TRUE(cancelled);
}

TEST_F(SlowLine, ABandwidthCapPacesABigResult)
{
    auto c = f.connect("TPV07", "Tienda");
    ASSERT_TRUE(c.connected()) << describe(c.diags());
    ASSERT_TRUE(c.exec("INSERT INTO Articulos SELECT Codigo + 10, Nombre FROM Articulos").ok);
    ASSERT_TRUE(c.exec("INSERT INTO Articulos SELECT Codigo + 20, Nombre FROM Articulos").ok);
    const uint64_t rate = 100000;
    server().setLine(microseconds(0), rate);
    // 256 rows of some 300 bytes: about 77 kB, most of a second at 100 kB/s.
    const std::string query = "SELECT a.Codigo, b.Codigo, REPLICATE('y', 300) FROM Articulos a, Articulos b, "
                              "Articulos c, Articulos d WHERE a.Codigo < 13 AND b.Codigo < 13 AND d.Codigo < 3";
    auto start = steady_clock::now();
    auto r = c.exec(query);
    auto elapsed = steady_clock::now() - start;
    ASSERT_TRUE(r.ok) << describe(r.diags);
    size_t bytes = 0;
    for (const auto& row : r.rows) bytes += row.at(2)->size();
    ASSERT_GE(bytes, 60000u);
    EXPECT_GE(elapsed, milliseconds(bytes * 1000 / rate));
}

TEST(SlowLineConfig, LatencyAndBandwidthComeFromTheServersJsonEntry)
{
    auto dir = std::filesystem::temp_directory_path() / ("sqlsim_line_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto path = dir / "line.json";
    std::ofstream(path) << R"({"servers": [
        {"name": "LENTO", "latencyMs": 15, "bytesPerSecond": 1000000,
         "logins": [{"user": "sa", "password": "Sim.Test.Pw1"}]},
        {"name": "RAPIDO", "logins": [{"user": "sa", "password": "Sim.Test.Pw1"}]}]})";
    auto sim = sqlsim::Simulator::fromConfigFile(path.string());
    std::filesystem::remove_all(dir);
    EXPECT_EQ(sim->server("LENTO").line().latency, milliseconds(15));
    EXPECT_EQ(sim->server("LENTO").line().bytesPerSecond, 1000000u);
    EXPECT_EQ(sim->server("RAPIDO").line().latency, microseconds(0));

    auto start = steady_clock::now();
    auto c = OdbcConnection::open("127.0.0.1", sim->port("LENTO"), "sa", kSaPassword, "master");
    ASSERT_TRUE(c.connected()) << describe(c.diags());
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(c.exec("SELECT @@SERVERNAME").ok);
    EXPECT_GE(steady_clock::now() - start, milliseconds(15 * 6));
    EXPECT_GE(sim->server("LENTO").delayedResponses(), 6u);

    auto quick = OdbcConnection::open("127.0.0.1", sim->port("RAPIDO"), "sa", kSaPassword, "master");
    ASSERT_TRUE(quick.connected()) << describe(quick.diags());
    ASSERT_TRUE(quick.exec("SELECT 1").ok);
    EXPECT_EQ(sim->server("RAPIDO").delayedResponses(), 0u);
}

TEST_F(SlowLine, ALoginsOwnLineSlowsOnlyItsConnections)
{
    const auto latency = milliseconds(20);
    const int statements = 5;
    server().setLine(latency, 0, "vexa");
    auto quick = f.connect("TPV07", "Tienda");
    ASSERT_TRUE(quick.connected()) << describe(quick.diags());
    for (int i = 0; i < statements; ++i) ASSERT_TRUE(quick.exec("SELECT COUNT(*) FROM Articulos").ok);
    EXPECT_EQ(server().delayedResponses(), 0u);

    auto start = steady_clock::now();
    auto slow = f.connect("TPV07", "Tienda", "vexa");
    ASSERT_TRUE(slow.connected()) << describe(slow.diags());
    for (int i = 0; i < statements; ++i) ASSERT_TRUE(slow.exec("SELECT COUNT(*) FROM Articulos").ok);
    EXPECT_GE(steady_clock::now() - start, latency * (statements + 1));
    // Its login answer and each statement's; the prelogin came before the login was known.
    EXPECT_GE(server().delayedResponses(), uint64_t(statements + 1));

    uint64_t before = server().delayedResponses();
    ASSERT_TRUE(quick.exec("SELECT 1").ok);
    EXPECT_EQ(server().delayedResponses(), before);
}
