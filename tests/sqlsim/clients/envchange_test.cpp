// ENVCHANGEs as an independent client reads them: the login's, and USE's
// DATABASE change with the new and the old name, then 5701.

#include "clients_fixture.h"

using namespace clienttest;
using namespace testsupport;

namespace {

class EnvChange : public BothReleases {};

TEST_P(EnvChange, LoginAndUseReportTheirChanges)
{
    testsupport::ClientScript script(port());
    script.connect("sa", kSaPassword, "master", release().tedious).batch("USE Tienda").batch("USE NoHay");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 3u) << run.diagnostic();

    std::vector<std::string> types;
    for (const auto& e : run.step(0)["envchanges"]) types.push_back(e["type"]);
    EXPECT_EQ(types, (std::vector<std::string>{"DATABASE", "SQL_COLLATION", "LANGUAGE", "PACKET_SIZE"}));

    const auto& use = run.step(1);
    ASSERT_TRUE(use["ok"]) << use.dump();
    ASSERT_EQ(use["envchanges"].size(), 1u) << use.dump();
    EXPECT_EQ(use["envchanges"][0]["type"], "DATABASE");
    EXPECT_EQ(use["envchanges"][0]["newValue"], "Tienda");
    EXPECT_EQ(use["envchanges"][0]["oldValue"], "master");
    ASSERT_EQ(use["infos"].size(), 1u) << use.dump();
    EXPECT_EQ(use["infos"][0]["number"], 5701);
    EXPECT_EQ(use["infos"][0]["message"], "Changed database context to 'Tienda'.");

    const auto& missing = run.step(2);
    EXPECT_FALSE(missing["ok"]);
    EXPECT_TRUE(missing["envchanges"].empty());
    ASSERT_EQ(missing["errors"].size(), 1u) << missing.dump();
    EXPECT_EQ(missing["errors"][0]["number"], 911);
}

INSTANTIATE_TEST_SUITE_P(Clients, EnvChange, testing::ValuesIn(kReleases), releaseName);

} // namespace
