// A run on its own worker: the window's loop keeps turning while a table is
// held back, its progress shows, "Cancelar" stops it at the server, closing
// asks first, the engine's questions are shown by the window's thread, two
// windows run at once, and a failing handler is reported as the table's error.

#include "ventana_fixture.h"

#include "platform/error.h"
#include "support/demo.h"
#include "windows/trabajo.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>

using namespace updatetest;
using namespace std::chrono_literals;
using testsupport::demoFile;

namespace {

// The target's copy of Articulos reads its source into the session's temporary table.
const char* kLecturaArticulos = "INTO #CopiaTabla FROM \\[.*\\]\\.\\[VexaDis_TPV\\]\\.dbo\\.\\[Articulos\\]";

class updateHilo : public VentanaFixture {
protected:
    // Turns the loop until cond holds, for at most `ms`.
    static bool hasta(const std::function<bool()>& cond, int ms = 20000)
    {
        QDeadlineTimer plazo(ms);
        while (!cond() && !plazo.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return cond();
    }
    // Whether the target has received a batch matching `parte` (it may still be running).
    bool recibida(const std::string& servidor, const std::string& parte)
    {
        for (const auto& e : f.sim->server(servidor).journal().entries())
            if (e.text.find(parte) != std::string::npos) return true;
        return false;
    }
    std::vector<sqlsim::JournalEntry> entradas(const std::string& servidor, const std::string& parte)
    {
        std::vector<sqlsim::JournalEntry> r;
        for (const auto& e : f.sim->server(servidor).journal().entries())
            if (e.text.find(parte) != std::string::npos) r.push_back(e);
        return r;
    }
    QStringList directa(int errores = 0)
    {
        return {"Importando datos " + ds("TPV01") + ".VexaDis_TPV --> " + ds("TPV02") + ".VexaDis_TPV",
                linea("Articulos", "3  Registros importados"),
                linea("Familias", "2  Registros importados"),
                linea("Estableciendo configuración de la caja " + ds("TPV02"), "Configurado"),
                "",
                "Importacion terminada",
                "Tablas Importadas: 2",
                "Errores:           " + QString::number(errores)};
    }
    // Starts a direct run to TPV02 without waiting for it.
    void empezar(frmActualizarCaja& w, std::initializer_list<int> opciones = {0})
    {
        combo(w, "cboCajaDestino")->setCurrentIndex(1);
        for (int i : opciones) opcion(w, i)->setChecked(true);
        boton(w, "cmdActualizar")->click();
    }
};

TEST_F(updateHilo, aHeldBackTableLeavesTheWindowsLoopTurningAndShowsTheTableBeingCopied)
{
    f.sim->server("TPV02").addDelay(kLecturaArticulos, 1500ms);
    frmActualizarCaja& w = abrir();
    int vueltas = 0;
    QStringList progreso, tablas;
    QTimer reloj;
    reloj.setInterval(50);
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        if (!w.actualizando()) return;
        ++vueltas;
        const QString p = etiqueta(w, "lblProgreso")->text();
        if (progreso.isEmpty() || progreso.back() != p) progreso << p;
        const QString t = etiqueta(w, "lblTabla")->text();
        if (tablas.isEmpty() || tablas.back() != t) tablas << t;
    });
    reloj.start();
    empezar(w);
    // The click has returned with the run going on: the window's thread is free.
    EXPECT_TRUE(w.actualizando());
    EXPECT_TRUE(boton(w, "cmdCancelar")->isEnabled());
    esperar(w);
    reloj.stop();
    EXPECT_GT(vueltas, 5);
    EXPECT_TRUE(progreso.contains("Tabla 1 de 2")) << progreso.join('|').toStdString();
    EXPECT_TRUE(tablas.contains("Articulos")) << tablas.join('|').toStdString();
    EXPECT_EQ(lineas(w.textoResultado()), directa());
    EXPECT_FALSE(boton(w, "cmdCancelar")->isEnabled());
    EXPECT_TRUE(boton(w, "cmdActualizar")->isEnabled());
}

