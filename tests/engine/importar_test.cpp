// The import run between two till servers: which tables, which statements,
// what the target ends with, and how one table's failure stays its own.

#include "engine_fixture.h"

using namespace enginetest;
using testsupport::Row;
using testsupport::serverSetup;

namespace {

const std::string kOrigen = R"(
CREATE DATABASE VexaDis_TPV
GO
USE VexaDis_TPV
CREATE TABLE Roto (Id int IDENTITY(1,1), X int)
INSERT INTO Roto (X) VALUES (1)
CREATE TABLE Articulos (Codigo int IDENTITY(1,1) PRIMARY KEY, Descripcion varchar(50) NOT NULL, Precio money NULL)
INSERT INTO Articulos (Descripcion, Precio) VALUES ('Camisa', 19.95)
INSERT INTO Articulos (Descripcion, Precio) VALUES ('Pantalón', 35)
INSERT INTO Articulos (Descripcion, Precio) VALUES ('Calcetines', NULL)
DELETE FROM Articulos WHERE Codigo = 2
INSERT INTO Articulos (Descripcion, Precio) VALUES ('Pantalón', 36)
CREATE TABLE Familias (Cod_Familia smallint NOT NULL, Nombre nvarchar(40) NULL)
INSERT INTO Familias  VALUES (1, N'Ropa')
INSERT INTO Familias  VALUES (2, N'Calzado')
CREATE TABLE Clientes (Id int IDENTITY(1,1), Nombre varchar(30))
INSERT INTO Clientes (Nombre) VALUES ('Ana')
INSERT INTO Clientes (Nombre) VALUES ('Luis')
CREATE TABLE Padre (Id int PRIMARY KEY)
INSERT INTO Padre VALUES (1)
CREATE TABLE Contadores (Fecha datetime, Codigo int, Ejercicio AS YEAR(Fecha), Sello rowversion)
INSERT INTO Contadores (Fecha, Codigo) VALUES ('2026-01-01', 41)
CREATE TABLE Agentes (Cod_Agente int)
CREATE TABLE Contador_Vales (Codigo int)
CREATE TABLE TPV_Init (Almacen smallint, NroCaja smallint)
CREATE TABLE tpvPropia (x int)
CREATE TABLE sysdiagramas (x int)
CREATE TABLE _borrar (x int)
GO
CREATE VIEW VistaArticulos AS SELECT Codigo, Descripcion FROM Articulos
)";

const std::string kDestino = R"(
CREATE DATABASE VexaDis_TPV
GO
USE VexaDis_TPV
CREATE TABLE Roto (Id int IDENTITY(1,1), X int, Extra int NOT NULL)
CREATE TABLE Articulos (Codigo int IDENTITY(1,1) PRIMARY KEY, Descripcion varchar(50) NOT NULL, Precio money NULL)
INSERT INTO Articulos (Descripcion, Precio) VALUES ('viejo', 1)
INSERT INTO Articulos (Descripcion, Precio) VALUES ('viejo 2', 2)
CREATE TABLE Padre (Id int PRIMARY KEY)
INSERT INTO Padre VALUES (7)
CREATE TABLE Hijo (Id int, PadreId int CONSTRAINT FK_Hijo_Padre REFERENCES Padre(Id))
CREATE TABLE Contadores (Fecha datetime, Codigo int, Ejercicio AS YEAR(Fecha), Sello rowversion)
)";

class Importar : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        f.add(serverSetup("TPV01", testsupport::kVersion2005, {kOrigen}));
        f.add(serverSetup("TPV02", testsupport::kVersion2008, {kDestino}));
    }
};

} // namespace

