// Catalog views asked for one table build that table's rows only; what a
// query gets must be what it gets when the view lists every table and the
// WHERE picks the rows, which a condition the server cannot use for the
// lookup (TABLE_NAME + '' = ...) still makes it do.

#include "support/sim_fixture.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

const std::string kShop = R"(
CREATE DATABASE Tienda
GO
CREATE DATABASE Exacta COLLATE Latin1_General_CS_AS
GO
USE Tienda
CREATE TABLE Articulos (Codigo int NOT NULL CONSTRAINT PK_Articulos PRIMARY KEY, Nombre varchar(30) NULL,
  Alta datetime NULL DEFAULT (getdate()), Sello rowversion, Doble AS Codigo * 2)
CREATE TABLE Lineas (Linea int IDENTITY(1,1) CONSTRAINT PK_Lineas PRIMARY KEY,
  Codigo int NULL CONSTRAINT FK_Lineas_Articulos REFERENCES Articulos (Codigo))
CREATE TABLE Otra (a int)
GO
CREATE SCHEMA ventas
GO
CREATE TABLE ventas.Articulos (Codigo int, Precio money)
GO
CREATE VIEW VistaArticulos AS SELECT Codigo, Nombre FROM Articulos
GO
USE Exacta
CREATE TABLE Articulos (Codigo int)
)";

struct Lookup {
    const char* name;
    const char* database;
    std::string filtered;    // asks for the table by name
    std::string everything;  // the same, with the name behind an expression
    size_t rows;
};

const Lookup kLookups[] = {
    {"TablesByName", "Tienda", "SELECT TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE FROM Information_Schema.Tables WHERE table_name = 'articulos' ORDER BY 1",
     "SELECT TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE FROM Information_Schema.Tables WHERE table_name + '' = 'articulos' ORDER BY 1", 2},
    {"TablesBySchemaAndName", "Tienda",
     "SELECT TABLE_SCHEMA, TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA = N'VENTAS' AND 'Articulos' = TABLE_NAME",
     "SELECT TABLE_SCHEMA, TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA + '' = N'VENTAS' AND 'Articulos' = TABLE_NAME + ''", 1},
    {"TrailingBlanksCompareEqual", "Tienda", "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES t WHERE t.TABLE_NAME = 'Otra   '",
     "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES t WHERE t.TABLE_NAME + '' = 'Otra   '", 1},
    {"AVariableNamesTheTable", "Tienda",
     "DECLARE @t sysname SET @t = 'Lineas' SELECT COLUMN_NAME, ORDINAL_POSITION, DATA_TYPE, IS_NULLABLE FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = @t",
     "DECLARE @t sysname SET @t = 'Lineas' SELECT COLUMN_NAME, ORDINAL_POSITION, DATA_TYPE, IS_NULLABLE FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME + '' = @t", 2},
    {"TheToolsColumnQuery", "Tienda",
     "SELECT Column_name, (SELECT columnproperty (object_id ('dbo.Articulos' ),Column_name, 'IsIdentity')) AS IsIdentity, "
     "(SELECT columnproperty (object_id ('dbo.Articulos' ),Column_name, 'IsComputed')) AS IsComputed, DATA_TYPE, COLUMN_DEFAULT "
     "FROM Information_Schema.Columns  WHERE Table_Name='Articulos' AND TABLE_SCHEMA = 'dbo'",
     "SELECT Column_name, (SELECT columnproperty (object_id ('dbo.Articulos' ),Column_name, 'IsIdentity')) AS IsIdentity, "
     "(SELECT columnproperty (object_id ('dbo.Articulos' ),Column_name, 'IsComputed')) AS IsComputed, DATA_TYPE, COLUMN_DEFAULT "
     "FROM Information_Schema.Columns  WHERE Table_Name+''='Articulos' AND TABLE_SCHEMA+'' = 'dbo'", 5},
    {"AViewsColumns", "Tienda", "SELECT COLUMN_NAME, DATA_TYPE FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'VistaArticulos'",
     "SELECT COLUMN_NAME, DATA_TYPE FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME + '' = 'VistaArticulos'", 2},
    {"AMissingTable", "Tienda", "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = 'NoHay'",
     "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME + '' = 'NoHay'", 0},
    {"ACaseSensitiveDatabaseMissesAnotherCase", "Exacta",
     "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = 'articulos'",
     "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME + '' = 'articulos'", 0},
    {"ACaseSensitiveDatabaseFindsItsOwnCase", "Exacta",
     "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = 'Articulos'",
     "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME + '' = 'Articulos'", 1},
    {"AnotherDatabasesView", "Exacta",
     "SELECT TABLE_SCHEMA FROM Tienda.INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = 'ARTICULOS' ORDER BY 1",
     "SELECT TABLE_SCHEMA FROM Tienda.INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME + '' = 'ARTICULOS' ORDER BY 1", 2},
    {"KeyColumns", "Tienda",
     "SELECT CONSTRAINT_NAME, COLUMN_NAME, ORDINAL_POSITION FROM INFORMATION_SCHEMA.KEY_COLUMN_USAGE WHERE TABLE_NAME = 'Lineas' ORDER BY 1",
     "SELECT CONSTRAINT_NAME, COLUMN_NAME, ORDINAL_POSITION FROM INFORMATION_SCHEMA.KEY_COLUMN_USAGE WHERE TABLE_NAME + '' = 'Lineas' ORDER BY 1", 2},
    {"TableConstraints", "Tienda",
     "SELECT CONSTRAINT_NAME, CONSTRAINT_TYPE FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS WHERE TABLE_NAME = 'Articulos'",
     "SELECT CONSTRAINT_NAME, CONSTRAINT_TYPE FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS WHERE TABLE_NAME + '' = 'Articulos'", 1},
    {"SysobjectsByName", "Tienda", "SELECT name, xtype, parent_obj FROM sysobjects WHERE name = 'pk_articulos'",
     "SELECT name, xtype, parent_obj FROM sysobjects WHERE name + '' = 'pk_articulos'", 1},
    {"OrIsNotALookup", "Tienda",
     "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = 'Otra' OR TABLE_NAME = 'Lineas' ORDER BY 1",
     "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME + '' = 'Otra' OR TABLE_NAME + '' = 'Lineas' ORDER BY 1", 2},
};

