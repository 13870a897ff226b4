// A table's definition as each release's catalog shows it: the 2000 system
// tables (kept as views by later releases) and, from 2005, the sys views;
// and the CREATE forms a release accepts or refuses.

#include "support/sim_fixture.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

const std::string kTienda = R"(
CREATE DATABASE Tienda
GO
USE Tienda
CREATE TABLE Familias (Cod smallint NOT NULL CONSTRAINT PK_Familias PRIMARY KEY, Nombre varchar(20) NULL)
CREATE TABLE Articulos (
  Id int IDENTITY(100, 5) NOT NULL,
  Codigo varchar(10) COLLATE Latin1_General_CS_AS NOT NULL,
  Nombre nvarchar(40) NULL CONSTRAINT DF_Articulos_Nombre DEFAULT (N'sin nombre'),
  Precio decimal(9, 2) NOT NULL CONSTRAINT CK_Articulos_Precio CHECK (Precio >= 0),
  Familia smallint NULL,
  Doble AS Precio * 2,
  CONSTRAINT PK_Articulos PRIMARY KEY NONCLUSTERED (Id),
  CONSTRAINT UQ_Articulos_Codigo UNIQUE CLUSTERED (Codigo DESC),
  CONSTRAINT FK_Articulos_Familias FOREIGN KEY (Familia) REFERENCES Familias (Cod))
CREATE INDEX IX_Articulos_Familia ON Articulos (Familia, Nombre DESC)
)";

struct Consulta {
    const char* name;
    const char* version;
    std::string sql;
    std::vector<Row> rows;
};

Row fila(std::initializer_list<const char*> v)
{
    Row r;
    for (const char* s : v) r.push_back(s ? std::optional<std::string>(s) : std::nullopt);
    return r;
}

