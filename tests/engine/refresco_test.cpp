// A table refresh keeps the target's rows until the new ones are in: the
// source is read into the session's temporary table first, and the target is
// emptied and filled in one transaction that any failure rolls back.

#include "engine_fixture.h"

#include <functional>
#include <thread>

using namespace enginetest;
using testsupport::Row;
using testsupport::serverSetup;

namespace {

const std::string kOrigen = R"(
CREATE DATABASE VexaDis_TPV
GO
USE VexaDis_TPV
CREATE TABLE Articulos (Codigo int IDENTITY(1,1) PRIMARY KEY, Descripcion varchar(50) NOT NULL)
INSERT INTO Articulos (Descripcion) VALUES ('Camisa')
INSERT INTO Articulos (Descripcion) VALUES ('Pantalones largos')
INSERT INTO Articulos (Descripcion) VALUES ('Calcetines')
CREATE TABLE Familias (Cod_Familia smallint NOT NULL, Nombre varchar(40) NULL)
INSERT INTO Familias VALUES (1, 'Ropa de temporada')
INSERT INTO Familias VALUES (2, 'Calzado')
CREATE TABLE Clientes (Id int IDENTITY(5,5), Nombre varchar(30))
INSERT INTO Clientes (Nombre) VALUES ('Ana')
INSERT INTO Clientes (Nombre) VALUES ('Luis')
)";

const std::string kDestino = R"(
CREATE DATABASE VexaDis_TPV
GO
USE VexaDis_TPV
CREATE TABLE Articulos (Codigo int IDENTITY(1,1) PRIMARY KEY, Descripcion varchar(50) NOT NULL)
INSERT INTO Articulos (Descripcion) VALUES ('viejo')
INSERT INTO Articulos (Descripcion) VALUES ('viejo 2')
CREATE TABLE Familias (Cod_Familia smallint NOT NULL, Nombre varchar(40) NULL)
INSERT INTO Familias VALUES (9, 'vieja')
CREATE TABLE Clientes (Id int IDENTITY(1,1), Nombre varchar(30))
INSERT INTO Clientes (Nombre) VALUES ('cliente viejo')
)";

// Each table of the run, in the order the source lists them, with what the target holds before and after a copy.
struct Tabla {
    std::string nombre;
    std::string consulta;
    std::vector<Row> viejas;
    std::vector<Row> nuevas;
};
const std::vector<Tabla> kTablas = {
    {"Articulos", "SELECT Codigo, Descripcion FROM Articulos ORDER BY Codigo", {{"1", "viejo"}, {"2", "viejo 2"}},
     {{"1", "Camisa"}, {"2", "Pantalones largos"}, {"3", "Calcetines"}}},
    {"Familias", "SELECT Cod_Familia, Nombre FROM Familias ORDER BY Cod_Familia", {{"9", "vieja"}},
     {{"1", "Ropa de temporada"}, {"2", "Calzado"}}},
    {"Clientes", "SELECT Id, Nombre FROM Clientes ORDER BY Id", {{"1", "cliente viejo"}}, {{"5", "Ana"}, {"10", "Luis"}}},
};

class Refresco : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        f.add(serverSetup("TPV01", testsupport::kVersion2005, {kOrigen}));
        f.add(serverSetup("TPV02", testsupport::kVersion2008, {kDestino}));
    }
    // The target's journal from the first statement of `expected` on reads as `expected`.
    void expectRun(const std::vector<std::string>& expected)
    {
        const auto j = f.journal("TPV02");
        const auto at = std::find(j.begin(), j.end(), expected.front());
        ASSERT_NE(at, j.end()) << expected.front();
        ASSERT_LE(at + std::ptrdiff_t(expected.size()), j.end());
        EXPECT_EQ(std::vector<std::string>(at, at + std::ptrdiff_t(expected.size())), expected);
    }
    // Every table holds its new rows, except `fallida`, which holds its old ones.
    void expectData(const std::string& fallida)
    {
        for (const auto& t : kTablas)
            EXPECT_EQ(query("TPV02", "VexaDis_TPV", t.consulta), t.nombre == fallida ? t.viejas : t.nuevas) << t.nombre;
    }
    std::vector<std::pair<std::string, int>> counts(const std::string& fallida)
    {
        std::vector<std::pair<std::string, int>> out;
        for (const auto& t : kTablas) out.emplace_back(t.nombre, t.nombre == fallida ? 0 : int(t.nuevas.size()));
        return out;
    }
};