TEST_F(updateHilo, cancelDuringAHeldBackTableCancelsItsStatementAtTheServerAndTheTableKeepsItsRows)
{
    f.sim->server("TPV02").addDelay(kLecturaArticulos, 10000ms);
    frmActualizarCaja& w = abrir();
    empezar(w);
    ASSERT_TRUE(hasta([&] { return recibida("TPV02", "INTO #CopiaTabla FROM"); }));
    boton(w, "cmdCancelar")->click();
    esperar(w, 8);

    const auto lectura = entradas("TPV02", "INTO #CopiaTabla FROM");
    ASSERT_EQ(lectura.size(), 1u);
    EXPECT_FALSE(lectura[0].ok);
    EXPECT_EQ(lectura[0].errorMessage, "cancelled by the client");
    // The refresh was stopped before it emptied the table; nothing of Familias was sent.
    EXPECT_EQ(consulta("TPV02", "VexaDis_TPV", "SELECT Codigo, Descripcion FROM Articulos"),
              (std::vector<testsupport::Row>{{"7", "viejo"}}));
    EXPECT_FALSE(recibida("TPV02", "Familias"));
    EXPECT_EQ(consulta("TPV02", "VexaDis_TPV", "SELECT @@TRANCOUNT"), (std::vector<testsupport::Row>{{"0"}}));

    const QStringList l = lineas(w.textoResultado());
    ASSERT_EQ(l.size(), 7) << w.textoResultado().toStdString();
    EXPECT_EQ(l[0], directa()[0]);
    EXPECT_TRUE(l[1].startsWith(QStringLiteral("Importar Tabla  (0)Articulos").leftJustified(50) + " ERROR: ")) << l[1].toStdString();
    // The driver's English words for a cancelled statement are the tool's Spanish ones.
    EXPECT_TRUE(l[1].endsWith(" ERROR: Operación cancelada. La tabla conserva sus filas.")) << l[1].toStdString();
    EXPECT_EQ(l[2], linea("Articulos", "0  Registros importados (ERROR)"));
    EXPECT_EQ(l.mid(3), (QStringList{"", "Operación cancelada por el usuario.", "Tablas Importadas: 0", "Errores:           1"}));
    for (const char* b : {"cmdActualizar", "cmdCerrar", "cmdGuardar"}) EXPECT_TRUE(boton(w, b)->isEnabled()) << b;
    EXPECT_FALSE(boton(w, "cmdCancelar")->isEnabled());
    // No article queue is reset for a run that did not finish.
    for (const auto& s : journal("CENTRAL")) EXPECT_EQ(s.rfind("UPDATE", 0), std::string::npos) << s;

    // A second run afterwards goes through.
    f.sim->server("TPV02").clearDelays();
    boton(w, "cmdActualizar")->click();
    esperar(w);
    EXPECT_EQ(lineas(w.textoResultado()), directa());
    EXPECT_EQ(consulta("TPV02", "VexaDis_TPV", "SELECT COUNT(*) FROM Articulos"), (std::vector<testsupport::Row>{{"3"}}));
}

// Closing during a run asks; No lets the run finish, Yes stops it and the window closes once it has stopped.
TEST_F(updateHilo, closingDuringARunAsksWhetherToStopIt)
{
    for (const int respuesta : {platform::ui::vbNo, platform::ui::vbYes}) {
        SCOPED_TRACE(respuesta);
        f.sim->server("TPV02").clearDelays();
        f.sim->server("TPV02").addDelay(kLecturaArticulos, respuesta == platform::ui::vbNo ? 1000ms : 10000ms);
        ui.asked.clear();
        ui.answers = {respuesta};
        frmActualizarCaja& w = abrir();
        empezar(w);
        ASSERT_TRUE(hasta([&] { return recibida("TPV02", "INTO #CopiaTabla FROM"); }));
        EXPECT_FALSE(w.close());
        ASSERT_EQ(ui.asked.size(), 1u);
        EXPECT_EQ(ui.asked[0].prompt, ventanas::preguntaCerrar());
        esperar(w, 8);
        if (respuesta == platform::ui::vbNo) {
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(lineas(w.textoResultado()), directa());
        } else {
            EXPECT_TRUE(hasta([&] { return !w.isVisible(); }, 2000));
            EXPECT_EQ(lineas(w.textoResultado()).mid(4),
                      (QStringList{"Operación cancelada por el usuario.", "Tablas Importadas: 0", "Errores:           1"}));
        }
        f.sim->server("TPV02").journal().clear();
    }
}

TEST_F(updateHilo, theEnginesQuestionIsShownByTheWindowsThreadOverTheWindowWhileTheRunWaits)
{
    QThread* hilo = nullptr;
    ui.alMsgBox = [&](const QString&) { hilo = QThread::currentThread(); };
    ui.answers = {platform::ui::vbNo};
    frmActualizarCaja& w = abrir();
    actualizar(w, 1, {0, 3});
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_TRUE(ui.asked[0].prompt.startsWith("Se va a intentar eliminar la base de datos: " + ds("TPV02")));
    EXPECT_EQ(hilo, QCoreApplication::instance()->thread());
    EXPECT_EQ(ui.owners[0].data(), &w);
    EXPECT_EQ(lineas(w.textoResultado()).back(),
              "ERROR[Actualizar]:[Importar] [CrearDBDestino] Operación cancelada por el usuario.");
}

