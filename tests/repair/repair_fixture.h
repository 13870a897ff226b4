#pragma once

// A suspect-database window on a central server and a till server of
// sqlsim, with its settings, message boxes, network component and schema
// updater in places the test owns.

#include "windows/repair/frmdbemergency.h"

#include "platform/db/cifrado.h"
#include "platform/db/connection.h"
#include "platform/empresa/settings.h"
#include "platform/red/componente.h"
#include "platform/sistema/sistema.h"
#include "platform/ui/ui.h"
#include "startup/modprincipal.h"
#include "windows/registro.h"
#include "support/demo.h"
#include "support/relojes.h"
#include "support/sim_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <cstring>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace repairtest {

using testsupport::demoFile;

// A line of the result box: the name padded to 50 characters, or cut to 48
// and "… ", then the detail. Names here are ASCII: bytes are characters.
inline std::string linea(const std::string& nombre, const std::string& detalle)
{
    if (nombre.size() >= 50) return nombre.substr(0, 48) + "\u2026 " + detalle;
    std::string s = nombre;
    s.resize(50, ' ');
    return s + detalle;
}

// The till's data every application's database holds.
inline const char* kArticulos = "CREATE TABLE Articulos (Codigo int IDENTITY(1,1) PRIMARY KEY, Descripcion varchar(50))\n"
                                "INSERT INTO Articulos (Descripcion) VALUES ('Camisa'), ('Falda')";

// Counters of shop 2, till 3 in 2024, the same on the central server and on the till.
inline const char* kCentralContadores =
    "INSERT INTO TPV_Tickets (Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Cod_Cajero, Cod_FormaPago)\n"
    "  VALUES (1, 2, 3, 120, '03/15/2024', 7, 1), (1, 2, 3, 90, '01/02/2024', 7, 1), (1, 2, 3, 999, '06/15/2001', 7, 1)\n"
    "INSERT INTO TPV_control (Cod_Empresa, Cod_Almacen, Cod_Ejercicio, Caja, Cajero, Control) VALUES (1, 2, 2024, 3, 7, 120)\n"
    "INSERT INTO TPV_Controlcaja (cod_empresa, cod_almacen, cod_ejercicio, caja, control) VALUES (1, 2, 2024, 3, 77)\n"
    "INSERT INTO TPV_Tickets_Vales (Num_Vale, Cod_Empresa, Cod_Almacen, Caja, Fecha, Importe)\n"
    "  VALUES (4711, 1, 2, 3, '03/01/2024', -5.5)";
inline const char* kTPVContadores = "INSERT INTO TPV_Contador_Ticket_Caja VALUES ('01/01/2024', 120)\n"
                                    "INSERT INTO TPV_Control VALUES (1, 2, 2024, 3, 7, 120, 120)\n"
                                    "INSERT INTO TPV_ControlCaja VALUES (1, 2, 2024, 3, 77)";

inline QString q(const std::string& s) { return QString::fromStdString(s); }

class repairWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settingsDir.isValid() && programDir.isValid() && runsDir.isValid());
        platform::empresa::settings::useFolder(settingsDir.path());
        corridas::setCarpetaEjecuciones(runsDir.path());
        platform::sistema::setProgramFolder(programDir.path());
        platform::ui::install(&ui);
        modPrincipal::strDBCentral = QStringLiteral("VexaDis");
        modPrincipal::bEsVexaMODA = false;

        // Sessions encrypted as the tool asks, each till's certificate pinned.
        for (bool cen : {true, false})
            platform::empresa::settings::setValue(platform::db::claveCifrado(cen, "Certificados"),
                                                  QString::fromStdString(testsupport::certificadoDePrueba()));
        auto& central = f.add(testsupport::conCifrado(testsupport::serverSetup(
            "CENTRAL", testsupport::kVersion2019, {"CREATE DATABASE VexaDis\nGO\nCREATE DATABASE Gestion"})));
        central.runScript(demoFile("contadores_central.sql"), "sa", "VexaDis");
        central.runScript(kCentralContadores, "sa", "VexaDis");
        auto& till = f.add(testsupport::conCifrado(testsupport::serverSetup(
            "TPV05", testsupport::kVersion2008,
            {"CREATE DATABASE VexaDis_TPV\nGO\nCREATE DATABASE VexaMODA\nGO\nCREATE DATABASE VexaDis"})));
        for (const char* db : {"VexaDis_TPV", "VexaMODA", "VexaDis"}) till.runScript(kArticulos, "sa", db);
        till.runScript(demoFile("contadores_vexapos.sql"), "sa", "VexaDis_TPV");
        till.runScript(kTPVContadores, "sa", "VexaDis_TPV");
        till.runScript(demoFile("contadores_vexamoda.sql"), "sa", "VexaMODA");
        for (const char* db : {"VexaDis_TPV", "VexaMODA", "VexaDis"}) till.markSuspect(db);

        // Listed by shop, then till: TPV05 first.
        central.runScript("CREATE TABLE TPVS (Codigo int, Host varchar(60), Almacen int, Descripcion varchar(60))\n"
                          "INSERT INTO TPVS VALUES (1, '" + kHostLargo + "', 5, 'Tienda Norte'), (3, '" +
                              f.sim->dataSource("TPV05") + "', 2, 'Tienda Centro')",
                          "sa", "VexaDis");
        conectadas = {q(f.sim->dataSource("TPV05"))};
        platform::red::instalarFabrica([this](const QString&) -> std::unique_ptr<platform::red::clsSock> {
            if (!componenteRegistrado) return nullptr;
            return std::make_unique<SockFalso>(*this);
        });

        instalarActualizador();
        salida = QDir(programDir.path()).filePath(QStringLiteral("actualizador.txt")).toStdString();
        setenv("ACTUALIZADOR_SALIDA", salida.c_str(), 1);
    }
    void TearDown() override
    {
        ventana.reset();
        unsetenv("ACTUALIZADOR_SALIDA");
        platform::red::instalarFabrica({});
        platform::ui::install(nullptr);
        platform::sistema::setProgramFolder(std::nullopt);
        platform::empresa::settings::useFolder(std::nullopt);
        corridas::setCarpetaEjecuciones(std::nullopt);
        modPrincipal::bEsVexaMODA = false;
    }

    std::shared_ptr<platform::db::Connection> conexionCentral(const QString& database = QStringLiteral("VexaDis"))
    {
        auto c = std::make_shared<platform::db::Connection>();
        c->ConnectionTimeout = 5;
        c->CommandTimeout = 30;
        c->Provider = QStringLiteral("sqloledb");
        c->setProperty(QStringLiteral("Data Source"), q(f.sim->dataSource("CENTRAL")));
        c->setProperty(QStringLiteral("Initial Catalog"), database);
        c->setProperty(QStringLiteral("User ID"), QStringLiteral("sa"));
        c->setProperty(QStringLiteral("Password"), QString::fromLatin1(testsupport::kSaPassword));
        c->Open();
        return c;
    }

    // Opens the window as the menu does: the connection, then the first show.
    frmDBEmergency& abrir(std::shared_ptr<platform::db::Connection> conexion)
    {
        ventana = std::make_unique<frmDBEmergency>();
        ventana->setConexionServidor(std::move(conexion));
        ventana->show();
        esperarPing();
        return *ventana;
    }
    frmDBEmergency& abrir() { return abrir(conexionCentral()); }

    void esVexaMODA(const QString& valor)
    {
        platform::empresa::settings::setValue(QStringLiteral("empresa1/parametros/EsVexaMODA"), valor);
    }

    template <typename T>
    T* control(const char* nombre)
    {
        T* c = ventana->findChild<T*>(QString::fromLatin1(nombre));
        EXPECT_NE(c, nullptr) << nombre;
        return c;
    }
    QComboBox* cboCajaOrigen() { return control<QComboBox>("cboCajaOrigen"); }
    QComboBox* cboAplicacion() { return control<QComboBox>("cboAplicacion"); }
    QLineEdit* txtHost() { return control<QLineEdit>("txtHost"); }
    QLineEdit* txtSNP() { return control<QLineEdit>("txtSNP"); }
    QLineEdit* txtDBOrigen() { return control<QLineEdit>("txtDBOrigen"); }
    QLabel* lblPingOrigen() { return control<QLabel>("lblPingOrigen"); }
    QPushButton* cmdActualizar() { return control<QPushButton>("cmdActualizar"); }
    // Turns the window's event loop until its ping, which goes on off its thread, has answered.
    void esperarPing()
    {
        QDeadlineTimer plazo(20000);
        while (lblPingOrigen()->text() == QStringLiteral("Comprobando...") && !plazo.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Turns the window's event loop until the repair, which goes on on a worker, has ended.
    void esperar(int segundos = 120)
    {
        QDeadlineTimer plazo(segundos * 1000);
        while (ventana->reparando() && !plazo.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(ventana->reparando()) << "the repair did not end";
    }
    // Presses "Reparar" and waits for the repair to end.
    void reparar()
    {
        cmdActualizar()->click();
        esperar();
    }
    QPushButton* cmdCerrar() { return control<QPushButton>("cmdCerrar"); }

    // The box's lines, without those that say where each run's record went.
    std::vector<std::string> lineas()
    {
        std::vector<std::string> out;
        const std::string texto = ventana->textoResultado().toStdString();
        size_t inicio = 0;
        for (size_t fin = texto.find("\r\n"); fin != std::string::npos; fin = texto.find("\r\n", inicio)) {
            // The line after each repair that says where its record went is checked on its own.
            if (texto.compare(inicio, std::strlen(corridas::kGuardadoEn), corridas::kGuardadoEn) != 0)
                out.push_back(texto.substr(inicio, fin - inicio));
            inicio = fin + 2;
        }
        EXPECT_EQ(inicio, texto.size()) << "the text does not end in CR LF";
        return out;
    }

    std::vector<testsupport::Row> consulta(const std::string& server, const std::string& db, const std::string& sql)
    {
        auto c = f.connect(server, db);
        auto r = c.exec(sql);
        EXPECT_TRUE(r.ok) << sql << "\n" << testsupport::describe(r.diags);
        return r.rows;
    }

    // What the stand-in updater wrote: its folder, then each argument; waits a little for it.
    std::vector<std::string> lineasActualizador() { return testsupport::registroActualizadorFalso(salida); }

    std::string host() { return f.sim->dataSource("TPV05"); }

    const std::string kHostLargo = "CAJA-TIENDA-NORTE-05\\SQLEXPRESS2008";

    testsupport::SimFixture f;
    testsupport::RelojesFijos relojes{*f.sim};
    QTemporaryDir settingsDir, programDir, runsDir;
    platform::ui::ScriptedUserInterface ui;
    std::set<QString> conectadas;
    std::vector<QString> pings;
    bool componenteRegistrado = true;
    std::string salida;
    std::unique_ptr<frmDBEmergency> ventana;

private:
    class SockFalso : public platform::red::clsSock {
    public:
        explicit SockFalso(repairWindow& v) : m_v(v) {}
        platform::Variant PingIp(platform::Variant& host, platform::Variant&) override
        {
            m_v.pings.push_back(host.toString());
            return platform::Variant(m_v.conectadas.count(host.toString()) > 0);
        }

    private:
        repairWindow& m_v;
    };

    // The stand-in updater on drive D of a drive root the test owns.
    void instalarActualizador()
    {
        const auto root = std::filesystem::path(programDir.path().toStdString()) / "unidades";
        testsupport::instalarActualizadorFalso(root);
        platform::empresa::settings::setValue(QStringLiteral("Sistema/RaizUnidades"), QString::fromStdString(root.string()));
    }
};

} // namespace repairtest