const std::string kDrop = "IF OBJECT_ID('tempdb..#CopiaTabla') IS NOT NULL DROP TABLE #CopiaTabla";

struct Fallo {
    const char* nombre;
    // Arranges the fault before the run.
    std::function<void(testsupport::SimFixture&, clsDBVexaMODA&)> preparar;
    const char* tabla;        // the one table whose copy fails
    const char* descripcion;  // its Error description, from the start
    const char* fallida;      // the statement that failed, as the failure log names it; {src} stands for the source's name
    // What the target received from the batch that failed on.
    std::function<std::vector<std::string>(const std::string& src)> tras;
    bool pasajero;  // the fault goes away, so a second run refreshes the table
};

const std::string kRollback = "IF @@TRANCOUNT > 0 ROLLBACK TRAN";

// The batch of the refresh of `tabla` that failed, then the tidying sent after it.
std::function<std::vector<std::string>(const std::string&)> lote(const char* tabla, const char* columnas, bool identidad,
                                                                  size_t cual, std::vector<std::string> despues)
{
    return [=](const std::string& src) {
        std::vector<std::string> out{refrescoDe(src, tabla, columnas, identidad)[cual]};
        out.insert(out.end(), despues.begin(), despues.end());
        return out;
    };
}

const Fallo kFallos[] = {
    {"SourceStoppedAfterTwoTables",
     [](testsupport::SimFixture& sim, clsDBVexaMODA& e) {
         auto parado = std::make_shared<bool>(false);
         QObject::connect(&e, &clsDBVexaMODA::AfterImport, [&sim, parado](const QString& tabla, int32_t) {
             if (tabla != QStringLiteral("Familias") || *parado) return;
             sim.sim->stop("TPV01");
             *parado = true;
         });
     },
     "Clientes", "", "SELECT  Id, Nombre INTO #CopiaTabla FROM [{src}].[VexaDis_TPV].dbo.[Clientes] ",
     lote("Clientes", " Id, Nombre", true, 0, {"SET XACT_ABORT OFF", kDrop}), true},
    {"SourceReadPastTheEnginesLimit",
     [](testsupport::SimFixture& sim, clsDBVexaMODA&) {
         platform::empresa::settings::setValue(QStringLiteral("Motor/TiempoLimite"), 1);
         sim.sim->server("TPV02").addDelay("INTO #CopiaTabla FROM .*\\[Articulos\\]", std::chrono::seconds(5));
     },
     "Articulos", "Se agotó el tiempo de espera con ", "SELECT  Codigo, Descripcion INTO #CopiaTabla FROM [{src}].[VexaDis_TPV].dbo.[Articulos] ",
     lote("Articulos", " Codigo, Descripcion", true, 0, {"SET XACT_ABORT OFF", kDrop}), true},
    // A time-out inside the transaction, after the TRUNCATE: the rollback brings the rows back.
    {"EmptiedTableWaitPastTheEnginesLimit",
     [](testsupport::SimFixture& sim, clsDBVexaMODA&) {
         platform::empresa::settings::setValue(QStringLiteral("Motor/TiempoLimite"), 1);
         sim.sim->server("TPV02").addDelay("^SELECT COUNT\\(\\*\\) FROM VexaDis_TPV\\.dbo\\.Familias$",
                                           std::chrono::seconds(5));
     },
     "Familias", "Se agotó el tiempo de espera con ", "SELECT COUNT(*) FROM VexaDis_TPV.dbo.Familias",
     lote("Familias", " Cod_Familia, Nombre", false, 1, {kRollback, "SET XACT_ABORT OFF", kDrop}), true},
    {"InsertFromTheTemporaryTablePastTheEnginesLimit",
     [](testsupport::SimFixture& sim, clsDBVexaMODA&) {
         platform::empresa::settings::setValue(QStringLiteral("Motor/TiempoLimite"), 1);
         sim.sim->server("TPV02").addDelay("^INSERT INTO VexaDis_TPV\\.dbo\\.Clientes ", std::chrono::seconds(5));
     },
     "Clientes", "Se agotó el tiempo de espera con ", "INSERT INTO VexaDis_TPV.dbo.Clientes ( Id, Nombre) SELECT  Id, Nombre FROM #CopiaTabla",
     // The answer to the COMMIT's batch never came: the table is compared with the rows it was to get.
     lote("Clientes", " Id, Nombre", true, 2,
          {kRollback, "SET IDENTITY_INSERT VexaDis_TPV.dbo.Clientes OFF", "SET XACT_ABORT OFF",
           "SELECT OBJECT_ID('tempdb..#CopiaTabla')",
           "SELECT COUNT(*), CHECKSUM_AGG(BINARY_CHECKSUM(Id, Nombre)) FROM VexaDis_TPV.dbo.Clientes",
           "SELECT COUNT(*), CHECKSUM_AGG(BINARY_CHECKSUM(Id, Nombre)) FROM #CopiaTabla", kDrop}),
     true},
    // Clientes, the next identity table, is then copied on the same session:
    // identity insertion was switched off again after the rollback.
    {"InsertFromTheTemporaryTableRefused",
     [](testsupport::SimFixture& sim, clsDBVexaMODA&) {
         sim.sim->server("TPV02").failNext("^INSERT INTO VexaDis_TPV\\.dbo\\.Articulos .* FROM #CopiaTabla$", 547,
                                           "The INSERT statement conflicted with the CHECK constraint \"CK_Descripcion\". "
                                           "The conflict occurred in database \"VexaDis_TPV\", table \"dbo.Articulos\", "
                                           "column 'Descripcion'.");
     },
     "Articulos",
     "El servidor rechazó la sentencia: The INSERT statement conflicted with the CHECK constraint \"CK_Descripcion\". The conflict occurred in database "
     "\"VexaDis_TPV\", table \"dbo.Articulos\", column 'Descripcion'. La tabla conserva sus filas.",
     "INSERT INTO VexaDis_TPV.dbo.Articulos ( Codigo, Descripcion) SELECT  Codigo, Descripcion FROM #CopiaTabla",
     lote("Articulos", " Codigo, Descripcion", true, 2,
          {kRollback, "SET IDENTITY_INSERT VexaDis_TPV.dbo.Articulos OFF", "SET XACT_ABORT OFF", kDrop}),
     true},
    {"NarrowerTargetColumn",
     [](testsupport::SimFixture& sim, clsDBVexaMODA&) {
         sim.sim->server("TPV02").runScript("USE VexaDis_TPV\nDROP TABLE Familias\n"
                                            "CREATE TABLE Familias (Cod_Familia smallint NOT NULL, Nombre varchar(8) NULL)\n"
                                            "INSERT INTO Familias VALUES (9, 'vieja')",
                                            "sa");
     },
     "Familias", "El servidor rechazó la sentencia: String or binary data would be truncated. La tabla conserva sus filas.",
     "INSERT INTO VexaDis_TPV.dbo.Familias ( Cod_Familia, Nombre) SELECT  Cod_Familia, Nombre FROM #CopiaTabla",
     lote("Familias", " Cod_Familia, Nombre", false, 2, {kRollback, "SET XACT_ABORT OFF", kDrop}), false},
};

