// RAISERROR as clients see it: severity 10 and below is an informational
// message, 11 and above an error that leaves the batch (and an open
// transaction, XACT_ABORT or not) going on; its state and printf-like
// arguments, @@ERROR after it, the procedure it was raised in, and WITH
// NOWAIT sending the message before the batch ends.

#include "clients_fixture.h"

using namespace clienttest;
using namespace testsupport;

namespace {

class Raiserror : public EachRelease {};

TEST_P(Raiserror, SeverityDecidesBetweenMessageAndError)
{
    auto script = tedious();
    script.batch("RAISERROR('aviso %d de %s', 10, 3, 7, 'prueba') SELECT @@ERROR AS e")
        .batch("RAISERROR('fallo %s', 16, 2, N'ñandú')\nSELECT @@ERROR AS e, @@ERROR AS otra")
        .batch("RAISERROR('[%5d|%-4s|%x|%%|%s]', 11, 1, 42, 'ab', 255)")
        .batch("SET XACT_ABORT ON BEGIN TRAN RAISERROR('dentro', 16, 1) SELECT @@TRANCOUNT AS t ROLLBACK")
        .batch("RAISERROR('grave', 19, 1)")
        .batch("CREATE PROCEDURE Avisa AS\nSELECT 1 AS uno\nRAISERROR('desde %s', 16, 5, 'Avisa')")
        .batch("EXEC Avisa");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 8u) << run.diagnostic();

    const auto& info = run.step(1);
    EXPECT_TRUE(info["ok"]) << info.dump();
    ASSERT_EQ(info["infos"].size(), 1u) << info.dump();
    EXPECT_EQ(info["infos"][0]["number"], 50000);
    EXPECT_EQ(info["infos"][0]["class"], 10);
    EXPECT_EQ(info["infos"][0]["state"], 3);
    EXPECT_EQ(info["infos"][0]["message"], "aviso 7 de prueba");
    EXPECT_EQ(info["results"][0]["rows"], nlohmann::json::parse("[[0]]"));

    const auto& error = run.step(2);
    EXPECT_FALSE(error["ok"]);
    ASSERT_EQ(error["errors"].size(), 1u) << error.dump();
    EXPECT_EQ(error["errors"][0]["number"], 50000);
    EXPECT_EQ(error["errors"][0]["class"], 16);
    EXPECT_EQ(error["errors"][0]["state"], 2);
    EXPECT_EQ(error["errors"][0]["lineNumber"], 1);
    EXPECT_EQ(error["errors"][0]["message"], "fallo ñandú");
    // The batch goes on; @@ERROR is the RAISERROR's number, then the SELECT's 0 is not yet seen by itself.
    EXPECT_EQ(error["results"][0]["rows"], nlohmann::json::parse("[[50000, 50000]]"));

    EXPECT_EQ(run.step(3)["errors"][0]["message"], "[   42|ab  |ff|%|(null)]");
    EXPECT_EQ(run.step(4)["results"][0]["rows"], nlohmann::json::parse("[[1]]"));
    EXPECT_EQ(run.step(5)["errors"][0]["number"], 2754);
    EXPECT_EQ(run.step(5)["errors"][0]["message"],
              "Error severity levels greater than 18 can only be specified by members of the sysadmin role, using "
              "the WITH LOG option.");

    const auto& proc = run.step(7);
    ASSERT_FALSE(proc["errors"].empty()) << proc.dump();
    EXPECT_EQ(proc["errors"][0]["message"], "desde Avisa");
    EXPECT_EQ(proc["errors"][0]["procName"], "Avisa");
    EXPECT_EQ(proc["errors"][0]["lineNumber"], 3);
    EXPECT_EQ(proc["results"][0]["rows"], nlohmann::json::parse("[[1]]"));
}

// The client cancels the batch once the message arrives: with NOWAIT it
// arrives while the batch still waits, so the INSERT after the wait never runs.
TEST_P(Raiserror, NowaitSendsTheMessageBeforeTheBatchEnds)
{
    auto script = tedious();
    script.batch("CREATE TABLE Marcas (n int NULL)")
        .step({{"op", "cancel"},
               {"sql", "RAISERROR('ya', 0, 1) WITH NOWAIT WAITFOR DELAY '00:00:05' INSERT INTO Marcas VALUES (1)"},
               {"onInfo", true}})
        .batch("SELECT COUNT(*) FROM Marcas");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 4u) << run.diagnostic();
    EXPECT_EQ(run.step(2)["infos"][0]["message"], "ya");
    EXPECT_EQ(run.step(2)["code"], "ECANCEL") << run.step(2).dump();
    EXPECT_EQ(run.step(3)["results"][0]["rows"], nlohmann::json::parse("[[0]]"));
}

INSTANTIATE_TEST_SUITE_P(Clients, Raiserror, testing::ValuesIn(kAllReleases), releaseName);

} // namespace
