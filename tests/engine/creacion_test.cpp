// A table the run creates on the target is the source's table: its columns
// with their types and collations, identity, computed columns, defaults, keys,
// checks and indexes, and the foreign keys between the run's tables.

#include "engine_fixture.h"

using namespace enginetest;
using testsupport::Row;

namespace {

std::string fuente(bool persistida)
{
    return std::string(R"(
CREATE DATABASE VexaDis_TPV
GO
USE VexaDis_TPV
CREATE TABLE Familias (Cod smallint NOT NULL CONSTRAINT PK_Familias PRIMARY KEY, Nombre varchar(20) NULL)
CREATE TABLE Articulos (
  Id int IDENTITY(100, 5) NOT NULL,
  Codigo varchar(10) COLLATE Latin1_General_CS_AS NOT NULL,
  Precio decimal(9, 2) NOT NULL CONSTRAINT CK_Articulos_Precio CHECK (Precio >= 0),
  Alta datetime NULL CONSTRAINT DF_Articulos_Alta DEFAULT ('20260301'),
  Familia smallint NULL,
  Doble AS Precio * 2,)") +
           (persistida ? "\n  Ejercicio AS YEAR(Alta) PERSISTED," : "") + R"(
  CONSTRAINT PK_Articulos PRIMARY KEY (Id),
  CONSTRAINT UQ_Articulos_Codigo UNIQUE (Codigo),
  CONSTRAINT FK_Articulos_Familias FOREIGN KEY (Familia) REFERENCES Familias (Cod))
CREATE INDEX IX_Articulos_Familia ON Articulos (Familia, Codigo DESC)
INSERT INTO Familias VALUES (1, 'Ropa')
INSERT INTO Articulos (Codigo, Precio, Alta, Familia) VALUES ('A', 10, '20260105', 1)
INSERT INTO Articulos (Codigo, Precio, Alta, Familia) VALUES ('B', 5, '20260106', 1)
)";
}

struct Release {
    const char* name;
    const char* version;
    bool persistida;  // PERSISTED came with 2005
};

const Release kReleases[] = {
    {"Sql2000", testsupport::kVersion2000, false},
    {"Sql2005", testsupport::kVersion2005, true},
    {"Sql2008", testsupport::kVersion2008, true},
    {"Sql2019", testsupport::kVersion2019, true},
};

class Creacion : public EngineFixture, public ::testing::WithParamInterface<Release> {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        f.add(testsupport::serverSetup("TPV01", GetParam().version, {fuente(GetParam().persistida)}));
        f.add(testsupport::serverSetup("TPV02", testsupport::kVersion2019, {"CREATE DATABASE VexaDis_TPV"}));
    }
    std::vector<Row> destino(const std::string& sql) { return query("TPV02", "VexaDis_TPV", sql); }
};

} // namespace

