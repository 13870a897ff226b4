// A table refresh keeps the target's rows until the new ones are in: the
// source is read into the session's temporary table first, and the target is
// emptied and filled in one transaction that any failure rolls back.

#include "engine_fixture.h"

#include <functional>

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
)";

const std::vector<Row> kArticulosViejos = {{"1", "viejo"}, {"2", "viejo 2"}};
const std::vector<Row> kArticulosNuevos = {{"1", "Camisa"}, {"2", "Pantalones largos"}, {"3", "Calcetines"}};
const std::vector<Row> kFamiliasViejas = {{"9", "vieja"}};
const std::vector<Row> kFamiliasNuevas = {{"1", "Ropa de temporada"}, {"2", "Calzado"}};

class Refresco : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        f.add(serverSetup("TPV01", testsupport::kVersion2005, {kOrigen}));
        f.add(serverSetup("TPV02", testsupport::kVersion2008, {kDestino}));
    }
    std::vector<Row> articulos() { return query("TPV02", "VexaDis_TPV", "SELECT Codigo, Descripcion FROM Articulos ORDER BY Codigo"); }
    std::vector<Row> familias() { return query("TPV02", "VexaDis_TPV", "SELECT Cod_Familia, Nombre FROM Familias ORDER BY Cod_Familia"); }
    // The target's journal from the first statement of `expected` on reads as `expected`.
    void expectRun(const std::vector<std::string>& expected)
    {
        const auto j = f.journal("TPV02");
        const auto at = std::find(j.begin(), j.end(), expected.front());
        ASSERT_NE(at, j.end()) << expected.front();
        ASSERT_LE(at + std::ptrdiff_t(expected.size()), j.end());
        EXPECT_EQ(std::vector<std::string>(at, at + std::ptrdiff_t(expected.size())), expected);
    }
};

const std::string kDrop = "IF OBJECT_ID('tempdb..#CopiaTabla') IS NOT NULL DROP TABLE #CopiaTabla";

struct Fallo {
    const char* nombre;
    // Arranges the fault on the engine before its run.
    std::function<void(testsupport::SimFixture&, clsDBVexaMODA&)> preparar;
    const char* tabla;         // the table whose copy fails
    const char* descripcion;   // how its Error description begins
    // What the target received from the failed statement on, {src} standing for the source's name.
    std::vector<std::string> tras;
    bool articulosNuevos;      // the other table's copy went through
    bool familiasNuevas;
    bool pasajero;  // the fault goes away, so a second run copies everything
};

std::string conOrigen(std::string s, const std::string& src)
{
    for (auto p = s.find("{src}"); p != std::string::npos; p = s.find("{src}")) s.replace(p, 5, src);
    return s;
}

const Fallo kFallos[] = {
    {"SourceStoppedAfterTheFirstTable",
     [](testsupport::SimFixture& t, clsDBVexaMODA& e) {
         auto parado = std::make_shared<bool>(false);
         QObject::connect(&e, &clsDBVexaMODA::AfterImport, [&t, parado](const QString& tabla, int32_t) {
             if (tabla == QStringLiteral("Articulos") && !*parado) t.sim->stop("TPV01");
             *parado = true;
         });
     },
     "Familias", "",
     {"SELECT  Cod_Familia, Nombre INTO #CopiaTabla FROM [{src}].[VexaDis_TPV].dbo.[Familias] ", kDrop},
     true, false, true},
    {"SourceReadPastTheEnginesLimit",
     [](testsupport::SimFixture& t, clsDBVexaMODA&) {
         platform::empresa::settings::setValue(QStringLiteral("Motor/TiempoLimite"), 1);
         t.sim->server("TPV02").addDelay("INTO #CopiaTabla FROM .*\\[Articulos\\]", std::chrono::seconds(5));
     },
     "Articulos", "Timeout",
     {"SELECT  Codigo, Descripcion INTO #CopiaTabla FROM [{src}].[VexaDis_TPV].dbo.[Articulos] ", kDrop},
     false, true, true},
    {"InsertFromTheTemporaryTableRefused",
     [](testsupport::SimFixture& t, clsDBVexaMODA&) {
         t.sim->server("TPV02").failNext("^INSERT INTO VexaDis_TPV\\.dbo\\.Articulos .* FROM #CopiaTabla$", 547,
                                           "The INSERT statement conflicted with a CHECK constraint.");
     },
     "Articulos", "The INSERT statement conflicted with a CHECK constraint. La tabla conserva sus filas.",
     {"INSERT INTO VexaDis_TPV.dbo.Articulos ( Codigo, Descripcion) SELECT  Codigo, Descripcion FROM #CopiaTabla",
      "IF @@TRANCOUNT > 0 ROLLBACK TRAN", "SET IDENTITY_INSERT VexaDis_TPV.dbo.Articulos OFF", "SET XACT_ABORT OFF", kDrop},
     false, true, true},
    {"NarrowerTargetColumn",
     [](testsupport::SimFixture& t, clsDBVexaMODA&) {
         t.sim->server("TPV02").runScript("USE VexaDis_TPV\nDROP TABLE Familias\n"
                                            "CREATE TABLE Familias (Cod_Familia smallint NOT NULL, Nombre varchar(8) NULL)\n"
                                            "INSERT INTO Familias VALUES (9, 'vieja')",
                                            "sa");
     },
     "Familias", "String or binary data would be truncated. La tabla conserva sus filas.",
     {"INSERT INTO VexaDis_TPV.dbo.Familias ( Cod_Familia, Nombre) SELECT  Cod_Familia, Nombre FROM #CopiaTabla",
      "IF @@TRANCOUNT > 0 ROLLBACK TRAN", "SET XACT_ABORT OFF", kDrop},
     true, false, false},
};