const Consulta kConsultas[] = {
    {"SysColumns2000", kVersion2000,
     "SELECT c.name, c.xtype, c.length, c.prec, c.scale, c.collation, c.isnullable, c.iscomputed, "
     "COLUMNPROPERTY(c.id, c.name, 'IsIdentity'), IDENT_SEED('Articulos'), IDENT_INCR('Articulos'), OBJECT_NAME(c.cdefault) "
     "FROM syscolumns c WHERE c.id = OBJECT_ID('Articulos') ORDER BY c.colid",
     {fila({"Id", "56", "4", "10", "0", nullptr, "0", "0", "1", "100", "5", nullptr}),
      fila({"Codigo", "167", "10", "10", "0", "Latin1_General_CS_AS", "0", "0", "0", "100", "5", nullptr}),
      fila({"Nombre", "231", "80", "40", "0", "Modern_Spanish_CI_AS", "1", "0", "0", "100", "5", "DF_Articulos_Nombre"}),
      fila({"Precio", "106", "5", "9", "2", nullptr, "0", "0", "0", "100", "5", nullptr}),
      fila({"Familia", "52", "2", "5", "0", nullptr, "1", "0", "0", "100", "5", nullptr}),
      fila({"Doble", "106", "13", "20", "2", nullptr, "1", "1", "0", "100", "5", nullptr})}},
    {"SysTypesNameTheBaseTypes2000", kVersion2000,
     "SELECT name FROM systypes WHERE xusertype = xtype AND xtype IN (56, 167, 231) ORDER BY xtype",
     {fila({"int"}), fila({"varchar"}), fila({"nvarchar"})}},
    {"SysObjectsOfTheConstraints2000", kVersion2000,
     "SELECT name, xtype FROM sysobjects WHERE parent_obj = OBJECT_ID('Articulos') ORDER BY name",
     {fila({"CK_Articulos_Precio", "C "}), fila({"DF_Articulos_Nombre", "D "}), fila({"FK_Articulos_Familias", "F "}),
      fila({"PK_Articulos", "PK"}), fila({"UQ_Articulos_Codigo", "UQ"})}},
    {"SysCommentsHoldTheTexts2000", kVersion2000,
     "SELECT OBJECT_NAME(id), number, text FROM syscomments "
     "WHERE OBJECTPROPERTY(id, 'IsUserTable') = 1 OR OBJECTPROPERTY(id, 'IsConstraint') = 1 ORDER BY 1, 2",
     {fila({"Articulos", "6", "(Precio * 2)"}), fila({"CK_Articulos_Precio", "0", "(Precio >= 0)"}),
      fila({"DF_Articulos_Nombre", "0", "(N'sin nombre')"})}},
    {"SysIndexes2000", kVersion2000,
     "SELECT OBJECT_NAME(id), indid, name, INDEXPROPERTY(id, name, 'IsUnique'), INDEXPROPERTY(id, name, 'IsClustered'), "
     "INDEXPROPERTY(id, name, 'IsStatistics'), status & 6162 FROM sysindexes WHERE indid BETWEEN 1 AND 254 ORDER BY 1, 2",
     {fila({"Articulos", "1", "UQ_Articulos_Codigo", "1", "1", "0", "4114"}), fila({"Articulos", "2", "PK_Articulos", "1", "0", "0", "2050"}),
      fila({"Articulos", "3", "IX_Articulos_Familia", "0", "0", "0", "0"}), fila({"Familias", "1", "PK_Familias", "1", "1", "0", "2066"})}},
    {"SysIndexKeys2000", kVersion2000,
     "SELECT indid, colid, keyno, INDEXKEY_PROPERTY(id, indid, keyno, 'IsDescending') FROM sysindexkeys "
     "WHERE id = OBJECT_ID('Articulos') ORDER BY indid, keyno",
     {fila({"1", "2", "1", "1"}), fila({"2", "1", "1", "0"}), fila({"3", "5", "1", "0"}), fila({"3", "3", "2", "1"})}},
    {"SysColumns2019", kVersion2019,
     "SELECT c.name, c.system_type_id, c.max_length, c.[precision], c.scale, c.collation_name, c.is_nullable, c.is_identity, "
     "c.is_computed FROM sys.columns c JOIN sys.tables t ON t.object_id = c.object_id WHERE t.name = 'Articulos' ORDER BY c.column_id",
     {fila({"Id", "56", "4", "10", "0", nullptr, "0", "1", "0"}),
      fila({"Codigo", "167", "10", "0", "0", "Latin1_General_CS_AS", "0", "0", "0"}),
      fila({"Nombre", "231", "80", "0", "0", "Modern_Spanish_CI_AS", "1", "0", "0"}),
      fila({"Precio", "106", "5", "9", "2", nullptr, "0", "0", "0"}), fila({"Familia", "52", "2", "5", "0", nullptr, "1", "0", "0"}),
      fila({"Doble", "106", "13", "20", "2", nullptr, "1", "0", "1"})}},
    {"ComputedDefaultAndCheckTexts2019", kVersion2019,
     "SELECT 'computed', name, definition FROM sys.computed_columns UNION ALL "
     "SELECT 'default', name, definition FROM sys.default_constraints UNION ALL "
     "SELECT 'check', name, definition FROM sys.check_constraints",
     {fila({"computed", "Doble", "(Precio * 2)"}), fila({"default", "DF_Articulos_Nombre", "(N'sin nombre')"}),
      fila({"check", "CK_Articulos_Precio", "(Precio >= 0)"})}},
    {"SysIndexes2019", kVersion2019,
     "SELECT i.index_id, i.name, i.type, i.is_unique, i.is_primary_key, i.is_unique_constraint FROM sys.indexes i "
     "WHERE i.object_id = OBJECT_ID('Articulos') ORDER BY i.index_id",
     {fila({"1", "UQ_Articulos_Codigo", "1", "1", "0", "1"}), fila({"2", "PK_Articulos", "2", "1", "1", "0"}),
      fila({"3", "IX_Articulos_Familia", "2", "0", "0", "0"})}},
    {"SysIndexColumns2019", kVersion2019,
     "SELECT index_id, column_id, key_ordinal, is_descending_key, is_included_column FROM sys.index_columns "
     "WHERE object_id = OBJECT_ID('Articulos') ORDER BY index_id, index_column_id",
     {fila({"1", "2", "1", "1", "0"}), fila({"2", "1", "1", "0", "0"}), fila({"3", "5", "1", "0", "0"}), fila({"3", "3", "2", "1", "0"})}},
};

class DefinitionViews : public ::testing::TestWithParam<Consulta> {};

} // namespace

TEST_P(DefinitionViews, ShowTheTablesDefinition)
{
    const Consulta& q = GetParam();
    SimFixture f;
    f.add(serverSetup("S", q.version, {kTienda}));
    auto c = f.connect("S", "Tienda");
    ASSERT_TRUE(c.connected()) << describe(c.diags());
    auto r = c.exec(q.sql);
    ASSERT_TRUE(r.ok) << describe(r.diags);
    EXPECT_EQ(r.rows, q.rows);
}

