// What a client reads of the release it talks to: the LOGINACK's program
// version and SERVERPROPERTY('ProductVersion') carry the minor number (2008
// R2 is 10.50), and the functions and clauses a release has answer as that
// release does.

#include "clients_fixture.h"

using namespace clienttest;
using namespace testsupport;

namespace {

class Version : public EachRelease {};

TEST_P(Version, LoginAndProductVersionCarryTheMinorNumber)
{
    auto script = tedious();
    script.batch("SELECT CAST(SERVERPROPERTY('ProductVersion') AS varchar(20))");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 2u) << run.diagnostic();
    const std::string server = release().server;
    const std::string want = server == "TPV00"   ? "8.0.2039"
                             : server == "TPV05" ? "9.0.5000"
                             : server == "TPV08" ? "10.50.4000"
                                                 : "15.0.2000";
    EXPECT_EQ(run.step(0)["serverVersion"], want);
    const std::string product = server == "TPV00"   ? "8.00.2039"
                                : server == "TPV05" ? "9.00.5000.00"
                                : server == "TPV08" ? "10.50.4000.0"
                                                    : "15.0.2000.5";
    EXPECT_EQ(run.step(1)["results"][0]["rows"][0][0], product);
}

INSTANTIATE_TEST_SUITE_P(Clients, Version, testing::ValuesIn(kAllReleases), releaseName);

TEST(LaterSyntax, A2019AnswersTheFunctionsAndClausesItHas)
{
    SimFixture f;
    f.add(serverSetup("CENTRAL", kVersion2019, {"CREATE DATABASE Tienda"}));
    ClientScript script(f.sim->port("CENTRAL"));
    script.connect("sa", kSaPassword, "Tienda", "7_4")
        .batch("SELECT IIF(1 > 2, 'si', 'no') AS i, CONCAT('a', NULL, 1, N'ñ') AS c, TRY_CONVERT(int, 'x') AS t, "
               "TRY_CONVERT(int, '12') AS u")
        .batch("SELECT v.x, v.y FROM (VALUES (1, 'uno'), (2, 'dos'), (3, 'tres')) AS v (x, y) ORDER BY v.x DESC "
               "OFFSET 1 ROWS FETCH NEXT 1 ROWS ONLY")
        .batch("SELECT 1 AS x ORDER BY x OFFSET -1 ROWS");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 4u) << run.diagnostic();
    ASSERT_TRUE(run.step(1)["ok"]) << run.step(1).dump();
    EXPECT_EQ(run.step(1)["results"][0]["rows"], nlohmann::json::parse(R"([["no", "a1ñ", null, 12]])"));
    EXPECT_EQ(run.step(1)["results"][0]["columns"][1]["type"], "NVarChar");
    ASSERT_TRUE(run.step(2)["ok"]) << run.step(2).dump();
    EXPECT_EQ(run.step(2)["results"][0]["rows"], nlohmann::json::parse(R"([[2, "dos"]])"));
    EXPECT_EQ(run.step(3)["errors"][0]["number"], 10742);
    EXPECT_EQ(run.step(3)["errors"][0]["message"], "The offset specified in a OFFSET clause may not be negative.");
}

} // namespace
