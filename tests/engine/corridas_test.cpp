// The run procedures without windows: an update or a repair driven through
// the engine's reporting interface and its run context, against sqlsim.

#include "reparar_fixture.h"

#include "support/caja_prueba.h"

#include "engine/corridas/actualizacion.h"
#include "engine/corridas/formato.h"
#include "engine/corridas/reparacion.h"
#include "engine/corridas/textos.h"
#include "engine/errores.h"
#include "platform/db/cancelacion.h"
#include "platform/error.h"

#include <QDeadlineTimer>

#include <regex>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

using namespace enginetest;
using platform::ui::vbNo;
using platform::ui::vbYes;

// What a caller without windows gets: every event as the formatter writes it, each table's outcome as given.
class Registro final : public corridas::FormatoResultado {
public:
    Registro() : FormatoResultado([this](const QString& n, const QString& d) { texto += corridas::textoLinea(n, d); }) {}
    void tabla(const ResultadoTabla& r) override
    {
        resultados.push_back(r);
        FormatoResultado::tabla(r);
    }
    void progreso(const QString& tabla, int n, int total) override { avance.push_back({tabla, n, total}); }
    QStringList lineas() const
    {
        QStringList l = texto.split(QStringLiteral("\r\n"));
        l.removeLast();
        return l;
    }
    std::string lineasSin(const QString& inicio) const
    {
        QStringList l = lineas();
        l.removeIf([&](const QString& x) { return x.startsWith(inicio); });
        return l.join(QLatin1Char('\n')).toStdString();
    }
    const ResultadoTabla* de(const QString& nombre) const
    {
        const auto i = std::find_if(resultados.begin(), resultados.end(), [&](const ResultadoTabla& r) { return r.nombre == nombre; });
        return i == resultados.end() ? nullptr : &*i;
    }

    QString texto;
    std::vector<ResultadoTabla> resultados;
    struct Avance {
        QString tabla;
        int n, total;
        bool operator==(const Avance&) const = default;
    };
    std::vector<Avance> avance;
};

// The questions as a caller answers them beforehand, and what the run asked.
class Respuestas final : public corridas::Preguntas {
public:
    explicit Respuestas(int respuesta) : m_respuesta(respuesta) {}
    int preguntar(const corridas::Pregunta& p) override
    {
        preguntas.push_back(p);
        return m_respuesta;
    }
    void esperarActualizador(const corridas::EsperaActualizador& e) override
    {
        esperas.push_back(e.texto);
        conProceso = e.proceso != nullptr;
        // As a command line does: the run goes on once the updater's process has ended.
        if (e.proceso) terminado = e.proceso->esperar() && e.proceso->terminado();
    }
    std::vector<corridas::Pregunta> preguntas;
    QStringList esperas;
    bool conProceso = false, terminado = false;

private:
    int m_respuesta;
};

const std::string kCentral = "CREATE DATABASE VexaDis";

const std::string kOrigen = "CREATE DATABASE VexaDis_TPV\nGO\n" + testsupport::tablasDeCaja("VexaDis_TPV");

const std::string kDestino = R"(
CREATE DATABASE VexaDis_TPV
GO
USE VexaDis_TPV
CREATE TABLE Articulos (Codigo int NOT NULL, Descripcion varchar(50) NULL)
INSERT INTO Articulos VALUES (7, 'viejo')
CREATE TABLE TPV_Init (Almacen smallint, NroCaja smallint)
)";