INSTANTIATE_TEST_SUITE_P(Views, DefinitionViews, ::testing::ValuesIn(kConsultas),
                         [](const ::testing::TestParamInfo<Consulta>& i) { return std::string(i.param.name); });

TEST(DefinitionViewsByRelease, TheSysViewsCameWith2005)
{
    SimFixture f;
    f.add(serverSetup("S", kVersion2000, {kTienda}));
    auto c = f.connect("S", "Tienda");
    for (const char* v : {"sys.columns", "sys.indexes", "sys.default_constraints", "sys.check_constraints", "sys.computed_columns"}) {
        auto r = c.exec(std::string("SELECT * FROM ") + v);
        EXPECT_FALSE(r.ok) << v;
        EXPECT_TRUE(r.hasDiag(208)) << v << describe(r.diags);
    }
}

TEST(DefinitionConstraints, InsertsKeepUniqueAndCheckConstraints)
{
    SimFixture f;
    f.add(serverSetup("S", kVersion2019, {kTienda}));
    auto c = f.connect("S", "Tienda");
    ASSERT_TRUE(c.exec("INSERT INTO Familias VALUES (1, 'Ropa')").ok);
    ASSERT_TRUE(c.exec("INSERT INTO Articulos (Codigo, Precio, Familia) VALUES ('A', 1, 1)").ok);
    auto precio = c.exec("INSERT INTO Articulos (Codigo, Precio) VALUES ('B', -1)");
    ASSERT_TRUE(precio.hasDiag(547)) << describe(precio.diags);
    EXPECT_EQ(serverMessage(precio.diags[0]), "The INSERT statement conflicted with the CHECK constraint \"CK_Articulos_Precio\". "
                                              "The conflict occurred in database \"Tienda\", table \"dbo.Articulos\", column 'Precio'.");
    auto codigo = c.exec("INSERT INTO Articulos (Codigo, Precio) VALUES ('A', 2)");
    ASSERT_TRUE(codigo.hasDiag(2627)) << describe(codigo.diags);
    EXPECT_EQ(serverMessage(codigo.diags[0]), "Violation of UNIQUE KEY constraint 'UQ_Articulos_Codigo'. Cannot insert duplicate key "
                                              "in object 'dbo.Articulos'. The duplicate key value is (A).");
    auto r = c.exec("SELECT Id, Nombre, Doble FROM Articulos");
    EXPECT_EQ(r.rows, (std::vector<Row>{fila({"100", "sin nombre", "2.00"})}));
}

TEST(DefinitionConstraints, AUniqueIndexOverDuplicatesIsRefused)
{
    SimFixture f;
    f.add(serverSetup("S", kVersion2008, {"CREATE DATABASE D\nGO\nUSE D\nCREATE TABLE T (a int)\nINSERT INTO T VALUES (1)\nINSERT INTO T VALUES (1)"}));
    auto c = f.connect("S", "D");
    auto r = c.exec("CREATE UNIQUE INDEX IX_T ON T (a)");
    ASSERT_TRUE(r.hasDiag(1505)) << describe(r.diags);
    auto again = c.exec("CREATE INDEX IX_T ON T (a)\nCREATE INDEX IX_T ON T (a)");
    ASSERT_TRUE(again.hasDiag(1913)) << describe(again.diags);
}

TEST(DefinitionConstraints, PersistedIsRefusedBy2000)
{
    SimFixture f;
    f.add(serverSetup("S", kVersion2000, {"CREATE DATABASE D"}));
    auto c = f.connect("S", "D");
    auto r = c.exec("CREATE TABLE T (Fecha datetime NULL, Ejercicio AS YEAR(Fecha) PERSISTED)");
    ASSERT_TRUE(r.hasDiag(170)) << describe(r.diags);
    EXPECT_FALSE(c.exec("SELECT * FROM T").ok);
    f.add(serverSetup("N", kVersion2005, {"CREATE DATABASE D"}));
    auto n = f.connect("N", "D");
    ASSERT_TRUE(n.exec("CREATE TABLE T (Fecha datetime NULL, Ejercicio AS YEAR(Fecha) PERSISTED)").ok);
    auto p = n.exec("SELECT is_persisted FROM sys.computed_columns");
    EXPECT_EQ(p.rows, (std::vector<Row>{fila({"1"})}));
}
