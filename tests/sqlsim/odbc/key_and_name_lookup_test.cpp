// A table's keys and a database's object names are looked up through indexes
// the server keeps between statements. Each case changes the rows or objects
// in a way such an index could miss, then checks the server answers as it did
// before anything was kept: which inserts it refuses, and the rows it ends with.

#include "support/sim_fixture.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

const std::string kShop = R"(
CREATE DATABASE Tienda
GO
USE Tienda
CREATE TABLE Articulos (Nombre varchar(30) NULL, Codigo int NOT NULL CONSTRAINT PK_Articulos PRIMARY KEY)
INSERT INTO Articulos VALUES ('uno', 1)
INSERT INTO Articulos VALUES ('dos', 2)
INSERT INTO Articulos VALUES ('tres', 3)
CREATE TABLE Lineas (Linea int IDENTITY(1,1) PRIMARY KEY,
  Codigo int NULL CONSTRAINT FK_Lineas_Articulos REFERENCES Articulos (Codigo))
INSERT INTO Lineas (Codigo) VALUES (3)
CREATE TABLE Colores (Color varchar(10) NOT NULL CONSTRAINT PK_Colores PRIMARY KEY)
INSERT INTO Colores VALUES ('rojo')
)";

struct Step {
    Step(std::string s, int e = 0, std::string m = {}) : sql(std::move(s)), error(e), message(std::move(m)) {}
    std::string sql;
    int error = 0;        // the error it ends with, 0 when it succeeds
    std::string message;  // that error's text
};

struct KeyCase {
    const char* name;
    std::vector<Step> steps;
    const char* table;
    std::vector<std::string> keys;  // the table's keys afterwards, in order
};

std::string dup(const std::string& value, const std::string& table = "Articulos")
{
    return "Violation of PRIMARY KEY constraint 'PK_" + table + "'. Cannot insert duplicate key in object 'dbo." + table +
           "'. The duplicate key value is (" + value + ").";
}

const std::string kOrphan = "The INSERT statement conflicted with the FOREIGN KEY constraint \"FK_Lineas_Articulos\". "
                            "The conflict occurred in database \"Tienda\", table \"dbo.Articulos\", column 'Codigo'.";

const KeyCase kKeyCases[] = {
    {"EveryRowInsertedOneByOneIsAKeyOfItsOwn",
     {{"INSERT INTO Articulos VALUES ('cuatro', 4)"}, {"INSERT INTO Articulos VALUES ('otro', 4)", 2627, dup("4")},
      {"INSERT INTO Articulos VALUES ('uno bis', 1)", 2627, dup("1")}},
     "Articulos", {"1", "2", "3", "4"}},
    {"TwoEqualKeysInOneStatementLeaveNeither",
     {{"INSERT INTO Articulos VALUES ('a', 5), ('b', 6), ('c', 5)", 2627, dup("5")}, {"INSERT INTO Articulos VALUES ('b', 6)"}},
     "Articulos", {"1", "2", "3", "6"}},
    {"ADeletedKeyIsFreeAgain",
     {{"DELETE FROM Articulos WHERE Codigo = 2"}, {"INSERT INTO Articulos VALUES ('dos bis', 2)"}},
     "Articulos", {"1", "2", "3"}},
    {"AnUpdatedKeyFreesTheOldValueAndTakesTheNew",
     {{"UPDATE Articulos SET Codigo = 20 WHERE Codigo = 2"}, {"INSERT INTO Articulos VALUES ('dos', 2)"},
      {"INSERT INTO Articulos VALUES ('veinte', 20)", 2627, dup("20")}},
     "Articulos", {"1", "2", "3", "20"}},
    {"ARolledBackInsertFreesItsKey",
     {{"BEGIN TRAN INSERT INTO Articulos VALUES ('siete', 7) ROLLBACK"}, {"INSERT INTO Articulos VALUES ('siete', 7)"}},
     "Articulos", {"1", "2", "3", "7"}},
    {"ARolledBackDeleteTakesItsKeyBack",
     {{"BEGIN TRAN DELETE FROM Articulos WHERE Codigo = 1 ROLLBACK"}, {"INSERT INTO Articulos VALUES ('uno', 1)", 2627, dup("1")}},
     "Articulos", {"1", "2", "3"}},
    {"AKeyStaysTakenAfterTheColumnsBeforeItChange",
     {{"INSERT INTO Articulos VALUES ('ocho', 8)"}, {"ALTER TABLE Articulos DROP COLUMN Nombre"},
      {"INSERT INTO Articulos VALUES (8)", 2627, dup("8")}, {"ALTER TABLE Articulos ADD Precio money NULL"},
      {"INSERT INTO Articulos VALUES (3, 1)", 2627, dup("3")}, {"INSERT INTO Articulos VALUES (9, 1)"}},
     "Articulos", {"1", "2", "3", "8", "9"}},
    {"ATruncatedTableTakesEveryKeyAgain",
     {{"TRUNCATE TABLE Colores"}, {"INSERT INTO Colores VALUES ('rojo')"}, {"INSERT INTO Colores VALUES ('ROJO')", 2627, dup("ROJO", "Colores")}},
     "Colores", {"rojo"}},
    {"AChildNeedsAParentThatIsStillThere",
     {{"INSERT INTO Articulos VALUES ('diez', 10)"}, {"INSERT INTO Lineas (Codigo) VALUES (10)"},
      {"DELETE FROM Articulos WHERE Codigo = 2"}, {"INSERT INTO Lineas (Codigo) VALUES (2)", 547, kOrphan},
      {"BEGIN TRAN INSERT INTO Articulos VALUES ('once', 11) ROLLBACK"}, {"INSERT INTO Lineas (Codigo) VALUES (11)", 547, kOrphan},
      {"INSERT INTO Lineas (Codigo) VALUES (NULL)"}},
     "Lineas", {"3", "10", "NULL"}},
};

