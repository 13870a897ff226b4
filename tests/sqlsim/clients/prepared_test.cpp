// Prepared statements as tedious runs them (connection.prepare, execute,
// unprepare: sp_prepare, sp_execute and sp_unprepare by procedure id) and as
// a driver calls sp_prepexec by name: the handle comes back as an OUTPUT
// value, each execution binds its own values, and a handle the session does
// not hold is refused with 8179.

#include "clients_fixture.h"

using namespace clienttest;
using namespace testsupport;

namespace {

class Prepared : public BothReleases {};

TEST_P(Prepared, AHandleRunsItsStatementUntilUnprepared)
{
    auto script = tedious();
    script.step({{"op", "prepare"}, {"id", "suma"}, {"sql", "SELECT @a + 1 AS r"},
                 {"params", {{{"name", "a"}, {"type", "Int"}}}}})
        .step({{"op", "execute"}, {"id", "suma"}, {"values", {{"a", 41}}}})
        .step({{"op", "execute"}, {"id", "suma"}, {"values", {{"a", 1}}}})
        .step({{"op", "unprepare"}, {"id", "suma"}})
        .step({{"op", "execute"}, {"id", "suma"}, {"values", {{"a", 1}}}})
        .proc("sp_execute", {{"handle", "Int", 99}});
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 7u) << run.diagnostic();
    for (size_t i = 1; i < 5; ++i) ASSERT_TRUE(run.step(i)["ok"]) << run.step(i).dump();
    EXPECT_EQ(run.step(1)["handle"], 1);
    // Preparing a query describes its columns, without rows.
    ASSERT_EQ(run.step(1)["results"].size(), 1u) << run.step(1).dump();
    EXPECT_EQ(columnNames(run.step(1)["results"][0]), std::vector<std::string>{"r"});
    EXPECT_EQ(run.step(1)["results"][0]["rows"], nlohmann::json::array());
    EXPECT_EQ(run.step(2)["results"][0]["rows"], nlohmann::json::parse("[[42]]"));
    EXPECT_EQ(run.step(3)["results"][0]["rows"], nlohmann::json::parse("[[2]]"));
    for (size_t i : {5u, 6u}) {
        const auto& refused = run.step(i);
        EXPECT_FALSE(refused["ok"]);
        ASSERT_FALSE(refused["errors"].empty()) << refused.dump();
        EXPECT_EQ(refused["errors"][0]["number"], 8179);
    }
    EXPECT_EQ(run.step(5)["errors"][0]["message"], "Could not find prepared statement with handle 1.");
    EXPECT_EQ(run.step(6)["errors"][0]["message"], "Could not find prepared statement with handle 99.");
}

TEST_P(Prepared, PrepexecGivesTheHandleAndTheFirstResult)
{
    auto script = tedious();
    script.batch("CREATE TABLE Precios (Codigo int NOT NULL, Importe money NULL)")
        .proc("sp_prepexec", {{"handle", "Int", nullptr, true},
                              {"params", "NVarChar", "@c int, @i money"},
                              {"stmt", "NVarChar", "INSERT INTO Precios (Codigo, Importe) VALUES (@c, @i)"},
                              {"c", "Int", 1},
                              {"i", "Money", 2.5}})
        .proc("sp_execute", {{"handle", "Int", 1}, {"c", "Int", 2}, {"i", "Money", 3}})
        .batch("SELECT Codigo, Importe FROM Precios ORDER BY Codigo");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 5u) << run.diagnostic();
    for (size_t i = 1; i < 5; ++i) ASSERT_TRUE(run.step(i)["ok"]) << run.step(i).dump();
    EXPECT_EQ(run.step(2)["returnValues"], nlohmann::json::parse(R"([{"name": "handle", "value": 1}])"));
    EXPECT_EQ(run.step(2)["dones"], nlohmann::json::parse(R"(["doneInProc", "doneProc"])"));
    EXPECT_EQ(run.step(3)["rowCounts"], nlohmann::json::parse("[1]"));
    EXPECT_EQ(run.step(4)["results"][0]["rows"], nlohmann::json::parse("[[1, 2.5], [2, 3]]"));
}

INSTANTIATE_TEST_SUITE_P(Clients, Prepared, testing::ValuesIn(kReleases), releaseName);

} // namespace