TEST_F(updateHilo, anAfterImportHandlerThatFailsIsReportedAsTheTablesErrorAndTheLoopGoesOn)
{
    frmActualizarCaja& w = abrir();
    bool lanzada = false;
    ui.alDoEvents = [&] {
        if (lanzada || !w.textoResultado().endsWith(linea("Articulos", "3  Registros importados") + "\r\n")) return;
        lanzada = true;
        throw platform::Error(platform::errors::kInternal, QStringLiteral("El manejador ha fallado."));
    };
    actualizar(w, 1, {0});
    ui.alDoEvents = nullptr;
    QStringList esperadas = directa(1);
    esperadas.insert(2, linea("Articulos", " ERROR: El manejador ha fallado."));
    esperadas[7] = "Tablas Importadas: 1";
    EXPECT_EQ(lineas(w.textoResultado()), esperadas);
}

TEST_F(updateHilo, twoWindowsRunAtOnceEachOnItsOwnApplication)
{
    f.sim->server("CENTRAL").runScript(demoFile("contadores_central.sql"), "sa", "VexaDis");
    auto& origen = f.sim->server("TPV01");
    origen.runScript(demoFile("contadores_vexamoda.sql"), "sa", "VexaMODA");
    origen.runScript(demoFile("contadores_vexapos.sql"), "sa", "VexaDis_TPV");
    // The VexaMODA run is held on its first table until the VexaPOS run has started.
    f.sim->server("TPV02").addDelay("INTO #CopiaTabla FROM \\[.*\\]\\.\\[VexaMODA\\]\\.dbo\\.\\[Articulos\\]", 1500ms);

    frmActualizarCaja& moda = abrir();
    combo(moda, "cboAplicacion")->setCurrentIndex(1);
    frmActualizarCaja& pos = abrir();
    combo(pos, "cboAplicacion")->setCurrentIndex(0);
    empezar(moda, {0, 1});
    ASSERT_TRUE(hasta([&] { return recibida("TPV02", "[VexaMODA].dbo.[Articulos]"); }));
    ASSERT_TRUE(moda.actualizando());
    empezar(pos, {0, 1});
    EXPECT_TRUE(moda.actualizando() && pos.actualizando());
    esperar(pos);
    esperar(moda);

    const auto enviadas = [&](const std::string& parte) {
        const auto j = journal("TPV02");
        return std::count_if(j.begin(), j.end(), [&](const std::string& s) { return s.find(parte) != std::string::npos; });
    };
    EXPECT_EQ(enviadas("TPV_Contador_Ticket_Caja (Fecha, Codigo)"), 1) << moda.textoResultado().toStdString();
    EXPECT_EQ(enviadas("INSERT INTO TPV_Contador_Ticket_Caja SELECT"), 1) << pos.textoResultado().toStdString();
    EXPECT_TRUE(lineas(moda.textoResultado()).contains(linea("Recuperendo contadores", "OK"))) << moda.textoResultado().toStdString();
    EXPECT_TRUE(lineas(moda.textoResultado()).contains("Errores:           0")) << moda.textoResultado().toStdString();
    EXPECT_EQ(lineas(pos.textoResultado())[1], linea("Articulos", "3  Registros importados"));
}

// A till that is switched off: it takes the connection and never answers.
class Mudo {
public:
    Mudo()
    {
        m_s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_s, 8);
        socklen_t largo = sizeof a;
        getsockname(m_s, reinterpret_cast<sockaddr*>(&a), &largo);
        m_puerto = ntohs(a.sin_port);
    }
    ~Mudo() { ::close(m_s); }
    QString origenDatos() const { return QStringLiteral("127.0.0.1,%1").arg(m_puerto); }

private:
    int m_s = -1;
    uint16_t m_puerto = 0;
};

TEST_F(updateHilo, cancelWhileConnectingToATillThatDoesNotAnswerEndsTheRunAtOnceAndThePanelNamedIt)
{
    platform::empresa::settings::setValue(QStringLiteral("Motor/TiempoLimite"), 3);
    Mudo mudo;
    tpvs({{"1", ds("TPV01"), "2", "'Origen'"}, {"2", mudo.origenDatos(), "2", "'Apagada'"}});
    frmActualizarCaja& w = abrir();
    empezar(w);
    ASSERT_TRUE(hasta([&] { return !w.textoResultado().isEmpty(); }));
    // Long enough for the worker to be inside the attempt, far shorter than its limit.
    hasta([] { return false; }, 400);
    ASSERT_TRUE(w.actualizando());
    // Meanwhile the progress panel names the till being connected to, with the time gone.
    EXPECT_EQ(etiqueta(w, "lblTabla")->text(), "Conectando con " + mudo.origenDatos() + "...");
    EXPECT_TRUE(etiqueta(w, "lblTiempo")->isVisible());
    EXPECT_EQ(etiqueta(w, "lblTiempo")->text().size(), 5);  // mm:ss
    boton(w, "cmdCancelar")->click();
    EXPECT_FALSE(w.actualizando());
    EXPECT_EQ(lineas(w.textoResultado()),
              (QStringList{"Importando datos " + ds("TPV01") + ".VexaDis_TPV --> " + mudo.origenDatos() + ".VexaDis_TPV", "",
                           "Operación cancelada por el usuario.", "Tablas Importadas: 0", "Errores:           0"}));
    EXPECT_TRUE(boton(w, "cmdActualizar")->isEnabled());
    // The attempt ends by itself at its limit; nothing of it reaches the box, and
    // the window, asked to close meanwhile, closes only once it has ended.
    const QString antes = w.textoResultado();
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.textoResultado(), antes + ventanas::lineaCierreRetenido() + "\r\n");
    EXPECT_TRUE(hasta([&] { return !w.isVisible(); }, 8000));
    EXPECT_EQ(w.textoResultado(), antes + ventanas::lineaCierreRetenido() + "\r\n");
}