TEST_F(Importar, CopiesEveryEligibleTableAndReportsEachOne)
{
    auto e = engine("TPV01", "TPV02");
    EXPECT_TRUE(e->Importar().isEmpty());

    using P = std::pair<std::string, int>;
    EXPECT_EQ(events.after, (std::vector<P>{{"Roto", 0}, {"Articulos", 3}, {"Familias", 2}, {"Clientes", 2},
                                            {"Padre", 1}, {"Contadores", 1}, {"VistaArticulos", 3}}));
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].first, "Importar Tabla  (0)Roto");
    EXPECT_EQ(events.errors[0].second, "El servidor rechazó la sentencia: Invalid column name 'Extra'. La tabla conserva sus filas.");
    // Each failure comes before its table's AfterImport.
    EXPECT_EQ(events.order[0], "E:Importar Tabla  (0)Roto");
    EXPECT_EQ(events.order[1], "A:Roto");

    // The data: keys kept where the target had the identity table, tables created where it had none.
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT Codigo, Descripcion FROM Articulos ORDER BY Codigo"),
              (std::vector<Row>{{"1", "Camisa"}, {"3", "Calcetines"}, {"4", "Pantalón"}}));
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT Nombre FROM Familias ORDER BY Cod_Familia"),
              (std::vector<Row>{{"Ropa"}, {"Calzado"}}));
    // A table another table's foreign key references is refreshed as well.
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT Id FROM Padre"), (std::vector<Row>{{"1"}}));
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT Codigo, Ejercicio FROM Contadores"), (std::vector<Row>{{"41", "2026"}}));
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT COUNT(*) FROM VistaArticulos"), (std::vector<Row>{{"3"}}));
    // A created table keeps its identity, which a structure copy through a linked server would drop.
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT columnproperty(object_id('dbo.Clientes'), 'Id', 'IsIdentity')"),
              (std::vector<Row>{{"1"}}));
    // Left out: the company-wide list, TPV, SYS and underscore names.
    EXPECT_EQ(query("TPV02", "VexaDis_TPV",
                    "SELECT COUNT(*) FROM Information_Schema.Tables WHERE Table_Name IN "
                    "('Agentes', 'Contador_Vales', 'TPV_Init', 'tpvPropia', 'sysdiagramas', '_borrar')"),
              (std::vector<Row>{{"0"}}));
}