class Actualizacion : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        f.add(serverSetup("CENTRAL", testsupport::kVersion2019, {kCentral}));
        f.add(serverSetup("TPV01", testsupport::kVersion2008, {kOrigen}));
        f.add(serverSetup("TPV02", testsupport::kVersion2008, {kDestino}));
        for (const char* s : {"CENTRAL", "TPV01", "TPV02"}) f.sim->server(s).journal().clear();
        opciones.origen = caja("TPV01", 1, 1);
        opciones.destino = caja("TPV02", 2, 3);
        opciones.dbOrigen = opciones.dbDestino = QStringLiteral("VexaDis_TPV");
        opciones.servidorCentral = ds("CENTRAL");
        contexto = EngineFixture::contexto();
        contexto.registrarFallo = [this](const QString& entrada) { log << entrada; };
        contexto.preguntas = respuestas;
        contexto.cancelacion = std::make_shared<platform::db::Cancelacion>();
    }

    clsTPV caja(const std::string& servidor, int16_t almacen, int16_t codigo)
    {
        clsTPV t;
        t.setHost(ds(servidor));
        t.setAlmacen(almacen);
        t.setCodigo(codigo);
        return t;
    }

    corridas::Fin actualizar() { return corridas::Actualizar(opciones, contexto, registro); }

    // True once the server's journal holds a statement that matches.
    bool recibida(const std::string& servidor, const std::string& patron)
    {
        const std::regex re(patron);
        for (const auto& s : f.journal(servidor))
            if (std::regex_search(s, re)) return true;
        return false;
    }

    QString linea(const std::string& nombre, const std::string& detalle)
    {
        return corridas::textoLinea(QString::fromStdString(nombre), QString::fromStdString(detalle)).chopped(2);
    }

    // How a copy of both tables into TPV02 ends, once its header is written: the summary's last line
    // the verification of both tables.
    QStringList lineasFinales()
    {
        return {linea("Articulos", "3  Registros importados"), linea("Familias", "2  Registros importados"),
                linea("Estableciendo configuración de la caja " + ds("TPV02").toStdString(), "Configurado"), QString(),
                QStringLiteral("Importacion terminada"), QStringLiteral("Tablas Importadas: 2"),
                QStringLiteral("Errores:           0"), QStringLiteral("Verificadas 2 tablas: iguales 2, distintas 0")};
    }

    corridas::OpcionesActualizacion opciones;
    corridas::ContextoCorrida contexto;
    std::shared_ptr<Respuestas> respuestas = std::make_shared<Respuestas>(vbYes);
    Registro registro;
    QStringList log;
};

TEST_F(Actualizacion, ADirectRunCopiesEachTableAndReportsItsOutcomeAndTheSummary)
{
    EXPECT_EQ(actualizar(), corridas::Fin::Terminada);

    ASSERT_EQ(registro.resultados.size(), 2u);
    EXPECT_EQ(registro.de("Articulos")->desenlace, DesenlaceTabla::Copiada);
    EXPECT_EQ(registro.de("Articulos")->filas, 3);
    // The last statement sent is the closing batch.
    EXPECT_TRUE(registro.de("Articulos")->ultimoSQL.contains(QStringLiteral("COMMIT TRAN")));
    EXPECT_TRUE(registro.de("Articulos")->ultimoSQL.endsWith(QStringLiteral("DROP TABLE #CopiaTabla")));
    // Familias is missing on the till: created from the source's definition and filled.
    EXPECT_EQ(registro.de("Familias")->desenlace, DesenlaceTabla::Creada);
    EXPECT_EQ(registro.de("Familias")->filas, 2);
    EXPECT_FALSE(registro.de("Familias")->sinDefinicion);
    EXPECT_EQ(registro.avance, (std::vector<Registro::Avance>{{QStringLiteral("Articulos"), 1, 2}, {QStringLiteral("Familias"), 2, 2}}));

    const QString origen = ds("TPV01"), destino = ds("TPV02");
    // Less the warning of a linked-server login that crossed in clear (these servers do not encrypt).
    EXPECT_EQ(registro.lineasSin(QStringLiteral("ADVERTENCIA")),
              (QStringList{QStringLiteral("Importando datos ") + origen + QStringLiteral(".VexaDis_TPV --> ") + destino +
                               QStringLiteral(".VexaDis_TPV")}
                           + lineasFinales())
                  .join(QLatin1Char('\n'))
                  .toStdString());

    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT Codigo, Descripcion FROM Articulos ORDER BY Codigo"),
              (std::vector<Row>{{"1", "Camisa"}, {"2", "Pantalon"}, {"3", "Calcetines"}}));
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT Almacen, NroCaja FROM TPV_Init"), (std::vector<Row>{{"2", "3"}}));
    EXPECT_TRUE(recibida("TPV02", "^SET XACT_ABORT ON\nSELECT +Codigo, Descripcion INTO #CopiaTabla FROM \\[.*\\]\\.\\[VexaDis_TPV\\]\\.dbo\\.\\[Articulos\\]"));
    // Nothing was asked, nothing logged, and the run never went near the central server.
    EXPECT_TRUE(respuestas->preguntas.empty());
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(f.journal("CENTRAL").empty());
    EXPECT_TRUE(ui.asked.empty());
}