class RefrescoFallido : public Refresco, public ::testing::WithParamInterface<Fallo> {};

std::string conOrigen(std::string s, const std::string& src)
{
    for (auto p = s.find("{src}"); p != std::string::npos; p = s.find("{src}")) s.replace(p, 5, src);
    return s;
}

} // namespace

TEST_P(RefrescoFallido, TheFailedTableKeepsItsRowsAndTheOthersAreCopied)
{
    const Fallo& c = GetParam();
    auto e = engine("TPV01", "TPV02");
    c.preparar(f, *e);
    e->Importar();

    expectRun(c.tras(f.sim->dataSource("TPV01")));
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].first, std::string("Importar Tabla  (0)") + c.tabla);
    EXPECT_EQ(events.errors[0].second.rfind(c.descripcion, 0), 0u) << events.errors[0].second;
    EXPECT_NE(events.errors[0].second.find(" La tabla conserva sus filas."), std::string::npos) << events.errors[0].second;
    const std::string fallida = conOrigen(c.fallida, f.sim->dataSource("TPV01"));
    EXPECT_NE(failureLog().find("\tUltimo SQL Lanzado: \r\n" + fallida + "\r\n"), std::string::npos) << failureLog();
    EXPECT_EQ(events.after, counts(c.tabla));
    expectData(c.tabla);

    if (!c.pasajero) return;
    f.sim->start("TPV01");
    f.sim->server("TPV02").clearDelays();
    events = {};
    e->Importar();
    EXPECT_TRUE(events.errors.empty()) << events.errors[0].second;
    expectData("");
}