class CatalogLookup : public ::testing::TestWithParam<Lookup> {
protected:
    void SetUp() override { f.add(serverSetup("CENTRAL", kVersion2019, {kShop})); }
    SimFixture f;
};

} // namespace

TEST_P(CatalogLookup, AsksForOneTableAndGetsWhatTheWholeListGives)
{
    const Lookup& l = GetParam();
    auto c = f.connect("CENTRAL", l.database);
    ASSERT_TRUE(c.connected()) << describe(c.diags());
    auto one = c.exec(l.filtered);
    ASSERT_TRUE(one.ok) << describe(one.diags);
    auto all = c.exec(l.everything);
    ASSERT_TRUE(all.ok) << describe(all.diags);
    EXPECT_EQ(one.rows.size(), l.rows);
    EXPECT_EQ(one.rows, all.rows);
    ASSERT_EQ(one.columns.size(), all.columns.size());
    for (size_t i = 0; i < one.columns.size(); ++i) {
        EXPECT_EQ(one.columns[i].name, all.columns[i].name);
        EXPECT_EQ(one.columns[i].sqlType, all.columns[i].sqlType);
    }
}

INSTANTIATE_TEST_SUITE_P(Views, CatalogLookup, ::testing::ValuesIn(kLookups),
                         [](const ::testing::TestParamInfo<Lookup>& i) { return std::string(i.param.name); });

TEST(CatalogLookupErrors, AMisspeltColumnIsRefusedEvenWhenNoTableMatches)
{
    SimFixture f;
    f.add(serverSetup("CENTRAL", kVersion2019, {kShop}));
    auto c = f.connect("CENTRAL", "Tienda");
    ASSERT_TRUE(c.connected()) << describe(c.diags());
    for (const std::string& sql :
         {std::string("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = 'NoHay' AND TABLA = 'x'"),
          std::string("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = 'Otra' AND TABLA = 'x'")}) {
        SCOPED_TRACE(sql);
        auto r = c.exec(sql);
        EXPECT_FALSE(r.ok);
        ASSERT_TRUE(r.hasDiag(207)) << describe(r.diags);
        for (const auto& d : r.diags) {
            if (d.nativeError == 207) {
                EXPECT_EQ(serverMessage(d), "Invalid column name 'TABLA'.");
            }
        }
    }
    auto journal = f.journal("CENTRAL");
    ASSERT_EQ(journal.size(), 2u);
    for (const auto& e : f.sim->server("CENTRAL").journal().entries()) {
        if (e.kind == sqlsim::JournalEntry::Kind::Batch) {
            EXPECT_EQ(e.errorNumber, 207);
        }
    }
}
