// How long temporary tables live: a #table made inside a procedure,
// sp_executesql or EXEC of a string goes when that scope ends, one made by
// the batch stays with the session; a ##table is seen by every session and
// goes when the session that made it ends.

#include "clients_fixture.h"

using namespace clienttest;
using namespace testsupport;

namespace {

class TempTables : public EachRelease {};

TEST_P(TempTables, ALocalTableEndsWithTheScopeThatMadeIt)
{
    auto script = tedious();
    script.batch("CREATE PROCEDURE Prepara AS CREATE TABLE #Dentro (n int) INSERT INTO #Dentro VALUES (1) "
                 "SELECT COUNT(*) AS visto FROM #Dentro")
        .batch("EXEC Prepara")
        .batch("SELECT COUNT(*) FROM #Dentro")
        .exec("CREATE TABLE #Dinamica (n int) SELECT 1 AS hecho")
        .batch("SELECT COUNT(*) FROM #Dinamica")
        .batch("EXEC ('CREATE TABLE #Cadena (n int)')")
        .batch("SELECT COUNT(*) FROM #Cadena")
        .batch("CREATE TABLE #Lote (n int)")
        .batch("EXEC ('INSERT INTO #Lote VALUES (1)') SELECT COUNT(*) FROM #Lote");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 10u) << run.diagnostic();
    EXPECT_EQ(run.step(2)["results"][0]["rows"], nlohmann::json::parse("[[1]]"));
    for (size_t i : {3u, 5u, 7u}) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(run.step(i)["errors"].empty()) << run.step(i).dump();
        EXPECT_EQ(run.step(i)["errors"][0]["number"], 208);
    }
    EXPECT_TRUE(run.step(4)["ok"]) << run.step(4).dump();
    EXPECT_TRUE(run.step(6)["ok"]) << run.step(6).dump();
    // The batch's own #table is seen by the scopes it calls and outlives them.
    EXPECT_EQ(run.step(9)["results"][0]["rows"], nlohmann::json::parse("[[1]]"));
}

TEST_P(TempTables, AGlobalTableEndsWithTheSessionThatMadeIt)
{
    auto script = tedious();
    script.batch("CREATE TABLE ##Compartida (n int) INSERT INTO ##Compartida VALUES (7)").close();
    script.connect("sa", kSaPassword, "Tienda", release().tedious).batch("SELECT COUNT(*) FROM ##Compartida");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 5u) << run.diagnostic();
    ASSERT_TRUE(run.step(1)["ok"]) << run.step(1).dump();
    ASSERT_FALSE(run.step(4)["errors"].empty()) << run.step(4).dump();
    EXPECT_EQ(run.step(4)["errors"][0]["number"], 208);
    EXPECT_EQ(run.step(4)["errors"][0]["message"], "Invalid object name '##Compartida'.");
}

TEST_P(TempTables, AGlobalTableIsSeenByTheOtherSessionsWhileItsMakerLives)
{
    auto maker = f.connect(release().server, "Tienda", "sa", release().freetds);
    ASSERT_TRUE(maker.connected()) << describe(maker.diags());
    ASSERT_TRUE(maker.exec("CREATE TABLE ##Viva (n int) INSERT INTO ##Viva VALUES (3)").ok);
    auto script = tedious();
    script.batch("SELECT n FROM ##Viva");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 2u) << run.diagnostic();
    EXPECT_EQ(run.step(1)["results"][0]["rows"], nlohmann::json::parse("[[3]]")) << run.step(1).dump();
}

// The batch is refused as it is compiled: nothing of it runs, not even what
// stands before the second creation.
TEST_P(TempTables, ABatchCannotCreateTheSameLocalTableTwice)
{
    auto c = f.connect(release().server, "Tienda", "sa", release().freetds);
    ASSERT_TRUE(c.connected()) << describe(c.diags());
    ASSERT_TRUE(c.exec("CREATE TABLE Marcas (n int)").ok);
    const char* batches[] = {
        "INSERT INTO Marcas VALUES (1)\nSELECT 1 AS n INTO #Copia\nDROP TABLE #Copia\nSELECT 2 AS n INTO #Copia",
        "INSERT INTO Marcas VALUES (1)\nCREATE TABLE #Copia (n int)\nDROP TABLE #Copia\nCREATE TABLE #copia (n int)",
        "INSERT INTO Marcas VALUES (1)\nIF 1 = 1 SELECT 1 AS n INTO #Copia ELSE SELECT 2 AS n INTO #Copia",
    };
    for (const char* sql : batches) {
        SCOPED_TRACE(sql);
        const auto r = c.exec(sql);
        EXPECT_FALSE(r.ok);
        ASSERT_FALSE(r.diags.empty());
        EXPECT_EQ(r.diags[0].nativeError, 2714);
        EXPECT_NE(r.diags[0].message.find("There is already an object named '#"), std::string::npos) << r.diags[0].message;
    }
    EXPECT_EQ(c.exec("SELECT COUNT(*) FROM Marcas").rows.at(0).at(0), std::optional<std::string>("0"));
    // Tables of their own names, one each, go in one batch.
    EXPECT_TRUE(c.exec("SELECT 1 AS n INTO #Copia1\nSELECT 2 AS n INTO #Copia2\nDROP TABLE #Copia1\nDROP TABLE #Copia2").ok);
}

INSTANTIATE_TEST_SUITE_P(Clients, TempTables, testing::ValuesIn(kAllReleases), releaseName);

} // namespace
