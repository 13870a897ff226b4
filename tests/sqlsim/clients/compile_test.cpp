// What SQL Server settles when it compiles a statement, before any row is
// read: every name must bind (an empty table or a WHERE that matches nothing
// does not hide a misspelt column), and each result column has the type that
// holds every value it may take.

#include "clients_fixture.h"

using namespace clienttest;
using namespace testsupport;

namespace {

class Compile : public EachRelease {};

struct Refusal {
    const char* sql;
    int number;
    const char* message;
};

// Tienda's Vacia has no rows; Llena has one. Nothing is changed by any of these.
const Refusal kUnboundNames[] = {
    {"DELETE FROM Vacia WHERE NoExiste = 1", 207, "Invalid column name 'NoExiste'."},
    {"DELETE FROM Llena WHERE Codigo = 2 AND NoExiste = 1", 207, "Invalid column name 'NoExiste'."},
    {"UPDATE Vacia SET Nombre = 'x' WHERE NoExiste = 1", 207, "Invalid column name 'NoExiste'."},
    {"UPDATE Llena SET Nombre = NoExiste WHERE Codigo = 2", 207, "Invalid column name 'NoExiste'."},
    {"SELECT Codigo FROM Vacia WHERE NoExiste = 1", 207, "Invalid column name 'NoExiste'."},
    {"SELECT LEN(NoExiste) FROM Vacia", 207, "Invalid column name 'NoExiste'."},
    {"SELECT Codigo FROM Vacia ORDER BY NoExiste", 207, "Invalid column name 'NoExiste'."},
    {"SELECT Codigo FROM Vacia GROUP BY NoExiste", 207, "Invalid column name 'NoExiste'."},
    {"SELECT v.Codigo FROM Vacia v JOIN Llena l ON l.NoExiste = v.Codigo", 207, "Invalid column name 'NoExiste'."},
    {"SELECT Codigo FROM Llena WHERE 1 = 0 AND EXISTS (SELECT * FROM Vacia WHERE Vacia.NoExiste = Llena.Codigo)", 207,
     "Invalid column name 'NoExiste'."},
    {"SELECT Codigo FROM Llena WHERE Codigo IN (SELECT NoExiste FROM Vacia)", 207, "Invalid column name 'NoExiste'."},
    {"SELECT Codigo FROM Vacia WHERE x.Codigo = 1", 4104, "The multi-part identifier \"x.Codigo\" could not be bound."},
    {"DELETE FROM Llena WHERE Codigo IN (SELECT Codigo FROM NoHay)", 208, "Invalid object name 'NoHay'."},
    {"INSERT INTO Vacia (Codigo, NoExiste) SELECT Codigo, Nombre FROM Llena WHERE 1 = 0", 207,
     "Invalid column name 'NoExiste'."},
};

TEST_P(Compile, AnUnboundNameIsRefusedWhateverTheRows)
{
    auto script = tedious();
    script.batch("CREATE TABLE Vacia (Codigo int NOT NULL, Nombre varchar(10) NULL) "
                 "CREATE TABLE Llena (Codigo int NOT NULL, Nombre varchar(10) NULL) "
                 "INSERT INTO Llena (Codigo, Nombre) VALUES (1, 'uno')");
    for (const Refusal& r : kUnboundNames) script.batch(r.sql);
    script.batch("SELECT Codigo, Nombre FROM Llena SELECT COUNT(*) FROM Vacia");
    ClientRun run = script.run();
    const size_t n = std::size(kUnboundNames);
    ASSERT_EQ(run.steps().size(), n + 3) << run.diagnostic();
    ASSERT_TRUE(run.step(1)["ok"]) << run.step(1).dump();
    for (size_t i = 0; i < n; ++i) {
        const auto& step = run.step(i + 2);
        SCOPED_TRACE(kUnboundNames[i].sql);
        EXPECT_FALSE(step["ok"]);
        ASSERT_FALSE(step["errors"].empty()) << step.dump();
        EXPECT_EQ(step["errors"][0]["number"], kUnboundNames[i].number);
        EXPECT_EQ(step["errors"][0]["message"], kUnboundNames[i].message);
        EXPECT_TRUE(step["results"].empty());
    }
    const auto& after = run.step(n + 2);
    EXPECT_EQ(after["results"][0]["rows"], nlohmann::json::parse(R"([[1, "uno"]])"));
    EXPECT_EQ(after["results"][1]["rows"], nlohmann::json::parse("[[0]]"));
}

TEST_P(Compile, NamesThatBindStillRunOverNoRows)
{
    auto script = tedious();
    script.batch("CREATE TABLE Vacia (Codigo int NOT NULL, Nombre varchar(10) NULL)")
        .batch("DELETE FROM Vacia WHERE Codigo = 1")
        .batch("UPDATE Vacia SET Nombre = Nombre + 'x' WHERE Codigo = 1")
        .batch("SELECT Nombre AS N, DATEADD(day, 1, GETDATE()) AS D FROM Vacia WHERE Codigo = 1 ORDER BY N");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 5u) << run.diagnostic();
    for (size_t i = 1; i < 5; ++i) EXPECT_TRUE(run.step(i)["ok"]) << run.step(i).dump();
    EXPECT_EQ(run.step(2)["rowCounts"], nlohmann::json::parse("[0]"));
    EXPECT_EQ(run.step(4)["results"][0]["rows"], nlohmann::json::array());
}