INSTANTIATE_TEST_SUITE_P(Fallos, RefrescoFallido, ::testing::ValuesIn(kFallos),
                         [](const ::testing::TestParamInfo<Fallo>& i) { return std::string(i.param.nombre); });

TEST_F(Refresco, ANormalRefreshReplacesTheRowsInOneTransaction)
{
    auto e = engine("TPV01", "TPV02");
    e->Importar();
    EXPECT_TRUE(events.errors.empty());
    EXPECT_EQ(events.after, counts(""));
    expectData("");
    const std::string src = f.sim->dataSource("TPV01");
    // Three round trips: the read and the emptying, the wait, the copy and the commit.
    expectRun({
        "SET XACT_ABORT ON\nSELECT  Codigo, Descripcion INTO #CopiaTabla FROM [" + src +
            "].[VexaDis_TPV].dbo.[Articulos] \nBEGIN TRAN\nTRUNCATE TABLE VexaDis_TPV.dbo.Articulos",
        "SELECT COUNT(*) FROM VexaDis_TPV.dbo.Articulos\n SET IDENTITY_INSERT VexaDis_TPV.dbo.Articulos ON",
        "INSERT INTO VexaDis_TPV.dbo.Articulos ( Codigo, Descripcion) SELECT  Codigo, Descripcion FROM #CopiaTabla\n"
        "COMMIT TRAN\nSELECT @@TRANCOUNT, COUNT(*) FROM VexaDis_TPV.dbo.Articulos\nSET XACT_ABORT OFF\nSET IDENTITY_INSERT VexaDis_TPV.dbo.Articulos OFF\n"
        "DROP TABLE #CopiaTabla",
    });
    expectRun(refrescoDeFamilias(src));
}

// Another session reading the table while the refresh is between its TRUNCATE
// and its COMMIT waits for the transaction, then sees the new rows; the engine's
// own wait for the emptied table runs on its session and does not wait.
TEST_F(Refresco, AnotherSessionSeesTheOldRowsOrTheNewOnesNeverAnEmptyTable)
{
    f.sim->server("TPV02").addDelay("^INSERT INTO VexaDis_TPV\\.dbo\\.Familias ", std::chrono::milliseconds(300));
    auto e = engine("TPV01", "TPV02");
    std::vector<Row> seen;
    std::thread lector([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        auto c = f.connect("TPV02", "VexaDis_TPV");
        seen = c.exec("SELECT Cod_Familia, Nombre FROM Familias ORDER BY Cod_Familia").rows;
    });
    e->Importar();
    lector.join();
    EXPECT_TRUE(events.errors.empty());
    EXPECT_TRUE(seen == kTablas[1].viejas || seen == kTablas[1].nuevas) << seen.size();
}

// Once committed, the rows count as copied: a session left to tidy is tidied and the next table goes on.
TEST_F(Refresco, AFailureAfterTheCommitStillReportsTheCopiedRows)
{
    f.sim->server("TPV02").failNext("^DROP TABLE #CopiaTabla$", 3701,
                                    "Cannot drop the table '#CopiaTabla', because it does not exist or you do not have permission.");
    auto e = engine("TPV01", "TPV02");
    e->Importar();
    EXPECT_TRUE(events.errors.empty());
    EXPECT_EQ(events.after, counts(""));
    expectData("");
    // The session is tidied statement by statement, the rows are counted, and the next table follows.
    const std::string src = f.sim->dataSource("TPV01");
    std::vector<std::string> tras{refrescoDe(src, "Articulos", " Codigo, Descripcion", true)[2],
                                  "SET IDENTITY_INSERT VexaDis_TPV.dbo.Articulos OFF", "SET XACT_ABORT OFF", kDrop,
                                  "SELECT COUNT(*) FROM VexaDis_TPV.dbo.Articulos"};
    tras.push_back(refrescoDeFamilias(src)[0]);
    expectRun(tras);
}