TEST_P(Creacion, ACreatedTableKeepsTheSourcesDefinitionAndItsRows)
{
    auto e = engine("TPV01", "TPV02");
    e->Importar();
    EXPECT_TRUE(events.errors.empty()) << events.errors[0].first << ": " << events.errors[0].second;
    EXPECT_TRUE(e->TablasSinDefinicion().isEmpty());
    EXPECT_EQ(destino("SELECT Id, Codigo, Doble FROM Articulos ORDER BY Id"),
              (std::vector<Row>{{"100", "A", "20.00"}, {"105", "B", "10.00"}}));

    // Identity with its seed and increment, going on after the rows copied.
    EXPECT_EQ(destino("SELECT IDENT_SEED('Articulos'), IDENT_INCR('Articulos')"), (std::vector<Row>{{"100", "5"}}));
    // Computed columns stay computed, persisted where the source's is.
    const std::vector<Row> calculadas =
        GetParam().persistida ? std::vector<Row>{{"Doble", "0"}, {"Ejercicio", "1"}} : std::vector<Row>{{"Doble", "0"}};
    EXPECT_EQ(destino("SELECT name, is_persisted FROM sys.computed_columns ORDER BY name"), calculadas);
    // Types, collation and nullability.
    EXPECT_EQ(destino("SELECT c.name, c.system_type_id, c.max_length, c.[precision], c.scale, c.collation_name, c.is_nullable "
                      "FROM sys.columns c WHERE c.object_id = OBJECT_ID('Articulos') AND c.is_computed = 0 ORDER BY c.column_id"),
              (std::vector<Row>{{"Id", "56", "4", "10", "0", std::nullopt, "0"},
                                {"Codigo", "167", "10", "0", "0", "Latin1_General_CS_AS", "0"},
                                {"Precio", "106", "5", "9", "2", std::nullopt, "0"},
                                {"Alta", "61", "8", "23", "3", std::nullopt, "1"},
                                {"Familia", "52", "2", "5", "0", std::nullopt, "1"}}));
    // Constraints and indexes under the source's names.
    EXPECT_EQ(destino("SELECT name FROM sys.default_constraints"), (std::vector<Row>{{"DF_Articulos_Alta"}}));
    EXPECT_EQ(destino("SELECT name FROM sys.check_constraints"), (std::vector<Row>{{"CK_Articulos_Precio"}}));
    EXPECT_EQ(destino("SELECT name, is_unique, is_primary_key, is_unique_constraint FROM sys.indexes "
                      "WHERE object_id = OBJECT_ID('Articulos') AND index_id > 0 ORDER BY index_id"),
              (std::vector<Row>{{"PK_Articulos", "1", "1", "0"}, {"UQ_Articulos_Codigo", "1", "0", "1"},
                                {"IX_Articulos_Familia", "0", "0", "0"}}));
    EXPECT_EQ(destino("SELECT ic.column_id, ic.is_descending_key FROM sys.index_columns ic JOIN sys.indexes i "
                      "ON i.object_id = ic.object_id AND i.index_id = ic.index_id WHERE i.name = 'IX_Articulos_Familia' "
                      "ORDER BY ic.index_column_id"),
              (std::vector<Row>{{"5", "0"}, {"2", "1"}}));
    // The foreign key, created after the copy with its rows checked.
    EXPECT_EQ(destino("SELECT name, OBJECT_NAME(parent_object_id), OBJECT_NAME(referenced_object_id), is_not_trusted "
                      "FROM sys.foreign_keys"),
              (std::vector<Row>{{"FK_Articulos_Familias", "Articulos", "Familias", "0"}}));

    // The till program's own inserts work as on the source, and the table refuses what the source refuses.
    auto c = f.connect("TPV02", "VexaDis_TPV");
    ASSERT_TRUE(c.exec("INSERT INTO Articulos (Codigo, Precio) VALUES ('C', 1)").ok);
    EXPECT_EQ(destino("SELECT Id, CONVERT(varchar(8), Alta, 112) FROM Articulos WHERE Codigo = 'C'"),
              (std::vector<Row>{{"110", "20260301"}}));
    EXPECT_TRUE(c.exec("INSERT INTO Articulos (Codigo, Precio) VALUES ('D', -1)").hasDiag(547));
    EXPECT_TRUE(c.exec("INSERT INTO Articulos (Codigo, Precio) VALUES ('A', 1)").hasDiag(2627));
    EXPECT_TRUE(c.exec("INSERT INTO Articulos (Codigo, Precio, Familia) VALUES ('E', 1, 9)").hasDiag(547));
}

TEST_P(Creacion, ADefinitionThatCannotBeReadFallsBackToTheStructureCopy)
{
    const char* consulta = GetParam().version == std::string(testsupport::kVersion2000) ? " FROM syscolumns " : " FROM sys\\.columns ";
    f.sim->server("TPV01").failNext(consulta, 229, "The SELECT permission was denied on the object.");
    auto e = engine("TPV01", "TPV02");
    e->Importar();
    EXPECT_EQ(e->TablasSinDefinicion(), (QStringList{QStringLiteral("Familias"), QStringLiteral("Articulos")}));
    const auto j = f.journal("TPV02");
    const std::string copia = "SELECT * INTO [VexaDis_TPV].dbo.[Articulos] FROM [" + f.sim->dataSource("TPV01") +
                              "].VexaDis_TPV.dbo.[Articulos] WHERE 1=2";
    EXPECT_NE(std::find(j.begin(), j.end(), copia), j.end());
    // The rows still come; what the structure copy cannot carry is missing, and no key is attempted.
    EXPECT_EQ(destino("SELECT Codigo FROM Articulos ORDER BY Codigo"), (std::vector<Row>{{"A"}, {"B"}}));
    EXPECT_EQ(destino("SELECT COUNT(*) FROM sys.indexes WHERE object_id = OBJECT_ID('Articulos') AND index_id > 0"),
              (std::vector<Row>{{"0"}}));
    for (const auto& s : j) EXPECT_EQ(s.find("FOREIGN KEY"), std::string::npos) << s;
}