TEST_P(Compile, ResultTypesHoldEveryValue)
{
    auto script = tedious();
    script.batch("SELECT 'abcdefgh' AS t UNION ALL SELECT 'abcdefghijkl'")
        .batch("SELECT NULL AS t UNION ALL SELECT 'abc'")
        .batch("SELECT 1 AS n UNION ALL SELECT 2.5")
        .batch("SELECT ISNULL('a' + NULL, 'nulo') AS i, COALESCE(NULL, 'doce') AS c, "
               "CASE WHEN 1 = 0 THEN NULL ELSE 'caso' END AS k, 'x' + NULL AS p")
        .batch("SELECT COALESCE(NULL, NULL)")
        .batch("SELECT CASE WHEN 1 = 1 THEN NULL END");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 7u) << run.diagnostic();
    for (size_t i = 1; i < 5; ++i) ASSERT_TRUE(run.step(i)["ok"]) << run.step(i).dump();

    const auto& widest = run.step(1)["results"][0];
    EXPECT_EQ(widest["rows"], nlohmann::json::parse(R"([["abcdefgh"], ["abcdefghijkl"]])"));
    EXPECT_EQ(widest["columns"][0]["type"], "VarChar");
    EXPECT_EQ(widest["columns"][0]["length"], 12);
    const auto& fromNull = run.step(2)["results"][0];
    EXPECT_EQ(fromNull["rows"], nlohmann::json::parse(R"([[null], ["abc"]])"));
    EXPECT_EQ(fromNull["columns"][0]["type"], "VarChar");
    EXPECT_EQ(fromNull["columns"][0]["length"], 3);
    const auto& numbers = run.step(3)["results"][0];
    EXPECT_EQ(numbers["rows"], nlohmann::json::parse("[[1], [2.5]]"));
    EXPECT_EQ(numbers["columns"][0]["precision"], 11);
    EXPECT_EQ(numbers["columns"][0]["scale"], 1);
    // ISNULL takes its first argument's type: 'a' + NULL is a varchar(1).
    EXPECT_EQ(run.step(4)["results"][0]["rows"], nlohmann::json::parse(R"([["n", "doce", "caso", null]])"));
    EXPECT_EQ(run.step(4)["results"][0]["columns"][3]["type"], "VarChar");

    EXPECT_EQ(run.step(5)["errors"][0]["number"], 4127);
    EXPECT_EQ(run.step(5)["errors"][0]["message"],
              "At least one of the arguments to COALESCE must be an expression that is not the NULL constant.");
    EXPECT_EQ(run.step(6)["errors"][0]["number"], 8133);
    EXPECT_EQ(run.step(6)["errors"][0]["message"],
              on2000() ? "None of the result expressions in a CASE specification can be NULL."
                       : "At least one of the result expressions in a CASE specification must be an expression other "
                         "than the NULL constant.");
}