TEST_F(Actualizacion, ABridgeRunReadsIntoTheBridgeThenExportsAndCountsTheExportAlone)
{
    opciones.modo = corridas::Modo::Puente;
    EXPECT_EQ(actualizar(), corridas::Fin::Terminada);

    // Read pass then export pass, each table twice.
    ASSERT_EQ(registro.resultados.size(), 4u);
    EXPECT_EQ(query("CENTRAL", "TPV_Brige", "SELECT COUNT(*) FROM Articulos"), (std::vector<Row>{{"3"}}));
    // The bridge carries the target till's identity.
    EXPECT_EQ(query("CENTRAL", "TPV_Brige", "SELECT Almacen, NroCaja FROM TPV_Init"), (std::vector<Row>{{"2", "3"}}));
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT COUNT(*) FROM Familias"), (std::vector<Row>{{"2"}}));
    EXPECT_TRUE(recibida("CENTRAL", "^IF \\(EXISTS\\(SELECT Name FROM master\\.sys\\.sysdatabases WHERE Name = N'TPV_Brige'\\)\\) DROP DATABASE TPV_Brige$"));
    // The bridge is the tool's own: dropped without asking.
    EXPECT_TRUE(respuestas->preguntas.empty());

    const QString destino = ds("TPV02");
    EXPECT_EQ(registro.lineasSin(QStringLiteral("ADVERTENCIA")),
              (QStringList{QStringLiteral("Leyendo datos de ") + ds("TPV01") + QStringLiteral(".VexaDis_TPV"),
                           linea("Articulos", "3  Registros leidos"), linea("Familias", "2  Registros leidos"), QString(),
                           QStringLiteral("Exportar datos a ") + destino + QStringLiteral(".VexaDis_TPV")}
                           + lineasFinales())
                  .join(QLatin1Char('\n'))
                  .toStdString());
}

TEST_F(Actualizacion, ATableWhoseRefillFailsIsReportedAsKeptWithItsLastStatementAndLogged)
{
    f.sim->server("TPV02").failNext("^INSERT INTO VexaDis_TPV\\.dbo\\.Articulos ", 547, "The INSERT statement conflicted.");
    EXPECT_EQ(actualizar(), corridas::Fin::Terminada);

    const ResultadoTabla* a = registro.de("Articulos");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->desenlace, DesenlaceTabla::FallidaConservada);
    EXPECT_EQ(a->filas, 0);
    EXPECT_EQ(a->etiquetaError, QStringLiteral("Importar Tabla  (0)Articulos"));
    EXPECT_TRUE(a->error.endsWith(QStringLiteral(" La tabla conserva sus filas."))) << a->error.toStdString();
    EXPECT_TRUE(a->ultimoSQL.startsWith(QStringLiteral("INSERT INTO VexaDis_TPV.dbo.Articulos ( Codigo, Descripcion) SELECT")))
        << a->ultimoSQL.toStdString();
    // The failed table does not stop the next one.
    EXPECT_EQ(registro.de("Familias")->desenlace, DesenlaceTabla::Creada);

    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT Codigo, Descripcion FROM Articulos"), (std::vector<Row>{{"7", "viejo"}}));
    EXPECT_TRUE(recibida("TPV02", "^IF @@TRANCOUNT > 0 ROLLBACK TRAN$"));
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0], QStringLiteral("Ultimo SQL Lanzado: \r\n") + a->ultimoSQL);
    EXPECT_EQ(failureLog(), "") << "the context's log is the only one";

    const QStringList l = registro.lineas();
    EXPECT_TRUE(l.contains(linea("Importar Tabla  (0)Articulos", " ERROR: " + a->error.toStdString()))) << registro.lineasSin({});
    EXPECT_TRUE(l.contains(linea("Articulos", "0  Registros importados (ERROR)"))) << registro.lineasSin({});
    EXPECT_EQ(registro.errores(), 1);
    EXPECT_EQ(registro.tablas(), 1);
}

