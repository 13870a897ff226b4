// SET FMTONLY ON: every statement describes the result it would give and
// changes nothing; SET FMTONLY OFF brings the data back as it was.

#include "support/sim_fixture.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

const std::string kShop = R"(
CREATE DATABASE Tienda
GO
USE Tienda
CREATE TABLE Articulos (Codigo int NOT NULL PRIMARY KEY, Nombre varchar(30) NULL, Precio money NULL)
INSERT INTO Articulos VALUES (1, 'uno', 1.5)
INSERT INTO Articulos VALUES (2, 'dos', 2.5)
CREATE TABLE Viejos (a int)
)";

class FmtOnly : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.add(serverSetup("TPV08", kVersion2008, {kShop}));
        c = std::make_unique<OdbcConnection>(f.connect("TPV08", "Tienda"));
        ASSERT_TRUE(c->connected()) << describe(c->diags());
    }
    std::vector<std::string> names(const ResultSet& s)
    {
        std::vector<std::string> out;
        for (const auto& col : s.columns) out.push_back(col.name);
        return out;
    }
    SimFixture f;
    std::unique_ptr<OdbcConnection> c;
};

} // namespace

TEST_F(FmtOnly, ASelectSendsItsColumnsAndNoRows)
{
    auto r = c->exec("SET FMTONLY ON SELECT Codigo, Nombre AS Descripcion, Precio * 2 AS Doble FROM Articulos WHERE Codigo > 0 "
                     "SELECT COUNT(*) AS Cuantos FROM Articulos SET FMTONLY OFF");
    ASSERT_TRUE(r.ok) << describe(r.diags);
    std::vector<const ResultSet*> withColumns;
    for (const auto& s : r.sets)
        if (!s.columns.empty()) withColumns.push_back(&s);
    ASSERT_EQ(withColumns.size(), 2u);
    EXPECT_EQ(names(*withColumns[0]), (std::vector<std::string>{"Codigo", "Descripcion", "Doble"}));
    EXPECT_EQ(withColumns[0]->columns[0].sqlType, SQL_INTEGER);
    EXPECT_EQ(withColumns[0]->columns[1].sqlType, SQL_VARCHAR);
    EXPECT_TRUE(withColumns[0]->rows.empty());
    EXPECT_EQ(names(*withColumns[1]), (std::vector<std::string>{"Cuantos"}));
    EXPECT_TRUE(withColumns[1]->rows.empty());

    auto after = c->exec("SELECT COUNT(*) FROM Articulos");
    ASSERT_TRUE(after.ok) << describe(after.diags);
    EXPECT_EQ(after.rows.at(0)[0], "2");
}

TEST_F(FmtOnly, WritesAndDefinitionsChangeNothing)
{
    const std::vector<std::string> statements = {
        "INSERT INTO Articulos VALUES (3, 'tres', 3)",
        "UPDATE Articulos SET Nombre = 'cambiado'",
        "DELETE FROM Articulos WHERE Codigo = 1",
        "TRUNCATE TABLE Articulos",
        "SELECT * INTO Copia FROM Articulos",
        "CREATE TABLE Nueva (a int)",
        "DROP TABLE Viejos",
        "ALTER TABLE Articulos ADD Extra int NULL",
    };
    ASSERT_TRUE(c->exec("SET FMTONLY ON").ok);
    for (const auto& sql : statements) {
        SCOPED_TRACE(sql);
        auto r = c->exec(sql);
        EXPECT_TRUE(r.ok) << describe(r.diags);
        for (const auto& s : r.sets) EXPECT_TRUE(s.rows.empty());
    }
    ASSERT_TRUE(c->exec("SET FMTONLY OFF").ok);

    auto rows = c->exec("SELECT Codigo, Nombre FROM Articulos ORDER BY Codigo");
    ASSERT_TRUE(rows.ok) << describe(rows.diags);
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.rows[0], (Row{"1", "uno"}));
    EXPECT_EQ(rows.rows[1], (Row{"2", "dos"}));
    EXPECT_EQ(rows.columns.size(), 2u);
    auto tables = c->exec("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES ORDER BY TABLE_NAME");
    ASSERT_TRUE(tables.ok);
    ASSERT_EQ(tables.rows.size(), 2u);
    EXPECT_EQ(tables.rows[0][0], "Articulos");
    EXPECT_EQ(tables.rows[1][0], "Viejos");
    auto columns = c->exec("SELECT COUNT(*) FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'Articulos'");
    EXPECT_EQ(columns.rows.at(0)[0], "3");

    // Each statement reached the server and none failed.
    auto journal = f.sim->server("TPV08").journal().entries();
    for (const auto& sql : statements) {
        bool seen = false;
        for (const auto& e : journal) seen = seen || (e.text == sql && e.ok && !e.rowCount);
        EXPECT_TRUE(seen) << sql;
    }
}

TEST_F(FmtOnly, BothBranchesOfAnIfDescribeTheirResults)
{
    auto r = c->exec("SET FMTONLY ON IF 1 = 0 SELECT Codigo AS Rama1 FROM Articulos ELSE SELECT Nombre AS Rama2 FROM Articulos "
                     "SET FMTONLY OFF");
    ASSERT_TRUE(r.ok) << describe(r.diags);
    std::vector<std::string> heads;
    for (const auto& s : r.sets)
        if (!s.columns.empty()) heads.push_back(s.columns[0].name);
    EXPECT_EQ(heads, (std::vector<std::string>{"Rama1", "Rama2"}));
}

TEST_F(FmtOnly, AMissingTableIsStillRefused)
{
    ASSERT_TRUE(c->exec("SET FMTONLY ON").ok);
    for (const std::string sql : {"SELECT a FROM NoHay", "INSERT INTO NoHay VALUES (1)", "DELETE FROM NoHay"}) {
        SCOPED_TRACE(sql);
        auto r = c->exec(sql);
        EXPECT_FALSE(r.ok);
        ASSERT_TRUE(r.hasDiag(208)) << describe(r.diags);
        for (const auto& d : r.diags) {
            if (d.nativeError == 208) {
                EXPECT_EQ(serverMessage(d), "Invalid object name 'NoHay'.");
            }
        }
    }
}