// The whole batch is compiled before its first statement runs: a column
// missing from a table that exists then stops every statement of the batch,
// even those before it, and even in a branch that would not be taken; a
// table the batch creates, or one missing when it begins, is bound only
// when its statement runs.
TEST_P(Compile, AnUnboundColumnStopsTheWholeBatchBeforeItRuns)
{
    auto script = tedious();
    script.batch("CREATE TABLE Llena (Codigo int NOT NULL, Nombre varchar(10) NULL) "
                 "INSERT INTO Llena (Codigo, Nombre) VALUES (1, 'uno')")
        .batch("INSERT INTO Llena (Codigo, Nombre) VALUES (2, 'dos')\n"
               "DELETE FROM Llena WHERE NoExiste = 1")
        .batch("ALTER TABLE Llena ADD Extra int NULL\n"
               "UPDATE Llena SET Extra = 1")
        .batch("DELETE FROM Llena\n"
               "IF 1 = 0\n"
               "    SELECT NoExiste FROM Llena")
        .batch("SELECT Codigo, Nombre FROM Llena")
        .batch("SELECT Extra FROM Llena");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 7u) << run.diagnostic();
    struct Stop { size_t step; int line; };
    for (Stop s : {Stop{2, 2}, Stop{3, 2}, Stop{4, 3}}) {
        const auto& step = run.step(s.step);
        SCOPED_TRACE(step.dump());
        EXPECT_FALSE(step["ok"]);
        ASSERT_EQ(step["errors"].size(), 1u);
        EXPECT_EQ(step["errors"][0]["number"], 207);
        EXPECT_EQ(step["errors"][0]["lineNumber"], s.line);
        EXPECT_EQ(step["rowCounts"], nlohmann::json::array());
    }
    EXPECT_EQ(run.step(2)["errors"][0]["message"], "Invalid column name 'NoExiste'.");
    EXPECT_EQ(run.step(3)["errors"][0]["message"], "Invalid column name 'Extra'.");
    // Neither the row, the column nor the DELETE came about.
    EXPECT_EQ(run.step(5)["results"][0]["rows"], nlohmann::json::parse(R"([[1, "uno"]])"));
    EXPECT_EQ(run.step(6)["errors"][0]["number"], 207);
}

TEST_P(Compile, ATableTheBatchCreatesOrLacksIsBoundWhenItsStatementRuns)
{
    auto script = tedious();
    script.batch("CREATE TABLE Llena (Codigo int NOT NULL)")
        .batch("CREATE TABLE Nueva (Codigo int NOT NULL)\n"
               "INSERT INTO Nueva (Codigo) VALUES (7)\n"
               "SELECT Codigo FROM Nueva")
        .batch("INSERT INTO Llena (Codigo) VALUES (1)\n"
               "SELECT NoExiste FROM NoHayAun")
        .batch("INSERT INTO Llena (Codigo) VALUES (2)\n"
               "SELECT NoExiste FROM Nueva")
        .batch("SELECT Codigo FROM Llena ORDER BY Codigo");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 6u) << run.diagnostic();
    EXPECT_TRUE(run.step(2)["ok"]) << run.step(2).dump();
    EXPECT_EQ(run.step(2)["results"][0]["rows"], nlohmann::json::parse("[[7]]"));
    // The missing table fails its own statement, after the INSERT before it ran.
    ASSERT_FALSE(run.step(3)["errors"].empty()) << run.step(3).dump();
    EXPECT_EQ(run.step(3)["errors"][0]["number"], 208);
    EXPECT_EQ(run.step(3)["errors"][0]["message"], "Invalid object name 'NoHayAun'.");
    EXPECT_EQ(run.step(3)["errors"][0]["lineNumber"], 2);
    EXPECT_EQ(run.step(3)["rowCounts"], nlohmann::json::parse("[1]"));
    // A table that exists when the batch begins is bound before anything runs.
    ASSERT_FALSE(run.step(4)["errors"].empty()) << run.step(4).dump();
    EXPECT_EQ(run.step(4)["errors"][0]["number"], 207);
    EXPECT_EQ(run.step(4)["rowCounts"], nlohmann::json::array());
    EXPECT_EQ(run.step(5)["results"][0]["rows"], nlohmann::json::parse("[[1]]"));
}

INSTANTIATE_TEST_SUITE_P(Clients, Compile, testing::ValuesIn(kAllReleases), releaseName);

} // namespace
