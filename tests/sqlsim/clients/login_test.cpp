// A login SQL Server refuses, as each client sees it (tedious, python-tds,
// FreeTDS): a missing database is 4060 then 18456, in each release's own words.

#include "clients_fixture.h"

using namespace clienttest;
using namespace testsupport;

namespace {

class LoginRefused : public BothReleases {
protected:
    std::string cannotOpen(const std::string& db) const
    {
        return std::string(release().server) == "TPV00"
                   ? "Cannot open database requested in login '" + db + "'. Login fails."
                   : "Cannot open database \"" + db + "\" requested by the login. The login failed.";
    }
};

TEST_P(LoginRefused, MissingDatabaseGives4060Then18456ToTedious)
{
    ClientScript script(port());
    script.connect("sa", kSaPassword, "NoHay", release().tedious);
    ClientRun run = script.run();
    ASSERT_TRUE(run.completed()) << run.diagnostic();
    const auto& login = run.step(0);
    EXPECT_FALSE(login["ok"]);
    EXPECT_EQ(login["code"], "ELOGIN");
    ASSERT_EQ(login["errors"].size(), 2u) << login.dump();
    EXPECT_EQ(login["errors"][0]["number"], 4060);
    EXPECT_EQ(login["errors"][0]["class"], 11);
    EXPECT_EQ(login["errors"][0]["state"], 1);
    EXPECT_EQ(login["errors"][0]["message"], cannotOpen("NoHay"));
    EXPECT_EQ(login["errors"][1]["number"], 18456);
    EXPECT_EQ(login["errors"][1]["class"], 14);
    EXPECT_EQ(login["errors"][1]["message"], "Login failed for user 'sa'.");

    auto entries = f.sim->server(release().server).journal().entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().kind, sqlsim::JournalEntry::Kind::Login);
    EXPECT_FALSE(entries.back().ok);
    EXPECT_EQ(entries.back().errorNumber, 4060);
}

TEST_P(LoginRefused, MissingDatabaseGives4060Then18456ToFreeTds)
{
    auto c = f.connect(release().server, "NoHay", "sa", release().freetds);
    EXPECT_FALSE(c.connected());
    std::vector<SQLINTEGER> numbers;
    for (const Diag& d : c.diags()) {
        numbers.push_back(d.nativeError);
        if (d.nativeError == 4060) {
            EXPECT_EQ(serverMessage(d), cannotOpen("NoHay"));
        }
        if (d.nativeError == 18456) {
            EXPECT_EQ(serverMessage(d), "Login failed for user 'sa'.");
        }
    }
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), 4060), numbers.end()) << describe(c.diags());
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), 18456), numbers.end()) << describe(c.diags());
}

// python-tds raises the last error of the login's response with the text of
// every message, in the order they came.
TEST_P(LoginRefused, MissingDatabaseGives4060Then18456ToPythonTds)
{
    ClientScript script(port(), Client::Pytds);
    script.connect("sa", kSaPassword, "NoHay", release().tedious);
    ClientRun run = script.run();
    ASSERT_TRUE(run.completed()) << run.diagnostic();
    const auto& login = run.step(0);
    EXPECT_FALSE(login["ok"]);
    EXPECT_EQ(login["error"]["number"], 18456) << login.dump();
    EXPECT_EQ(login["message"], cannotOpen("NoHay") + " Login failed for user 'sa'.");
}

TEST_P(LoginRefused, WrongPasswordGivesOnly18456)
{
    ClientScript script(port());
    script.connect("sa", "otra", "Tienda", release().tedious);
    ClientRun run = script.run();
    ASSERT_TRUE(run.completed()) << run.diagnostic();
    const auto& login = run.step(0);
    EXPECT_FALSE(login["ok"]);
    ASSERT_EQ(login["errors"].size(), 1u) << login.dump();
    EXPECT_EQ(login["errors"][0]["number"], 18456);
    EXPECT_EQ(login["errors"][0]["message"], "Login failed for user 'sa'.");
}

INSTANTIATE_TEST_SUITE_P(Clients, LoginRefused, testing::ValuesIn(kReleases), releaseName);

} // namespace