TEST_F(Actualizacion, ACancelDuringATableRollsItBackAndEndsTheRunAsCancelled)
{
    f.sim->server("TPV02").addDelay("^SELECT COUNT\\(\\*\\) FROM VexaDis_TPV\\.dbo\\.Articulos", std::chrono::seconds(5));
    std::atomic<bool> fin{false};
    std::thread parar([&] {
        QDeadlineTimer plazo(20000);
        while (!fin && !recibida("TPV02", "^SELECT COUNT\\(\\*\\) FROM VexaDis_TPV\\.dbo\\.Articulos") && !plazo.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        contexto.cancelacion->cancelar();
    });
    corridas::Fin resultado = corridas::Fin::Terminada;
    try {
        resultado = actualizar();
    } catch (...) {
        fin = true;
        parar.join();
        throw;
    }
    fin = true;
    parar.join();
    f.sim->server("TPV02").clearDelays();

    EXPECT_EQ(resultado, corridas::Fin::Cancelada);
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT Codigo, Descripcion FROM Articulos"), (std::vector<Row>{{"7", "viejo"}}));
    EXPECT_FALSE(recibida("TPV02", "Familias")) << "no table starts once the run was asked to stop";
    EXPECT_EQ(registro.lineas().mid(registro.lineas().size() - 4),
              (QStringList{QString(), corridas::lineaCancelada(), QStringLiteral("Tablas Importadas: 0"),
                           QStringLiteral("Errores:           1")}));
}

TEST_F(Actualizacion, TheTargetsDropIsAskedOfTheContextAndANoChangesNothing)
{
    opciones.eliminarDestino = opciones.crearDestino = true;
    respuestas = std::make_shared<Respuestas>(vbNo);
    contexto.preguntas = respuestas;
    try {
        actualizar();
        ADD_FAILURE() << "a No ends the run";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number(), motor::errores::kCanceladoPorUsuario);
        EXPECT_EQ(e.description(), QStringLiteral("[Importar] [CrearDBDestino] Operación cancelada por el usuario."));
    }
    // The question the caller can show before the run is the one the run asks.
    const auto antes = corridas::confirmacionesDe(opciones);
    ASSERT_EQ(antes.size(), 1);
    ASSERT_EQ(respuestas->preguntas.size(), 1u);
    EXPECT_EQ(respuestas->preguntas[0].clase, corridas::ClasePregunta::EliminarDestino);
    EXPECT_EQ(respuestas->preguntas[0].texto, antes[0].texto);
    EXPECT_EQ(respuestas->preguntas[0].texto, QStringLiteral("Se va a intentar eliminar la base de datos: ") + ds("TPV02") +
                                                  QStringLiteral(".dbo.VexaDis_TPV\r\n¿Desea Continuar?"));
    EXPECT_TRUE(ui.asked.empty()) << "no box of the process's user interface";
    EXPECT_FALSE(recibida("TPV02", "DROP DATABASE"));
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT Codigo FROM Articulos"), (std::vector<Row>{{"7"}}));
}

TEST_F(Actualizacion, WithoutQuestionsADropIsRefused)
{
    opciones.eliminarDestino = opciones.crearDestino = true;
    contexto.preguntas.reset();
    EXPECT_THROW(actualizar(), platform::Error);
    EXPECT_FALSE(recibida("TPV02", "DROP DATABASE"));
}