INSTANTIATE_TEST_SUITE_P(Origenes, Creacion, ::testing::ValuesIn(kReleases),
                         [](const ::testing::TestParamInfo<Release>& i) { return std::string(i.param.name); });

namespace {
class CreacionEntreVersiones : public EngineFixture {};
} // namespace

TEST_F(CreacionEntreVersiones, ACreateTheTargetRefusesFallsBackToTheStructureCopy)
{
    auto& t = *this;
    t.f.add(testsupport::serverSetup("TPV01", testsupport::kVersion2008, {fuente(true)}));
    t.f.add(testsupport::serverSetup("TPV02", testsupport::kVersion2000, {"CREATE DATABASE VexaDis_TPV"}));
    auto e = t.engine("TPV01", "TPV02");
    e->Importar();
    // SQL Server 2000 knows no PERSISTED: the table with it comes from the structure copy, the other whole.
    EXPECT_EQ(e->TablasSinDefinicion(), (QStringList{QStringLiteral("Articulos")}));
    EXPECT_EQ(t.query("TPV02", "VexaDis_TPV", "SELECT COUNT(*) FROM Articulos"), (std::vector<Row>{{"2"}}));
    EXPECT_EQ(t.query("TPV02", "VexaDis_TPV", "SELECT name FROM sysobjects WHERE xtype = 'PK'"), (std::vector<Row>{{"PK_Familias"}}));
}

TEST_F(CreacionEntreVersiones, AForeignKeyWhoseRowsDoNotHoldIsReportedAndLeftOut)
{
    auto& t = *this;
    t.f.add(testsupport::serverSetup("TPV01", testsupport::kVersion2008, {fuente(true)}));
    t.f.add(testsupport::serverSetup("TPV02", testsupport::kVersion2008, {"CREATE DATABASE VexaDis_TPV"}));
    t.f.sim->server("TPV02").failNext("^INSERT INTO VexaDis_TPV\\.dbo\\.Familias ", 8152, "String or binary data would be truncated.");
    auto e = t.engine("TPV01", "TPV02");
    e->Importar();
    ASSERT_EQ(t.events.errors.size(), 2u);
    EXPECT_EQ(t.events.errors[0].first, "Importar Tabla  (0)Familias");
    EXPECT_EQ(t.events.errors[1].first, "Articulos");
    EXPECT_EQ(t.events.errors[1].second.rfind("No se pudo crear la clave externa FK_Articulos_Familias: The ALTER TABLE statement "
                                              "conflicted with the FOREIGN KEY constraint",
                                              0),
              0u)
        << t.events.errors[1].second;
    EXPECT_EQ(t.query("TPV02", "VexaDis_TPV", "SELECT COUNT(*) FROM sys.foreign_keys"), (std::vector<Row>{{"0"}}));
    EXPECT_EQ(t.query("TPV02", "VexaDis_TPV", "SELECT COUNT(*) FROM Articulos"), (std::vector<Row>{{"2"}}));
}

TEST_F(CreacionEntreVersiones, AnIndexTheTargetRefusesIsReportedAndTheTableIsKept)
{
    f.add(testsupport::serverSetup("TPV01", testsupport::kVersion2008, {fuente(true)}));
    f.add(testsupport::serverSetup("TPV02", testsupport::kVersion2008, {"CREATE DATABASE VexaDis_TPV"}));
    f.sim->server("TPV02").failNext("^CREATE NONCLUSTERED INDEX IX_Articulos_Familia ", 1105,
                                    "Could not allocate space for object 'dbo.Articulos'.IX_Articulos_Familia'.");
    auto e = engine("TPV01", "TPV02");
    e->Importar();
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0], (std::pair<std::string, std::string>{
                                    "Articulos", "No se pudo crear un índice de la tabla: Could not allocate space for object "
                                                 "'dbo.Articulos'.IX_Articulos_Familia'."}));
    EXPECT_TRUE(e->TablasSinDefinicion().isEmpty());
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT COUNT(*) FROM Articulos"), (std::vector<Row>{{"2"}}));
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT name FROM sys.indexes WHERE object_id = OBJECT_ID('Articulos') AND index_id > 0 "
                                           "ORDER BY index_id"),
              (std::vector<Row>{{"PK_Articulos"}, {"UQ_Articulos_Codigo"}}));
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT COUNT(*) FROM sys.foreign_keys"), (std::vector<Row>{{"1"}}));
}
