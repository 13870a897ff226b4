// How long the window's event loop goes without turning while a run works:
// (a) a direct run with one table of 1,048,576 rows, (b) a run whose target
// till takes the connection and never answers, (c) a list choice of a till
// that does not answer a ping, (d) 10,000 result lines written by a run.
// Printed figures only; the loop is watched by a 1 ms timer on its thread.

#include "windows/update/frmactualizarcaja.h"

#include "platform/db/connection.h"
#include "platform/empresa/settings.h"
#include "platform/red/componente.h"
#include "platform/sistema/sistema.h"
#include "platform/ui/enlace.h"
#include "platform/ui/ui.h"
#include "startup/modprincipal.h"
#include "support/sim_fixture.h"
#include "windows/registro.h"
#include "windows/resultado.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <thread>

using namespace testsupport;

namespace {

// The longest time between two turns of the loop while `hasta` is false.
struct Vigia {
    qint64 mayorMs = 0;
    qint64 totalMs = 0;
    void mirar(const std::function<bool()>& hasta)
    {
        QElapsedTimer reloj;
        reloj.start();
        qint64 ultima = 0;
        QTimer tic;
        tic.setInterval(1);
        QObject::connect(&tic, &QTimer::timeout, [&] {
            const qint64 ahora = reloj.elapsed();
            mayorMs = std::max(mayorMs, ahora - ultima);
            ultima = ahora;
        });
        tic.start();
        while (!hasta()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const qint64 ahora = reloj.elapsed();
            mayorMs = std::max(mayorMs, ahora - ultima);
        }
        totalMs = reloj.elapsed();
    }
};

class Sock : public platform::red::clsSock {
public:
    platform::Variant PingIp(platform::Variant& host, platform::Variant&) override
    {
        // A host that does not answer costs the component its time-out on each try.
        if (host.toString() == QStringLiteral("apagada")) {
            QThread::msleep(1500);
            return platform::Variant(false);
        }
        return platform::Variant(true);
    }
};

std::string tablaGrande(const char* db, bool conFilas)
{
    std::string s = std::string("CREATE DATABASE ") + db + "\nGO\nUSE " + db +
                    "\nCREATE TABLE Grande (Id int NOT NULL, Nombre varchar(20), Importe money)\n";
    if (conFilas) {
        s += "INSERT INTO Grande VALUES (1, 'fila', 1.25)\n";
        for (int n = 1; n < 1048576; n *= 2) s += "INSERT INTO Grande SELECT Id + " + std::to_string(n) + ", Nombre, Importe FROM Grande\n";
    }
    return s;
}

void imprimir(const char* caso, const Vigia& v)
{
    std::printf("%-58s longest gap %6lld ms   run %7lld ms\n", caso, static_cast<long long>(v.mayorMs),
                static_cast<long long>(v.totalMs));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir ajustes, programa, ejecuciones;
    platform::empresa::settings::useFolder(ajustes.path());
    platform::sistema::setProgramFolder(programa.path());
    corridas::setCarpetaEjecuciones(ejecuciones.path());
    platform::ui::ScriptedUserInterface ui;
    platform::ui::install(&ui);
    platform::red::instalarFabrica([](const QString&) { return std::make_unique<Sock>(); });
    modPrincipal::strDBCentral = QStringLiteral("VexaDis");

    // A till that takes the connection and never answers.
    const int mudo = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(mudo, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(mudo, 8);
    socklen_t largo = sizeof a;
    getsockname(mudo, reinterpret_cast<sockaddr*>(&a), &largo);
    const QString apagadaDs = QStringLiteral("127.0.0.1,%1").arg(ntohs(a.sin_port));

    SimFixture f;
    f.add(serverSetup("CENTRAL", kVersion2019,
                      {"CREATE DATABASE VexaDis\nGO\nUSE VexaDis\n"
                       "CREATE TABLE TPVS (Codigo smallint, Host varchar(60), Almacen smallint, Descripcion varchar(50))\n"
                       "CREATE TABLE Articulos_ToPos (Cod_Articulo int, Act int, Act2 int, Act3 int)\n"}));
    std::printf("seeding a table of 1,048,576 rows...\n");
    std::fflush(stdout);
    f.add(serverSetup("TPV01", kVersion2005, {tablaGrande("VexaDis_TPV", true)}));
    f.add(serverSetup("TPV02", kVersion2008, {tablaGrande("VexaDis_TPV", false)}));
    f.sim->server("CENTRAL").runScript("INSERT INTO TPVS VALUES (1, '" + f.sim->dataSource("TPV01") + "', 1, 'Origen')\n"
                                       "INSERT INTO TPVS VALUES (2, '" + f.sim->dataSource("TPV02") + "', 1, 'Destino')\n"
                                       "INSERT INTO TPVS VALUES (3, '" + apagadaDs.toStdString() + "', 1, 'Sin respuesta')\n"
                                       "INSERT INTO TPVS VALUES (4, 'apagada', 1, 'Sin ping')\n",
                                       "sa", "VexaDis");
    auto central = std::make_shared<platform::db::Connection>();
    central->Open(QStringLiteral("Provider=sqloledb;Data Source=") + QString::fromStdString(f.sim->dataSource("CENTRAL")) +
                  QStringLiteral(";Initial Catalog=VexaDis;User ID=sa;Password=") + QString::fromLatin1(kSaPassword) +
                  QStringLiteral(";"));

    frmActualizarCaja w;
    w.setConexionServidor(central);
    w.show();
    auto* destino = w.findChild<QComboBox*>(QStringLiteral("cboCajaDestino"));
    auto* ping = w.findChild<QLabel*>(QStringLiteral("lblPingDestino"));
    auto* actualizar = w.findChild<QPushButton*>(QStringLiteral("cmdActualizar"));
    w.findChild<QCheckBox*>(QStringLiteral("chkOpciones_0"))->setChecked(true);
    const auto esperarPing = [&] {
        while (ping->text() == QStringLiteral("Comprobando...")) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };

    {
        destino->setCurrentIndex(1);
        esperarPing();
        Vigia v;
        actualizar->click();
        v.mirar([&] { return !w.actualizando(); });
        imprimir("(a) direct run, one table of 1,048,576 rows", v);
    }
    {
        platform::empresa::settings::setValue(QStringLiteral("Motor/TiempoLimite"), 5);
        destino->setCurrentIndex(2);
        esperarPing();
        Vigia v;
        actualizar->click();
        v.mirar([&] { return !w.actualizando(); });
        imprimir("(b) run whose target never answers (5 s limit)", v);
    }
    {
        Vigia v;
        destino->setCurrentIndex(3);
        v.mirar([&] { return ping->text() != QStringLiteral("Comprobando..."); });
        imprimir("(c) list choice of a till that does not answer a ping", v);
    }
    {
        QPlainTextEdit caja;
        ventanas::prepararCaja(caja);
        caja.resize(800, 400);
        caja.show();
        auto enlace = platform::ui::Enlace::crear(&caja, &caja);
        std::atomic<bool> hecho{false};
        Vigia v;
        std::thread escritor([&] {
            for (int i = 0; i < 10000; ++i)
                enlace->enVentana([&] {
                    ventanas::anadirLinea(caja, QStringLiteral("Tabla_%1").arg(i, 5, 10, QLatin1Char('0')),
                                          QString::number(i * 7 % 1000) + QStringLiteral("  Registros importados"));
                });
            hecho = true;
        });
        v.mirar([&] { return hecho.load(); });
        escritor.join();
        ventanas::mostrarPendientes(caja);
        imprimir("(d) 10,000 result lines written by a run", v);
    }
    ::close(mudo);
    platform::red::instalarFabrica({});
    platform::ui::install(nullptr);
    return 0;
}
