// The clock a virtual server's date functions read: fixed, moved or the
// machine's, set while the server runs or in its JSON config.

#include "support/sim_fixture.h"

#include "sim/simulator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace testsupport;
using namespace std::chrono;

namespace {

// The local zone's offset from UTC, in minutes, at a moment.
long minutesEastOfUtc(system_clock::time_point moment)
{
    std::time_t t = system_clock::to_time_t(moment);
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_gmtoff / 60;
}

const char* kEveryClockFunction =
    "SELECT CONVERT(varchar(23), GETDATE(), 121), CONVERT(varchar(23), CURRENT_TIMESTAMP, 121), "
    "CONVERT(varchar(23), SYSDATETIME(), 121), DATEDIFF(minute, GETUTCDATE(), GETDATE())";

class ServerClock : public ::testing::Test {
protected:
    void SetUp() override { f.add(serverSetup("TPV07", kVersion2008)); }
    sqlsim::VirtualServer& server() { return f.sim->server("TPV07"); }
    std::vector<std::string> read(OdbcConnection& c, const std::string& sql)
    {
        auto r = c.exec(sql);
        EXPECT_TRUE(r.ok) << describe(r.diags);
        std::vector<std::string> first;
        if (!r.rows.empty())
            for (const auto& v : r.rows[0]) first.push_back(v.value_or("NULL"));
        return first;
    }
    SimFixture f;
};

} // namespace

TEST_F(ServerClock, AFixedMomentIsWhatEveryDateFunctionAnswers)
{
    auto c = f.connect("TPV07");
    ASSERT_TRUE(c.connected()) << describe(c.diags());
    for (const auto& [moment, shown] : std::vector<std::pair<std::string, std::string>>{
             {"2027-01-01 00:30:00", "2027-01-01 00:30:00.000"},
             {"2026-12-31 23:59:59.997", "2026-12-31 23:59:59.997"},
             {"2028-02-29 12:00:00", "2028-02-29 12:00:00.000"}}) {
        auto clock = sqlsim::ServerClock::fixedAtLocal(moment);
        server().setClock(clock);
        EXPECT_EQ(read(c, kEveryClockFunction),
                  (std::vector<std::string>{shown, shown, shown, std::to_string(minutesEastOfUtc(*clock.fixed))}))
            << moment;
    }
    // Held there: the day before and the hour follow from it.
    server().setClock(sqlsim::ServerClock::fixedAtLocal("2027-01-01 00:30:00"));
    EXPECT_EQ(read(c, "SELECT YEAR(GETDATE()), CONVERT(varchar(10), GETDATE() - 1, 120), DATEPART(hour, GETDATE())"),
              (std::vector<std::string>{"2027", "2026-12-31", "0"}));
}

TEST_F(ServerClock, AMovedClockRunsOnFromItsOffset)
{
    // Two servers, one on the machine's clock: their UTC answers differ by the offset.
    server().setClock(sqlsim::ServerClock::real());
    f.add(serverSetup("MOVIDO", kVersion2019));
    f.sim->server("MOVIDO").setClock(sqlsim::ServerClock::movedBy(hours(-36)));
    auto real = f.connect("TPV07");
    auto movido = f.connect("MOVIDO");
    ASSERT_TRUE(real.connected() && movido.connected());
    const std::string sql = "SELECT DATEDIFF(second, '2000-01-01', GETUTCDATE())";
    const long antes = std::stol(read(real, sql)[0]);
    const long movida = std::stol(read(movido, sql)[0]);
    const long despues = std::stol(read(real, sql)[0]);
    EXPECT_GE(movida, antes - 36 * 3600);
    EXPECT_LE(movida, despues - 36 * 3600);
}

TEST_F(ServerClock, TheSimulatorsClockReachesServersAddedLaterButNotOnesWithTheirOwn)
{
    f.sim->setClock(sqlsim::ServerClock::fixedAtLocal("2027-06-15 12:00:00"));
    f.add(serverSetup("NUEVO", kVersion2000, {"CREATE TABLE Alta (Fecha datetime DEFAULT getdate())\nINSERT INTO Alta DEFAULT VALUES"}));
    auto propio = serverSetup("PROPIO", kVersion2005);
    propio.config.clock = sqlsim::ServerClock::fixedAtLocal("2001-03-04 05:06:07");
    propio.clockGiven = true;
    f.add(propio);
    for (const auto& [name, expected] : std::vector<std::pair<std::string, std::string>>{
             {"TPV07", "2027-06-15 12:00:00"}, {"NUEVO", "2027-06-15 12:00:00"}, {"PROPIO", "2001-03-04 05:06:07"}}) {
        auto c = f.connect(name);
        ASSERT_TRUE(c.connected()) << name;
        EXPECT_EQ(read(c, "SELECT CONVERT(varchar(19), GETDATE(), 120)"), (std::vector<std::string>{expected})) << name;
    }
    // The seed ran on the clock it was given.
    auto c = f.connect("NUEVO");
    EXPECT_EQ(read(c, "SELECT CONVERT(varchar(19), Fecha, 120) FROM Alta"), (std::vector<std::string>{"2027-06-15 12:00:00"}));
}

TEST(ServerClockConfig, TheJsonEntryFixesOrMovesTheClock)
{
    auto dir = std::filesystem::temp_directory_path() / ("sqlsim_clock_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto path = dir / "clock.json";
    std::ofstream(path) << R"({"servers": [
        {"name": "FIJO", "clock": {"fixed": "2027-01-01T00:30:00"}, "logins": [{"user": "sa", "password": "Sim.Test.Pw1"}]},
        {"name": "MOVIDO", "clock": {"offsetSeconds": 86400}, "logins": [{"user": "sa", "password": "Sim.Test.Pw1"}]},
        {"name": "REAL", "logins": [{"user": "sa", "password": "Sim.Test.Pw1"}]}]})";
    auto sim = sqlsim::Simulator::fromConfigFile(path.string());
    EXPECT_EQ(sim->server("FIJO").now(), *sqlsim::ServerClock::fixedAtLocal("2027-01-01 00:30:00").fixed);
    const auto ahora = system_clock::now();
    EXPECT_NEAR(duration_cast<seconds>(sim->server("MOVIDO").now() - ahora).count(), 86400, 5);
    EXPECT_NEAR(duration_cast<seconds>(sim->server("REAL").now() - ahora).count(), 0, 5);

    auto c = OdbcConnection::open("127.0.0.1", sim->port("FIJO"), "sa", kSaPassword, "master");
    ASSERT_TRUE(c.connected()) << describe(c.diags());
    auto r = c.exec("SELECT CONVERT(varchar(19), GETDATE(), 120)");
    ASSERT_TRUE(r.ok && r.rows.size() == 1);
    EXPECT_EQ(r.rows[0][0].value_or(""), "2027-01-01 00:30:00");

    // A moment in another form is refused with the file.
    std::ofstream(path) << R"({"servers": [{"name": "MAL", "clock": {"fixed": "01/01/2027"},
        "logins": [{"user": "sa", "password": "Sim.Test.Pw1"}]}]})";
    EXPECT_THROW(sqlsim::Simulator::fromConfigFile(path.string()), std::invalid_argument);
    std::filesystem::remove_all(dir);
}