class KeyLookup : public ::testing::TestWithParam<KeyCase> {
protected:
    void SetUp() override { f.add(serverSetup("CENTRAL", kVersion2019, {kShop})); }
    SimFixture f;
};

} // namespace

TEST_P(KeyLookup, TheServerRefusesExactlyTheDuplicatesAndOrphans)
{
    const KeyCase& k = GetParam();
    auto c = f.connect("CENTRAL", "Tienda");
    ASSERT_TRUE(c.connected()) << describe(c.diags());
    // Lookups before the changes, so that whatever the server keeps is in use.
    ASSERT_FALSE(c.exec("INSERT INTO Articulos VALUES ('uno', 1)").ok);
    ASSERT_FALSE(c.exec("INSERT INTO Lineas (Codigo) VALUES (99)").ok);
    ASSERT_FALSE(c.exec("INSERT INTO Colores VALUES ('rojo')").ok);
    for (const Step& s : k.steps) {
        SCOPED_TRACE(s.sql);
        auto r = c.exec(s.sql);
        if (s.error == 0) {
            EXPECT_TRUE(r.ok) << describe(r.diags);
            continue;
        }
        EXPECT_FALSE(r.ok);
        ASSERT_TRUE(r.hasDiag(s.error)) << describe(r.diags);
        for (const auto& d : r.diags) {
            if (d.nativeError == s.error) {
                EXPECT_EQ(serverMessage(d), s.message);
            }
        }
    }
    const std::string table = k.table;
    auto r = c.exec(table == "Lineas"    ? "SELECT Codigo FROM Lineas ORDER BY Linea"
                    : table == "Colores" ? "SELECT Color FROM Colores ORDER BY Color"
                                         : "SELECT Codigo FROM Articulos ORDER BY Codigo");
    ASSERT_TRUE(r.ok) << describe(r.diags);
    std::vector<std::string> got;
    for (const auto& row : r.rows) got.push_back(row[0].value_or("NULL"));
    EXPECT_EQ(got, k.keys);
}

INSTANTIATE_TEST_SUITE_P(Rows, KeyLookup, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& i) { return std::string(i.param.name); });

namespace {

const std::string kTwoCollations = R"(
CREATE DATABASE Ci COLLATE Modern_Spanish_CI_AS
GO
CREATE DATABASE Cs COLLATE Latin1_General_CS_AS
GO
USE Ci
CREATE TABLE Articulos (Codigo int)
INSERT INTO Articulos VALUES (1)
GO
USE Cs
CREATE TABLE Articulos (Codigo int)
INSERT INTO Articulos VALUES (2)
)";

class NameLookup : public ::testing::Test {
protected:
    void SetUp() override { f.add(serverSetup("CENTRAL", kVersion2019, {kTwoCollations})); }

    // The one value of a one-row query, or the error number it ended with.
    std::string answer(OdbcConnection& c, const std::string& sql)
    {
        auto r = c.exec(sql);
        if (!r.ok) {
            for (const auto& d : r.diags)
                if (d.nativeError != 0) return "error " + std::to_string(d.nativeError) + ": " + serverMessage(d);
            return "error";
        }
        if (r.rows.empty()) return "no rows";
        return r.rows[0][0].value_or("NULL");
    }
    SimFixture f;
};

} // namespace