TEST_F(Importar, SendsTheStatementsOfEachTableInOrder)
{
    auto e = engine("TPV01", "TPV02");
    e->Importar();
    std::string src = f.sim->dataSource("TPV01");
    auto target = f.journal("TPV02");
    auto find = [&](const std::string& s) { return std::find(target.begin(), target.end(), s) - target.begin(); };
    // The target's catalog is read once, before the first table: no table of the run asks for its own.
    const std::vector<std::string> catalogo = {
        "SELECT CONVERT(nvarchar(128), DATABASEPROPERTYEX(DB_NAME(), 'Collation'))",
        "SELECT TABLE_NAME, COLUMN_NAME, COLUMNPROPERTY(OBJECT_ID('dbo.' + QUOTENAME(TABLE_NAME)), COLUMN_NAME, 'IsIdentity'), "
        "COLUMNPROPERTY(OBJECT_ID('dbo.' + QUOTENAME(TABLE_NAME)), COLUMN_NAME, 'IsComputed'), DATA_TYPE FROM "
        "INFORMATION_SCHEMA.COLUMNS ORDER BY TABLE_NAME, ORDINAL_POSITION",
    };
    const auto c = find(catalogo[0]);
    ASSERT_LE(size_t(c) + catalogo.size(), target.size());
    EXPECT_EQ(std::vector<std::string>(target.begin() + c, target.begin() + c + ptrdiff_t(catalogo.size())), catalogo);
    EXPECT_EQ(std::count(target.begin(), target.end(), catalogo[1]), 1);
    for (const auto& s : target) EXPECT_EQ(s.find("WHERE table_name ='"), std::string::npos) << s;

    // An existing identity table: three batches, keys kept.
    const auto articulos = refrescoDe(src, "Articulos", " Codigo, Descripcion, Precio", true);
    auto at = find(articulos[0]);
    ASSERT_LE(size_t(at) + articulos.size(), target.size());
    EXPECT_EQ(std::vector<std::string>(target.begin() + at, target.begin() + at + ptrdiff_t(articulos.size())), articulos);
    EXPECT_LT(c, at);

    // A missing table: created with the source's definition, its columns read, then filled straight from
    // the source and counted in the same batch, neither emptied nor polled; no identity statements.
    const std::vector<std::string> familias = {
        "CREATE TABLE VexaDis_TPV.dbo.Familias (Cod_Familia smallint NOT NULL, Nombre nvarchar(40) COLLATE Modern_Spanish_CI_AS NULL)",
        "SELECT TABLE_NAME, COLUMN_NAME, COLUMNPROPERTY(OBJECT_ID('dbo.' + QUOTENAME(TABLE_NAME)), COLUMN_NAME, 'IsIdentity'), "
        "COLUMNPROPERTY(OBJECT_ID('dbo.' + QUOTENAME(TABLE_NAME)), COLUMN_NAME, 'IsComputed'), DATA_TYPE FROM "
        "INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'Familias' ORDER BY ORDINAL_POSITION",
        "INSERT INTO VexaDis_TPV.dbo.Familias ( Cod_Familia, Nombre) SELECT  Cod_Familia, Nombre FROM [" + src +
            "].[VexaDis_TPV].dbo.[Familias] \nSELECT COUNT(*) FROM VexaDis_TPV.dbo.Familias",
    };
    auto fam = find(familias[0]);
    ASSERT_LE(size_t(fam) + familias.size(), target.size());
    EXPECT_EQ(std::vector<std::string>(target.begin() + fam, target.begin() + fam + ptrdiff_t(familias.size())), familias);
    // Computed and rowversion columns stay out of the list.
    const auto contadores = refrescoDe(src, "Contadores", " Fecha, Codigo", false);
    for (const auto& lote : contadores) EXPECT_NE(find(lote), ptrdiff_t(target.size())) << lote;

    // A source read that fails touches nothing of the target and leaves no temporary table behind.
    const std::string lecturaRoto = "SELECT  Id, X, Extra INTO #CopiaTabla FROM [" + src + "].[VexaDis_TPV].dbo.[Roto] ";
    const std::vector<std::string> roto = {
        refrescoDe(src, "Roto", " Id, X, Extra", true)[0],
        "SET XACT_ABORT OFF",
        "IF OBJECT_ID('tempdb..#CopiaTabla') IS NOT NULL DROP TABLE #CopiaTabla",
    };
    auto r = find(roto[0]);
    ASSERT_LE(size_t(r) + roto.size(), target.size());
    EXPECT_EQ(std::vector<std::string>(target.begin() + r, target.begin() + r + ptrdiff_t(roto.size())), roto);
    // The keys are read before the first table; the one that points at a table of the run is switched
    // off, the table emptied with DELETE, and the key switched on again, rows checked, after the last table.
    const std::vector<std::string> claves = {
        "SELECT @@Version",
        "SELECT name, OBJECT_NAME(parent_object_id), OBJECT_NAME(referenced_object_id), is_disabled FROM sys.foreign_keys",
        "ALTER TABLE VexaDis_TPV.dbo.Hijo NOCHECK CONSTRAINT FK_Hijo_Padre",
    };
    auto k = find(claves[1]) - 1;
    ASSERT_LE(size_t(k) + claves.size(), target.size());
    EXPECT_EQ(std::vector<std::string>(target.begin() + k, target.begin() + k + ptrdiff_t(claves.size())), claves);
    EXPECT_LT(k, at);
    const auto padre = refrescoDe(src, "Padre", " Id", false, "", "DELETE FROM");
    auto p = find(padre[0]);
    ASSERT_LE(size_t(p) + padre.size(), target.size());
    EXPECT_EQ(std::vector<std::string>(target.begin() + p, target.begin() + p + ptrdiff_t(padre.size())), padre);
    // The key is switched on again, then the run looks for any key left off or unchecked.
    ASSERT_GE(target.size(), 3u);
    EXPECT_EQ(target[target.size() - 3], "ALTER TABLE VexaDis_TPV.dbo.Hijo WITH CHECK CHECK CONSTRAINT FK_Hijo_Padre");
    EXPECT_EQ(target[target.size() - 2], "SELECT @@Version");
    EXPECT_EQ(target.back(), "SELECT OBJECT_NAME(parent_object_id), name, is_disabled, is_not_trusted FROM sys.foreign_keys"
                             " WHERE is_disabled = 1 OR is_not_trusted = 1");
    const auto& roto0 = lecturaRoto;
    // The log keeps the statement that failed.
    std::string log = failureLog();
    EXPECT_NE(log.find("\tUltimo SQL Lanzado: \r\n" + roto0 + "\r\n"), std::string::npos) << log;

    // The source was linked once, for the engine's own login only.
    EXPECT_EQ(std::count(target.begin(), target.end(), "EXEC sp_addlinkedserver N'" + src + "'"), 1);
    EXPECT_NE(find("EXEC sp_addlinkedsrvlogin N'" + src + "', N'false', N'vexa', N'vexa', ***"), ptrdiff_t(target.size()));
    // The source server listed its tables; for the tables the run created, its catalog was read once for all
    // of them, one query a view, none of them per table; after the loop the copied tables were counted there
    // in one batch.
    auto source = f.journal("TPV01");
    ASSERT_EQ(source.size(), 13u);
    EXPECT_EQ(source.back().rfind("SELECT 0, COUNT(*), NULL FROM dbo.[Articulos] UNION ALL SELECT 1, COUNT(*), NULL FROM "
                                  "dbo.[Familias] UNION ALL ",
                                  0),
              0u)
        << source.back();
    source.pop_back();
    EXPECT_EQ(source[0].rfind("SELECT Table_Name FROM Information_Schema.Tables WHERE NOT Table_Name like 'TPV%%' AND NOT "
                              "Table_Name IN ('Agentes','Tarjetas'", 0),
              0u);
    EXPECT_EQ(source[1], "SELECT @@Version");
    for (size_t i = 2; i < source.size(); ++i) {
        EXPECT_NE(source[i].find(" FROM sys."), std::string::npos) << source[i];
        EXPECT_EQ(source[i].find("Familias"), std::string::npos) << source[i];
    }
}