class RefrescoFallido : public Refresco, public ::testing::WithParamInterface<Fallo> {};

} // namespace

TEST_P(RefrescoFallido, TheFailedTableKeepsItsRowsAndTheOthersAreCopied)
{
    const Fallo& c = GetParam();
    auto e = engine("TPV01", "TPV02");
    c.preparar(f, *e);
    e->Importar();

    const std::string src = f.sim->dataSource("TPV01");
    std::vector<std::string> tras;
    for (const auto& s : c.tras) tras.push_back(conOrigen(s, src));
    expectRun(tras);

    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].first, std::string("Importar Tabla  (0)") + c.tabla);
    EXPECT_EQ(events.errors[0].second.rfind(c.descripcion, 0), 0u) << events.errors[0].second;
    EXPECT_NE(events.errors[0].second.find(" La tabla conserva sus filas."), std::string::npos) << events.errors[0].second;
    EXPECT_NE(failureLog().find("\tUltimo SQL Lanzado: \r\n" + tras[0] + "\r\n"), std::string::npos) << failureLog();
    using P = std::pair<std::string, int>;
    EXPECT_EQ(events.after, (std::vector<P>{{"Articulos", c.articulosNuevos ? 3 : 0}, {"Familias", c.familiasNuevas ? 2 : 0}}));

    EXPECT_EQ(articulos(), c.articulosNuevos ? kArticulosNuevos : kArticulosViejos);
    EXPECT_EQ(familias(), c.familiasNuevas ? kFamiliasNuevas : kFamiliasViejas);

    // Once the fault is gone, the same engine copies the table: no transaction,
    // identity insertion or temporary table was left behind on its connection.
    if (!c.pasajero) return;
    f.sim->start("TPV01");
    f.sim->server("TPV02").clearDelays();
    events = {};
    e->Importar();
    EXPECT_TRUE(events.errors.empty()) << events.errors[0].second;
    EXPECT_EQ(articulos(), kArticulosNuevos);
    EXPECT_EQ(familias(), kFamiliasNuevas);
}

INSTANTIATE_TEST_SUITE_P(Fallos, RefrescoFallido, ::testing::ValuesIn(kFallos),
                         [](const ::testing::TestParamInfo<Fallo>& i) { return std::string(i.param.nombre); });

TEST_F(Refresco, ANormalRefreshReplacesTheRowsInOneTransaction)
{
    auto e = engine("TPV01", "TPV02");
    e->Importar();
    EXPECT_TRUE(events.errors.empty());
    using P = std::pair<std::string, int>;
    EXPECT_EQ(events.after, (std::vector<P>{{"Articulos", 3}, {"Familias", 2}}));
    EXPECT_EQ(articulos(), kArticulosNuevos);
    EXPECT_EQ(familias(), kFamiliasNuevas);
    const std::string src = f.sim->dataSource("TPV01");
    expectRun({
        "SELECT  Codigo, Descripcion INTO #CopiaTabla FROM [" + src + "].[VexaDis_TPV].dbo.[Articulos] ",
        "SET XACT_ABORT ON",
        "BEGIN TRAN",
        "TRUNCATE TABLE VexaDis_TPV.dbo.Articulos",
        "SELECT COUNT(*) FROM VexaDis_TPV.dbo.Articulos",
        " SET IDENTITY_INSERT VexaDis_TPV.dbo.Articulos ON",
        "INSERT INTO VexaDis_TPV.dbo.Articulos ( Codigo, Descripcion) SELECT  Codigo, Descripcion FROM #CopiaTabla",
        "SET IDENTITY_INSERT VexaDis_TPV.dbo.Articulos OFF",
        "COMMIT TRAN",
        "SET XACT_ABORT OFF",
        "DROP TABLE #CopiaTabla",
    });
    expectRun({
        "SELECT  Cod_Familia, Nombre INTO #CopiaTabla FROM [" + src + "].[VexaDis_TPV].dbo.[Familias] ",
        "SET XACT_ABORT ON",
        "BEGIN TRAN",
        "TRUNCATE TABLE VexaDis_TPV.dbo.Familias",
        "SELECT COUNT(*) FROM VexaDis_TPV.dbo.Familias",
        "INSERT INTO VexaDis_TPV.dbo.Familias ( Cod_Familia, Nombre) SELECT  Cod_Familia, Nombre FROM #CopiaTabla",
        "COMMIT TRAN",
        "SET XACT_ABORT OFF",
        "DROP TABLE #CopiaTabla",
    });
}