TEST_F(NameLookup, NamesFollowTheCaseRulesOfTheDatabasesCollation)
{
    auto ci = f.connect("CENTRAL", "Ci");
    auto cs = f.connect("CENTRAL", "Cs");
    ASSERT_TRUE(ci.connected() && cs.connected());
    EXPECT_EQ(answer(ci, "SELECT Codigo FROM ARTICULOS"), "1");
    EXPECT_EQ(answer(ci, "SELECT Codigo FROM DBO.articulos"), "1");
    EXPECT_EQ(answer(ci, "CREATE TABLE ARTICULOS (x int)"),
              "error 2714: There is already an object named 'ARTICULOS' in the database.");
    EXPECT_EQ(answer(cs, "SELECT Codigo FROM Articulos"), "2");
    EXPECT_EQ(answer(cs, "SELECT Codigo FROM ARTICULOS"), "error 208: Invalid object name 'ARTICULOS'.");
    // Another object in a case-sensitive database, however alike its name.
    ASSERT_EQ(answer(cs, "CREATE TABLE ARTICULOS (Codigo int) INSERT INTO ARTICULOS VALUES (3) SELECT 0"), "0");
    EXPECT_EQ(answer(cs, "SELECT Codigo FROM ARTICULOS"), "3");
    EXPECT_EQ(answer(cs, "SELECT Codigo FROM Articulos"), "2");
    EXPECT_EQ(answer(ci, "SELECT Codigo FROM Cs.dbo.ARTICULOS"), "3");
}

TEST_F(NameLookup, CreatedDroppedAndRolledBackObjectsAreFoundAsTheyAreNow)
{
    auto c = f.connect("CENTRAL", "Ci");
    ASSERT_TRUE(c.connected());
    ASSERT_EQ(answer(c, "SELECT COUNT(*) FROM Articulos"), "1");

    ASSERT_EQ(answer(c, "BEGIN TRAN CREATE TABLE Nueva (a int) ROLLBACK SELECT 0"), "0");
    EXPECT_EQ(answer(c, "SELECT COUNT(*) FROM Nueva"), "error 208: Invalid object name 'Nueva'.");

    ASSERT_EQ(answer(c, "BEGIN TRAN DROP TABLE Articulos ROLLBACK SELECT 0"), "0");
    EXPECT_EQ(answer(c, "SELECT Codigo FROM articulos"), "1");

    ASSERT_EQ(answer(c, "DROP TABLE Articulos CREATE TABLE articulos (Nombre varchar(10)) "
                        "INSERT INTO ARTICULOS VALUES ('nuevo') SELECT 0"), "0");
    EXPECT_EQ(answer(c, "SELECT Nombre FROM Articulos"), "nuevo");
    EXPECT_EQ(answer(c, "SELECT Codigo FROM Articulos"), "error 207: Invalid column name 'Codigo'.");

    ASSERT_EQ(answer(c, "SELECT Nombre INTO Copia FROM Articulos SELECT 0"), "0");
    EXPECT_EQ(answer(c, "SELECT Nombre FROM COPIA"), "nuevo");

    // By object id too: a dropped table's id names nothing; a rolled-back drop's names it again.
    std::string id = answer(c, "SELECT OBJECT_ID('Copia')");
    EXPECT_EQ(answer(c, "SELECT OBJECT_NAME(" + id + ")"), "Copia");
    EXPECT_EQ(answer(c, "SELECT COLUMNPROPERTY(" + id + ", 'Nombre', 'AllowsNull')"), "1");
    ASSERT_EQ(answer(c, "BEGIN TRAN DROP TABLE Copia ROLLBACK SELECT 0"), "0");
    EXPECT_EQ(answer(c, "SELECT OBJECT_NAME(" + id + ")"), "Copia");
    ASSERT_EQ(answer(c, "DROP TABLE Copia SELECT 0"), "0");
    EXPECT_EQ(answer(c, "SELECT OBJECT_NAME(" + id + ")"), "NULL");
    EXPECT_EQ(answer(c, "SELECT COLUMNPROPERTY(" + id + ", 'Nombre', 'AllowsNull')"), "NULL");

    {
        auto other = f.connect("CENTRAL", "Ci");
        ASSERT_EQ(answer(other, "CREATE TABLE #Temporal (a int) INSERT INTO #Temporal VALUES (5) SELECT a FROM #temporal"), "5");
    }
    // The temporary table went with its session; a new one of the same name starts empty.
    ASSERT_EQ(answer(c, "CREATE TABLE #Temporal (a int) SELECT COUNT(*) FROM #Temporal"), "0");
}
