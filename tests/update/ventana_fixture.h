#pragma once

// The till update window on sqlsim: a central server with TPVS and the article
// queue, two tills whose TPVS.Host are their data sources, settings and
// program folder of the test's own, a scripted user interface and a network
// component that answers from the test.

#include "windows/update/frmactualizarcaja.h"

#include "platform/db/cifrado.h"
#include "platform/db/connection.h"
#include "platform/empresa/settings.h"
#include "platform/red/componente.h"
#include "platform/sistema/sistema.h"
#include "platform/ui/ui.h"
#include "startup/modprincipal.h"
#include "windows/registro.h"
#include "support/caja_prueba.h"
#include "support/relojes.h"
#include "support/sim_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace updatetest {

inline const std::string kCentral = R"(
CREATE DATABASE VexaDis
GO
USE VexaDis
CREATE TABLE TPVS (Codigo smallint NULL, Host varchar(60) NULL, Almacen smallint NULL, Descripcion varchar(50) NULL)
CREATE TABLE Articulos_ToPos (Cod_Articulo int NOT NULL, Act int NOT NULL, Act2 int NOT NULL, Act3 int NOT NULL)
INSERT INTO Articulos_ToPos  VALUES (1, 0, 0, 0)
INSERT INTO Articulos_ToPos  VALUES (2, 8, 0, 0)
)";

// The same tables under both applications' database names.
inline const std::string kOrigen = "CREATE DATABASE VexaDis_TPV\nGO\nCREATE DATABASE VexaMODA\nGO\n" +
                                   testsupport::tablasDeCaja("VexaDis_TPV") + "GO\n" + testsupport::tablasDeCaja("VexaMODA");

inline const std::string kDestino = R"(
CREATE DATABASE VexaDis_TPV
GO
CREATE DATABASE VexaMODA
GO
USE VexaDis_TPV
CREATE TABLE Articulos (Codigo int NOT NULL, Descripcion varchar(50) NULL)
INSERT INTO Articulos VALUES (7, 'viejo')
GO
USE VexaMODA
CREATE TABLE Articulos (Codigo int NOT NULL, Descripcion varchar(50) NULL)
)";

// The network component: every host answers unless the test says otherwise.
struct Red {
    std::mutex mutex;  // pings run off the window's thread, two at once
    bool registrado = true;
    std::function<platform::Variant(const QString& host)> respuesta = [](const QString&) { return platform::Variant(true); };
    std::vector<QString> llamadas;  // host of each PingIp call
};

class SockFalso : public platform::red::clsSock {
public:
    explicit SockFalso(Red& red) : m_red(red) {}
    platform::Variant PingIp(platform::Variant& host, platform::Variant&) override
    {
        std::function<platform::Variant(const QString&)> respuesta;
        {
            const std::lock_guard<std::mutex> lock(m_red.mutex);
            m_red.llamadas.push_back(host.toString());
            respuesta = m_red.respuesta;
        }
        return respuesta(host.toString());
    }

private:
    Red& m_red;
};

// Scripted boxes, a hook that runs where the window lets pending messages run
// and one that runs while a box is open.
struct UiPrueba : platform::ui::ScriptedUserInterface {
    std::function<void()> alDoEvents;
    std::function<void(const QString& prompt)> alMsgBox;
    void DoEvents() override
    {
        ScriptedUserInterface::DoEvents();
        if (alDoEvents) alDoEvents();
    }
    int MsgBox(const QString& prompt, int buttons, const QString& title) override
    {
        if (alMsgBox) alMsgBox(prompt);
        return ScriptedUserInterface::MsgBox(prompt, buttons, title);
    }
};

class VentanaFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ajustes.isValid() && programa.isValid() && tds.isValid() && ejecuciones.isValid());
        platform::empresa::settings::useFolder(ajustes.path());
        corridas::setCarpetaEjecuciones(ejecuciones.path());
        platform::sistema::setProgramFolder(programa.path());
        platform::ui::install(&ui);
        platform::red::instalarFabrica([this](const QString& progId) -> std::unique_ptr<platform::red::clsSock> {
            if (!red.registrado || progId != QStringLiteral("ZIDedodez.clsSock")) return nullptr;
            return std::make_unique<SockFalso>(red);
        });
        modPrincipal::strDBCentral = QStringLiteral("VexaDis");
        modPrincipal::bEsVexaMODA = false;

        // Sessions encrypted as the tool asks, each till's certificate pinned.
        f.add(testsupport::conCifrado(testsupport::serverSetup("CENTRAL", testsupport::kVersion2019, {kCentral})));
        f.add(testsupport::conCifrado(testsupport::serverSetup("TPV01", testsupport::kVersion2005, {kOrigen})));
        f.add(testsupport::conCifrado(testsupport::serverSetup("TPV02", testsupport::kVersion2008, {kDestino})));
        for (bool central : {true, false})
            platform::empresa::settings::setValue(platform::db::claveCifrado(central, "Certificados"),
                                                  QString::fromStdString(testsupport::certificadoDePrueba()));
        // The central server is reached by its own name in the bridge run, as on a network.
        QFile conf(tds.filePath(QStringLiteral("freetds.conf")));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        for (const auto& name : f.sim->names())
            conf.write(("[" + name + "]\n\thost = 127.0.0.1\n\tport = " + std::to_string(f.sim->port(name)) + "\n").c_str());
        conf.close();
        m_freetdsAntes = qgetenv("FREETDSCONF");
        qputenv("FREETDSCONF", conf.fileName().toLocal8Bit());

        tpvs({{"1", ds("TPV01"), "2", "'Origen'"}, {"2", ds("TPV02"), "2", "'Destino'"}});
        central = std::make_shared<platform::db::Connection>();
        central->Open(QStringLiteral("Provider=sqloledb;Data Source=") + ds("CENTRAL") +
                      QStringLiteral(";Initial Catalog=VexaDis;User ID=sa;Password=") +
                      QString::fromLatin1(testsupport::kSaPassword) + QStringLiteral(";"));
        for (const char* s : {"CENTRAL", "TPV01", "TPV02"}) f.sim->server(s).journal().clear();
    }

    void TearDown() override
    {
        ventanas.clear();
        central.reset();
        if (m_freetdsAntes.isEmpty()) qunsetenv("FREETDSCONF");
        else qputenv("FREETDSCONF", m_freetdsAntes);
        platform::red::instalarFabrica({});
        platform::ui::install(nullptr);
        platform::sistema::setProgramFolder(std::nullopt);
        platform::empresa::settings::useFolder(std::nullopt);
        corridas::setCarpetaEjecuciones(std::nullopt);
        modPrincipal::bEsVexaMODA = false;
    }

    QString ds(const std::string& server) { return QString::fromStdString(f.sim->dataSource(server)); }
    std::string dss(const std::string& server) { return f.sim->dataSource(server); }

    // Replaces the rows of TPVS; each row is Codigo, Host, Almacen, Descripcion as SQL literals but the
    // host, which is quoted here unless it is NULL.
    void tpvs(const std::vector<std::vector<QString>>& filas)
    {
        QString sql = QStringLiteral("DELETE FROM TPVS\n");
        for (const auto& r : filas)
            sql += QStringLiteral("INSERT INTO TPVS VALUES (%1, %2, %3, %4)\n")
                       .arg(r[0], r[1] == QStringLiteral("NULL") ? r[1] : QLatin1Char('\'') + r[1] + QLatin1Char('\''), r[2], r[3]);
        f.sim->server("CENTRAL").runScript(sql.toStdString(), "sa", "VexaDis");
    }

    void aplicacionDeEmpresa(const char* valor)
    {
        platform::empresa::settings::setValue(QStringLiteral("empresa1/parametros/EsVexaMODA"), QString::fromLatin1(valor));
    }

    // A new window on the central connection, shown (which loads it).
    frmActualizarCaja& abrir()
    {
        ventanas.push_back(std::make_unique<frmActualizarCaja>());
        frmActualizarCaja& w = *ventanas.back();
        w.setConexionServidor(central);
        w.show();
        esperarPings(w);
        return w;
    }

    // Turns the window's event loop until its pings, which go on off its thread, have answered.
    static void esperarPings(QWidget& w)
    {
        const auto comprobando = [&] {
            for (const char* n : {"lblPingOrigen", "lblPingDestino"})
                if (auto* l = w.findChild<QLabel*>(QString::fromLatin1(n)); l && l->text() == QStringLiteral("Comprobando..."))
                    return true;
            return false;
        };
        QDeadlineTimer plazo(20000);
        while (comprobando() && !plazo.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    template <class T>
    static T* control(QWidget& w, const char* nombre)
    {
        T* c = w.findChild<T*>(QString::fromLatin1(nombre));
        EXPECT_NE(c, nullptr) << nombre;
        return c;
    }
    static QComboBox* combo(QWidget& w, const char* n) { return control<QComboBox>(w, n); }
    static QLabel* etiqueta(QWidget& w, const char* n) { return control<QLabel>(w, n); }
    static QLineEdit* texto(QWidget& w, const char* n) { return control<QLineEdit>(w, n); }
    static QPushButton* boton(QWidget& w, const char* n) { return control<QPushButton>(w, n); }
    static QCheckBox* opcion(QWidget& w, int i)
    {
        return control<QCheckBox>(w, ("chkOpciones_" + std::to_string(i)).c_str());
    }
    static QStringList items(QComboBox* c)
    {
        QStringList l;
        for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
        return l;
    }

    // Picks a target till and the options, presses "Actualizar" (or `pulsado`) and waits for the run to end.
    void actualizar(frmActualizarCaja& w, int destino, std::initializer_list<int> opciones, const char* pulsado = "cmdActualizar")
    {
        combo(w, "cboCajaDestino")->setCurrentIndex(destino);
        esperarPings(w);
        for (int i : opciones) opcion(w, i)->setChecked(true);
        boton(w, pulsado)->click();
        esperar(w);
    }

    // Turns the window's event loop until its run, which goes on on a worker, has ended.
    static void esperar(frmActualizarCaja& w, int segundos = 120)
    {
        QDeadlineTimer plazo(segundos * 1000);
        while (w.actualizando() && !plazo.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(w.actualizando()) << "the run did not end";
    }

    std::vector<std::string> journal(const std::string& server) { return f.journal(server); }

    std::vector<testsupport::Row> consulta(const std::string& server, const std::string& db, const std::string& sql)
    {
        auto c = f.connect(server, db);
        auto r = c.exec(sql);
        EXPECT_TRUE(r.ok) << sql << "\n" << testsupport::describe(r.diags);
        return r.rows;
    }

    testsupport::SimFixture f;
    testsupport::RelojesFijos relojes{*f.sim};
    QTemporaryDir ajustes, programa, tds, ejecuciones;
    UiPrueba ui;
    Red red;
    std::shared_ptr<platform::db::Connection> central;
    std::vector<std::unique_ptr<frmActualizarCaja>> ventanas;

private:
    QByteArray m_freetdsAntes;
};

// "name" padded to 50 characters (or cut to 48 and "… "), then the detail: a result line with a detail.
inline QString linea(const QString& nombre, const QString& detalle)
{
    return (nombre.size() < 50 ? nombre.leftJustified(50) : nombre.left(48) + QStringLiteral("… ")) + detalle;
}

// The result lines of a bridge run of the fixture's tills that copies both tables.
inline QStringList resultadoPuente(const QString& origen, const QString& destino)
{
    return {
        "Leyendo datos de " + origen + ".VexaDis_TPV",
        linea("Articulos", "3  Registros leidos"),
        linea("Familias", "2  Registros leidos"),
        "",
        "Exportar datos a " + destino + ".VexaDis_TPV",
        linea("Articulos", "3  Registros importados"),
        linea("Familias", "2  Registros importados"),
        linea("Estableciendo configuración de la caja " + destino, "Configurado"),
        "",
        "Importacion terminada",
        "Tablas Importadas: 2",
        "Errores:           0",
    };
}

// The lines of a result text (CR LF ends), without the empty string after the
// last one, nor the line after a run that says where its record went, nor a
// verification that found every table the same (both checked on their own).
inline QStringList lineas(const QString& texto)
{
    QStringList l = texto.split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.back().isEmpty()) l.pop_back();
    static const QRegularExpression igual(QStringLiteral("^Verificadas (\\d+) tablas: iguales \\1, distintas 0$"));
    l.removeIf([](const QString& linea) {
        return linea.startsWith(QLatin1String(corridas::kGuardadoEn)) || igual.match(linea).hasMatch();
    });
    return l;
}

} // namespace updatetest
