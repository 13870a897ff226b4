// One bridge run at a time: a run holds the central server's lock on the
// bridge from before it empties it until its export pass ends; another run
// waits, can be cancelled meanwhile, and stops with nothing changed when the
// engine's limit runs out.

#include "ventana_fixture.h"

#include "engine/bloqueo_puente.h"
#include "platform/empresa/settings.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <chrono>

using namespace updatetest;
using namespace std::chrono_literals;
using testsupport::Row;

namespace {

const QString kEsperando = QStringLiteral("Esperando a que termine otra actualización por puente...");
const std::string kVaciarPuente =
    "IF (EXISTS(SELECT Name FROM master.sys.sysdatabases WHERE Name = N'TPV_Brige')) DROP DATABASE TPV_Brige";

class updatePuenteTurno : public VentanaFixture {
protected:
    void SetUp() override
    {
        VentanaFixture::SetUp();
        f.add(testsupport::conCifrado(testsupport::serverSetup("TPV03", testsupport::kVersion2008, {kDestino})));
        tpvs({{"1", ds("TPV01"), "2", "'Origen'"}, {"2", ds("TPV02"), "2", "'Destino'"}, {"3", ds("TPV03"), "2", "'Otra'"}});
        // The second till holds more articles than the first, as a till in use does.
        std::string sql;
        for (int i = 10; i < 90; ++i) sql += "INSERT INTO Articulos VALUES (" + std::to_string(i) + ", 'caja')\n";
        f.sim->server("TPV02").runScript(sql, "sa", "VexaDis_TPV");
        for (const char* s : {"CENTRAL", "TPV01", "TPV02", "TPV03"}) f.sim->server(s).journal().clear();
    }

    static bool hasta(const std::function<bool()>& cond, int ms = 20000)
    {
        QDeadlineTimer plazo(ms);
        while (!cond() && !plazo.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return cond();
    }
    // Starts a bridge run from till `origen` to till `destino` (list indexes) without waiting for it.
    void empezar(frmActualizarCaja& w, int origen, int destino)
    {
        combo(w, "cboCajaOrigen")->setCurrentIndex(origen);
        combo(w, "cboCajaDestino")->setCurrentIndex(destino);
        esperarPings(w);
        opcion(w, 6)->setChecked(true);
        boton(w, "cmdActualizar")->click();
    }
    std::string filas(const std::string& server, const std::string& db, const std::string& tabla)
    {
        const auto r = consulta(server, db, "SELECT COUNT(*) FROM " + tabla);
        return r.empty() || !r[0][0] ? std::string() : *r[0][0];
    }
    // Where in the central server's journal a statement beginning with `inicio` came first; -1 when none did.
    long posicion(const std::string& inicio, size_t desde = 0)
    {
        const auto j = journal("CENTRAL");
        for (size_t i = desde; i < j.size(); ++i)
            if (j[i].rfind(inicio, 0) == 0) return long(i);
        return -1;
    }
    bool recibioAlgo(const std::string& server, const std::string& parte)
    {
        const auto j = journal(server);
        return std::any_of(j.begin(), j.end(), [&](const std::string& s) { return s.find(parte) != std::string::npos; });
    }
    // A session of the test's own that holds the bridge as a run would.
    testsupport::OdbcConnection tomarPuente()
    {
        auto c = f.connect("CENTRAL", "master");
        auto r = c.exec(BloqueoPuente::sentenciaTomar(QStringLiteral("TPV_Brige"), 0).toStdString());
        EXPECT_TRUE(r.ok && !r.rows.empty() && r.rows[0][0] && *r.rows[0][0] == "0") << testsupport::describe(r.diags);
        return c;
    }
};

} // namespace

TEST_F(updatePuenteTurno, theBridgeIsHeldFromBeforeItIsEmptiedUntilTheExportPassEnds)
{
    frmActualizarCaja& w = abrir();
    actualizar(w, 1, {6});
    EXPECT_EQ(lineas(w.textoResultado()), resultadoPuente(ds("TPV01"), ds("TPV02")));

    const std::string tomar = BloqueoPuente::sentenciaTomar(QStringLiteral("TPV_Brige"), 1000).toStdString();
    const std::string soltar = BloqueoPuente::sentenciaSoltar(QStringLiteral("TPV_Brige")).toStdString();
    const long toma = posicion(tomar), vaciado = posicion(kVaciarPuente), suelta = posicion(soltar);
    ASSERT_GE(toma, 0);
    EXPECT_LT(toma, vaciado);
    EXPECT_GT(suelta, vaciado);
    // Released once the export pass is over: after the bridge's last use, before the article queue.
    EXPECT_GT(suelta, posicion("UPDATE TPV_Init SET Almacen"));
    EXPECT_LT(suelta, posicion("UPDATE Articulos_ToPos"));
    EXPECT_EQ(filas("TPV02", "VexaDis_TPV", "Articulos"), "3");
}

// Run A (first till to second) is held back at one point of its passes while
// run B (second till to third) starts. Without the lock B would refill the
// bridge with the second till's 81 articles, and A would export them into
// the second till itself.
class updatePuenteIntercalado : public updatePuenteTurno, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(updatePuenteIntercalado, aSecondRunWaitsUntilTheFirstHasExportedAndEachTillGetsItsOwnSource)
{
    const auto [servidor, patron] = GetParam();
    f.sim->server(servidor).addDelay(patron, 1500ms);
    frmActualizarCaja& a = abrir();
    frmActualizarCaja& b = abrir();
    empezar(a, 0, 1);
    ASSERT_TRUE(hasta([&] { return posicion(kVaciarPuente) >= 0; }));
    empezar(b, 1, 2);
    ASSERT_TRUE(hasta([&] { return etiqueta(b, "lblTabla")->text() == kEsperando; })) << etiqueta(b, "lblTabla")->text().toStdString();
    // B has not touched the bridge or read its source while it waits.
    EXPECT_TRUE(a.actualizando());
    const auto mientras = journal("CENTRAL");
    EXPECT_EQ(std::count(mientras.begin(), mientras.end(), kVaciarPuente), 1);
    EXPECT_FALSE(recibioAlgo("TPV02", "FROM [VexaDis_TPV]"));