TEST_F(updateHilo, aTillThatDoesNotAnswerIsCheckedOffTheWindowsThreadAndAnotherChoiceDropsItsAnswer)
{
    tpvs({{"1", ds("TPV01"), "2", "'Origen'"}, {"2", "lenta", "2", "'Lenta'"}, {"3", "rapida", "2", "'Rapida'"}});
    frmActualizarCaja& w = abrir();
    std::atomic<bool> soltar{false};
    red.respuesta = [&](const QString& host) {
        if (host != "lenta") return platform::Variant(false);
        while (!soltar) QThread::msleep(5);
        return platform::Variant(true);
    };
    QLabel* destino = etiqueta(w, "lblPingDestino");
    combo(w, "cboCajaDestino")->setCurrentIndex(1);
    // The choice has returned with the ping going on.
    EXPECT_EQ(destino->text(), "Comprobando...");
    EXPECT_EQ(destino->palette().color(QPalette::WindowText), QPalette().color(QPalette::WindowText));
    combo(w, "cboCajaDestino")->setCurrentIndex(2);
    ASSERT_TRUE(hasta([&] { return destino->text() != "Comprobando..."; }));
    EXPECT_EQ(destino->text(), "No Conectada");
    // The first till's answer comes last and is dropped.
    soltar = true;
    hasta([] { return false; }, 300);
    EXPECT_EQ(destino->text(), "No Conectada");
}

TEST_F(updateHilo, aWindowLoadingTwoHundredTillsWaitsForNoPing)
{
    std::vector<std::vector<QString>> filas;
    for (int i = 1; i <= 200; ++i) filas.push_back({QString::number(i), "h" + QString::number(i), "1", "'Caja'"});
    tpvs(filas);
    std::atomic<int> pings{0};
    std::atomic<bool> soltar{false};
    red.respuesta = [&](const QString&) {
        ++pings;
        while (!soltar) QThread::msleep(5);
        return platform::Variant(true);
    };
    ventanas.push_back(std::make_unique<frmActualizarCaja>());
    frmActualizarCaja& w = *ventanas.back();
    w.setConexionServidor(central);
    w.show();
    // Loaded, with the first till's ping still unanswered.
    EXPECT_EQ(combo(w, "cboCajaOrigen")->count(), 200);
    EXPECT_EQ(etiqueta(w, "lblPingOrigen")->text(), "Comprobando...");
    soltar = true;
    ASSERT_TRUE(hasta([&] { return etiqueta(w, "lblPingOrigen")->text() == "Conectada"; }));
    EXPECT_EQ(pings, 1);
}

} // namespace

namespace {

TEST_F(updateHilo, aWindowGoingDuringASlowPingWaitsForItSoNoThreadOutlivesIt)
{
    tpvs({{"1", ds("TPV01"), "2", "'Origen'"}, {"2", "lenta", "2", "'Lenta'"}});
    frmActualizarCaja& w = abrir();
    // 1 while the slow till's ping goes on, 2 once it has returned.
    auto estado = std::make_shared<std::atomic<int>>(0);
    red.respuesta = [estado](const QString& host) {
        if (host != "lenta") return platform::Variant(true);
        *estado = 1;
        QThread::msleep(300);
        *estado = 2;
        return platform::Variant(false);
    };
    combo(w, "cboCajaDestino")->setCurrentIndex(1);
    ASSERT_TRUE(hasta([&] { return *estado == 1; }));
    ventanas.clear();
    // The try under way ended before the window had gone, and no other began: the
    // till does not answer, but its window no longer asks.
    EXPECT_EQ(*estado, 2);
    auto lentas = [&] {
        const std::lock_guard<std::mutex> lock(red.mutex);
        return std::count(red.llamadas.begin(), red.llamadas.end(), QStringLiteral("lenta"));
    };
    EXPECT_EQ(lentas(), 1);
    QThread::msleep(400);
    EXPECT_EQ(lentas(), 1);
}

} // namespace