TEST_F(Actualizacion, TheSchemaUpdaterIsWaitedForThroughTheContextWithItsProcess)
{
    const auto raiz = std::filesystem::path(programDir.path().toStdString()) / "unidades";
    testsupport::instalarActualizadorFalso(raiz);
    platform::empresa::settings::setValue(QStringLiteral("Sistema/RaizUnidades"), QString::fromStdString(raiz.string()));
    const std::string salida = QDir(programDir.path()).filePath(QStringLiteral("actualizador.txt")).toStdString();
    setenv("ACTUALIZADOR_SALIDA", salida.c_str(), 1);
    opciones.actualizarEsquema = true;
    opciones.snp = QStringLiteral("VexaPOS.snp");
    opciones.rutaActualizador = QStringLiteral("D:\\Vexa\\VexaGest\\Comun\\VexaDBUPDATE\\VexaDBUPDATE_2000\\VexaDBUPDATE.exe");

    EXPECT_EQ(actualizar(), corridas::Fin::Terminada);
    unsetenv("ACTUALIZADOR_SALIDA");

    EXPECT_EQ(respuestas->esperas,
              (QStringList{QStringLiteral("Una vez actualizada la base de datos, Click en aceptar para continuar.\r\n")}));
    EXPECT_TRUE(respuestas->conProceso);
    EXPECT_TRUE(respuestas->terminado);
    // The updater had written its record before the run went on.
    const auto registroUpdater = testsupport::registroActualizadorFalso(salida);
    ASSERT_GE(registroUpdater.size(), 4u);
    EXPECT_EQ(registroUpdater[1], ds("TPV02").toStdString());
    EXPECT_EQ(registroUpdater[2], "VexaDis_TPV");
    EXPECT_EQ(registroUpdater[3], "VexaPOS.snp");
}

TEST_F(Actualizacion, AnUpdaterThatCannotStartIsAStepErrorAndNothingIsWaitedFor)
{
    opciones.actualizarEsquema = true;
    opciones.rutaActualizador = QStringLiteral("sinCarpeta.exe");
    EXPECT_EQ(actualizar(), corridas::Fin::Terminada);
    EXPECT_EQ(respuestas->esperas.size(), 1);
    EXPECT_FALSE(respuestas->conProceso);
    EXPECT_TRUE(registro.texto.contains(QStringLiteral("ActualizarBaseDatos")));
    EXPECT_EQ(registro.errores(), 1);
}

// A caller that agreed beforehand: every confirmation Yes, but a failed drop
// is not retried forever, and an updater that cannot start is not waited for.
TEST(PreguntasAceptadas, ConfirmationsAreYesAndRetriesCancel)
{
    corridas::PreguntasAceptadas si;
    for (const auto& p : {corridas::preguntaEliminarDestino(QStringLiteral("TPV02"), QStringLiteral("VexaDis_TPV")),
                          corridas::preguntaEliminarOrigenReparacion(QStringLiteral("VexaMODA"), QStringLiteral("VexaMODA_Temp"), {}),
                          corridas::preguntaEliminarCopiaReparacion(QStringLiteral("VexaMODA_Temp"), {}),
                          corridas::preguntaReparacionNoSospechosa(QStringLiteral("VexaMODA"))})
        EXPECT_EQ(si.preguntar(p), vbYes) << p.texto.toStdString();
    for (auto clase : {corridas::ClasePregunta::ReintentarEliminarOrigen, corridas::ClasePregunta::ReintentarCrearOrigen})
        EXPECT_EQ(si.preguntar(corridas::preguntaReintentar(clase, QStringLiteral("No se pudo eliminar la base de datos ."),
                                                            QStringLiteral("VexaMODA"), QStringLiteral("en uso"))),
                  platform::ui::vbCancel);
    si.esperarActualizador({QStringLiteral("Espera"), 0, {}, nullptr});
}

// The repair through the procedure, as a command line runs it.
class ReparacionCorrida : public Reparar {
protected:
    corridas::OpcionesReparacion opciones()
    {
        corridas::OpcionesReparacion o;
        o.host = ds("TPV05");
        o.baseDatos = QStringLiteral("VexaMODA");
        o.aplicacion = corridas::Aplicacion::VexaGest;
        o.snp = QStringLiteral("VexaGest.snp");
        return o;
    }
    Registro registro;
};