    esperar(a);
    esperar(b);
    EXPECT_EQ(lineas(a.textoResultado()), resultadoPuente(ds("TPV01"), ds("TPV02")));
    EXPECT_EQ(consulta("TPV02", "VexaDis_TPV", "SELECT Codigo FROM Articulos ORDER BY Codigo"),
              (std::vector<Row>{{"1"}, {"2"}, {"3"}}));
    // B read the second till once A had refreshed it.
    EXPECT_EQ(lineas(b.textoResultado()), resultadoPuente(ds("TPV02"), ds("TPV03")));
    EXPECT_EQ(filas("TPV03", "VexaDis_TPV", "Articulos"), "3");
    const auto j = journal("CENTRAL");
    EXPECT_EQ(std::count(j.begin(), j.end(), kVaciarPuente), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Fronteras, updatePuenteIntercalado,
    ::testing::Values(std::make_pair("CENTRAL", "UPDATE TPV_Init SET Almacen"),  // between the passes
                      std::make_pair("TPV02", "INTO #CopiaTabla FROM \\[.*\\]\\.\\[TPV_Brige\\]\\.dbo\\.\\[Articulos\\]")),  // in the export
    [](const auto& info) { return info.index == 0 ? "EntreLasPasadas" : "DuranteLaExportacion"; });

TEST_F(updatePuenteTurno, aRunThatWaitsPastTheLimitStopsWithNothingChanged)
{
    platform::empresa::settings::setValue(QStringLiteral("Motor/TiempoLimite"), QStringLiteral("2"));
    // What another run left in the bridge stays as it is.
    f.sim->server("CENTRAL").runScript("CREATE DATABASE TPV_Brige", "sa");
    f.sim->server("CENTRAL").runScript("CREATE TABLE Articulos (Codigo int NOT NULL, Descripcion varchar(50) NULL)\n"
                                       "INSERT INTO Articulos VALUES (100, 'de otra caja')",
                                       "sa", "TPV_Brige");
    auto otra = tomarPuente();
    f.sim->server("CENTRAL").journal().clear();
    frmActualizarCaja& w = abrir();
    actualizar(w, 1, {6});

    const QStringList l = lineas(w.textoResultado());
    ASSERT_EQ(l.size(), 2) << w.textoResultado().toStdString();
    EXPECT_EQ(l[1], "ERROR[Actualizar]:Otra actualización por puente sigue usando CENTRAL.TPV_Brige después de 2 segundos: no "
                    "se ha cambiado nada. Vuelva a intentarlo cuando termine.");
    EXPECT_EQ(posicion(kVaciarPuente), -1);
    EXPECT_EQ(filas("CENTRAL", "TPV_Brige", "Articulos"), "1");
    EXPECT_FALSE(recibioAlgo("TPV02", "Articulos"));
    EXPECT_EQ(filas("TPV02", "VexaDis_TPV", "Articulos"), "81");
}

TEST_F(updatePuenteTurno, cancelWhileWaitingForTheBridgeEndsTheRunWithNothingChanged)
{
    auto otra = tomarPuente();
    frmActualizarCaja& w = abrir();
    empezar(w, 0, 1);
    ASSERT_TRUE(hasta([&] { return etiqueta(w, "lblTabla")->text() == kEsperando; }));
    boton(w, "cmdCancelar")->click();
    esperar(w, 8);

    EXPECT_EQ(lineas(w.textoResultado()),
              (QStringList{"Leyendo datos de " + ds("TPV01") + ".VexaDis_TPV", "", "Operación cancelada por el usuario.",
                           "Tablas Importadas: 0", "Errores:           0"}));
    EXPECT_EQ(posicion(kVaciarPuente), -1);
    EXPECT_FALSE(recibioAlgo("TPV02", "Articulos"));
    EXPECT_EQ(filas("TPV02", "VexaDis_TPV", "Articulos"), "81");
    // Nothing was held, so nothing is released.
    EXPECT_EQ(posicion(BloqueoPuente::sentenciaSoltar(QStringLiteral("TPV_Brige")).toStdString()), -1);

    // Once the other run has let go, the next run goes through.
    ASSERT_TRUE(otra.exec(BloqueoPuente::sentenciaSoltar(QStringLiteral("TPV_Brige")).toStdString()).ok);
    actualizar(w, 1, {});
    EXPECT_EQ(lineas(w.textoResultado()).back(), "Errores:           0");
    EXPECT_EQ(filas("TPV02", "VexaDis_TPV", "Articulos"), "3");
}