TEST_F(Importar, ASecondRunOnTheSameEngineNeitherPreparesNorLinksAgain)
{
    auto e = engine("TPV01", "TPV02");
    e->setCrearBDDestino(true);
    e->Importar();
    received("TPV02");
    events = {};
    e->Importar();
    auto second = received("TPV02");
    for (const auto& s : second) {
        EXPECT_EQ(s.find("CREATE DATABASE"), std::string::npos) << s;
        EXPECT_EQ(s.find("sp_addlinkedserver"), std::string::npos) << s;
    }
    EXPECT_EQ(events.after.size(), 7u);
}

TEST_F(Importar, ACaseSensitiveSourceThatCannotListItsTablesFailsTheRun)
{
    f.sim->server("TPV01").runScript("CREATE DATABASE Sensible COLLATE Modern_Spanish_CS_AS\nGO\nUSE Sensible\n"
                                     "CREATE TABLE tpvUno (x int)", "sa");
    auto e = engine("TPV01", "TPV02", QStringLiteral("Sensible"));
    try {
        e->Importar();
        FAIL() << "Importar returned";
    } catch (const platform::Error& err) {
        EXPECT_EQ(err.description(), QStringLiteral("[Importar] Invalid object name 'Information_Schema.Tables'."));
    }
    EXPECT_TRUE(events.after.empty());
}