TEST_F(ReparacionCorrida, ARepairAskedYesBringsTheDataBackAndDropsTheCopy)
{
    instalarActualizador();
    auto respuestas = std::make_shared<Respuestas>(vbYes);
    auto c = contexto();
    c.preguntas = respuestas;
    const auto o = opciones();
    EXPECT_EQ(corridas::Reparar(o, c, registro), corridas::Fin::Terminada);

    const auto antes = corridas::confirmacionesDe(o);
    ASSERT_EQ(respuestas->preguntas.size(), 2u);
    ASSERT_EQ(antes.size(), 2);
    EXPECT_EQ(respuestas->preguntas[0].clase, corridas::ClasePregunta::EliminarOrigenReparacion);
    EXPECT_EQ(respuestas->preguntas[1].clase, corridas::ClasePregunta::EliminarCopiaReparacion);
    // The texts known beforehand are those asked, before the comparison's line.
    for (size_t i = 0; i < 2; ++i)
        EXPECT_TRUE(respuestas->preguntas[i].texto.startsWith(antes[int(i)].texto)) << respuestas->preguntas[i].texto.toStdString();
    EXPECT_TRUE(ui.asked.empty());

    EXPECT_EQ(query("TPV05", "VexaMODA", "SELECT Codigo, Descripcion FROM Articulos ORDER BY Codigo"),
              (std::vector<Row>{{"1", "Camisa"}, {"2", "Falda"}}));
    EXPECT_EQ(query("TPV05", "master", "SELECT COUNT(*) FROM master.sys.databases WHERE name = 'VexaMODA_Temp'"),
              (std::vector<Row>{{"0"}}));
    // Three tables each way, all copied; the copy back's heading closes the first copy's count.
    EXPECT_EQ(registro.resultados.size(), 6u);
    EXPECT_TRUE(std::none_of(registro.resultados.begin(), registro.resultados.end(), [](const ResultadoTabla& r) { return r.fallida(); }));
    const QStringList l = registro.lineas();
    EXPECT_EQ(l[0], QStringLiteral("Importando datos ") + ds("TPV05") + QStringLiteral(".VexaMODA --> ") + ds("TPV05") +
                        QStringLiteral(".VexaMODA_Temp"));
    const qsizetype vuelta = l.indexOf(QStringLiteral("Copiando datos desde VexaMODA_Temp a VexaMODA"));
    ASSERT_GE(vuelta, 2) << registro.lineasSin({});
    EXPECT_EQ(l[vuelta - 2], QStringLiteral("Tablas Importadas: 3"));
    EXPECT_EQ(l[vuelta - 1], QString());
    const std::string resto = QStringList(l.mid(l.indexOf(QStringLiteral("Importacion terminada")))).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(resto, "Importacion terminada\nTablas Importadas: 3\nErrores:           0\n"
                     "VexaMODA: reparada, con todos los datos de la copia\nVexaMODA_Temp: eliminada");
}

TEST_F(ReparacionCorrida, ANoToTheFirstDropEndsTheRepairWithBothDatabasesKeptAndSaysSo)
{
    auto respuestas = std::make_shared<Respuestas>(vbNo);
    auto c = contexto();
    c.preguntas = respuestas;
    EXPECT_EQ(corridas::Reparar(opciones(), c, registro), corridas::Fin::Terminada);
    ASSERT_EQ(respuestas->preguntas.size(), 1u);
    auto j = f.journal("TPV05");
    EXPECT_EQ(std::find(j.begin(), j.end(), "DROP DATABASE VexaMODA"), j.end());
    const QStringList l = registro.lineas();
    EXPECT_EQ(QStringList(l.mid(l.size() - 3)).join(QLatin1Char('\n')).toStdString(),
              "Reparación cancelada: no se ha eliminado ninguna base de datos.\n"
              "VexaMODA: en modo de emergencia (EMERGENCY), con sus datos legibles para recuperarlos a mano\n"
              "VexaMODA_Temp: copia completa de VexaMODA, conservada");
}

TEST_F(ReparacionCorrida, ADatabaseNotSuspectIsAskedAboutAndANoEndsAsCancelledWithNothingChanged)
{
    f.sim->server("TPV05").markSuspect("VexaMODA", false);
    auto respuestas = std::make_shared<Respuestas>(vbNo);
    auto c = contexto();
    c.preguntas = respuestas;
    EXPECT_EQ(corridas::Reparar(opciones(), c, registro), corridas::Fin::Cancelada);
    ASSERT_EQ(respuestas->preguntas.size(), 1u);
    EXPECT_EQ(respuestas->preguntas[0].clase, corridas::ClasePregunta::ContinuarSinEmergencia);
    auto j = f.journal("TPV05");
    EXPECT_EQ(std::find(j.begin(), j.end(), "ALTER DATABASE VexaMODA SET EMERGENCY"), j.end());
    EXPECT_TRUE(registro.lineas().contains(corridas::lineaCancelada()));
}

} // namespace