TEST_F(Importar, AMissingTargetWithoutCreateFailsInGetConnection)
{
    auto e = engine("TPV01", "TPV02", QStringLiteral("VexaDis_TPV"), QStringLiteral("NoExiste"));
    try {
        e->Importar();
        FAIL() << "Importar returned";
    } catch (const platform::Error& err) {
        EXPECT_TRUE(err.description().startsWith(QStringLiteral("[Importar] [GetConnection] "))) << err.what();
    }
    // Nothing touched the target's catalog.
    for (const auto& s : f.journal("TPV02")) EXPECT_EQ(s.find("sysdatabases"), std::string::npos) << s;
}

TEST_F(Importar, TheCentralServerCopyLeavesOutColumnsTheCentralTableLacks)
{
    f.add(serverSetup("CENTRAL", testsupport::kVersion2019,
                      {"CREATE DATABASE VexaDis\nGO\nUSE VexaDis\nCREATE TABLE Familias (Cod_Familia smallint, Nombre nvarchar(40))\n"
                       "INSERT INTO Familias VALUES (5, N'Hogar')"}));
    f.sim->server("TPV02").runScript("USE VexaDis_TPV\nCREATE TABLE Familias (Cod_Familia smallint, Nombre nvarchar(40), "
                                     "Color varchar(10) DEFAULT 'azul')", "sa");
    // The bridge's export pass: the source is the central server, named as the central server.
    auto central = engine("CENTRAL", "TPV02", QStringLiteral("VexaDis"));
    central->setServidorVexaGEST(ds("CENTRAL"));
    central->Importar();
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT Cod_Familia, Nombre, Color FROM Familias"),
              (std::vector<Row>{{"5", "Hogar", "azul"}}));

    // Compared exactly: another spelling of the name is a till-to-till copy, whose list names Color and fails.
    events = {};
    auto other = engine("CENTRAL", "TPV02", QStringLiteral("VexaDis"));
    other->setServidorVexaGEST(ds("CENTRAL").replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost")));
    other->Importar();
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].second, "El servidor rechazó la sentencia: Invalid column name 'Color'. La tabla conserva sus filas.");
}

TEST_F(Importar, AStatementPastTheEnginesLimitFailsItsTableOnly)
{
    platform::empresa::settings::setValue(QStringLiteral("Motor/TiempoLimite"), 1);
    f.sim->server("TPV02").addDelay("^SELECT COUNT\\(\\*\\) FROM VexaDis_TPV\\.dbo\\.Articulos$", std::chrono::seconds(5));
    auto e = engine("TPV01", "TPV02");
    e->Importar();
    ASSERT_EQ(events.errors.size(), 2u);
    EXPECT_EQ(events.errors[1].first, "Importar Tabla  (0)Articulos");
    EXPECT_EQ(events.errors[1].second.find("Se agotó el tiempo de espera con "), 0u) << events.errors[1].second;
    EXPECT_NE(events.errors[1].second.find(": Timeout expired"), std::string::npos) << events.errors[1].second;
    // The tables after it were copied on the same connection.
    EXPECT_EQ(events.after.back(), (std::pair<std::string, int>{"VistaArticulos", 3}));
}

TEST_F(Importar, AFreshEngineHoldsNothingAndReleasesQuietly)
{
    {
        clsDBVexaMODA fresh;
        EXPECT_EQ(fresh.SrvOrigen(), QString());
        EXPECT_EQ(fresh.SrvDestino(), QString());
        EXPECT_EQ(fresh.DBOrigen(), QString());
        EXPECT_EQ(fresh.DBDestino(), QString());
        EXPECT_EQ(fresh.ServidorVexaGEST(), QString());
        EXPECT_EQ(fresh.SNP_File(), QString());
        EXPECT_FALSE(fresh.CrearBDDestino());
        EXPECT_FALSE(fresh.EliminarBDDestino());
    }
    {
        auto e = engine("TPV01", "TPV02");
        e->Importar();  // closes its target connection at the end
    }                   // and releasing it afterwards closes nothing twice
    EXPECT_EQ(f.sim->server("TPV02").journal().entries().back().kind, sqlsim::JournalEntry::Kind::Batch);
}
