#pragma once

// An engine between sqlsim servers, with its settings, failure log and
// message boxes in places the test owns.

#include "engine/clsdbvexamoda.h"
#include "platform/db/cancelacion.h"
#include "platform/empresa/settings.h"
#include "platform/sistema/sistema.h"
#include "platform/ui/ui.h"
#include "startup/modprincipal.h"
#include "support/relojes.h"
#include "support/sim_fixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace enginetest {

struct Events {
    std::vector<std::pair<std::string, int>> after;          // AfterImport
    std::vector<std::pair<std::string, std::string>> errors;  // Error
    std::vector<std::string> infos;                           // ImportInfo
    std::vector<std::string> order;                           // "A:table" / "E:table", as raised
};

// A run's questions in the boxes of the user interface installed when each is asked (tests install their own).
struct PreguntasInstaladas final : corridas::Preguntas {
    int preguntar(const corridas::Pregunta& p) override { return corridas::PreguntasDeInterfaz(platform::ui::current()).preguntar(p); }
    void esperarActualizador(const corridas::EsperaActualizador& e) override
    {
        corridas::PreguntasDeInterfaz(platform::ui::current()).esperarActualizador(e);
    }
};

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settingsDir.isValid() && programDir.isValid());
        platform::empresa::settings::useFolder(settingsDir.path());
        platform::sistema::setProgramFolder(programDir.path());
        platform::ui::install(&ui);
        modPrincipal::strDBCentral = QStringLiteral("VexaDis");
    }
    void TearDown() override
    {
        platform::ui::install(nullptr);
        platform::empresa::settings::useFolder(std::nullopt);
        platform::sistema::setProgramFolder(std::nullopt);
    }

    QString ds(const std::string& server) { return QString::fromStdString(f.sim->dataSource(server)); }

    std::unique_ptr<clsDBVexaMODA> engine(const std::string& origen, const std::string& destino,
                                          const QString& dbOrigen = QStringLiteral("VexaDis_TPV"),
                                          const QString& dbDestino = QStringLiteral("VexaDis_TPV"))
    {
        auto e = std::make_unique<clsDBVexaMODA>();
        e->setContexto(contexto());
        e->setSrvOrigen(ds(origen));
        e->setSrvDestino(ds(destino));
        e->setDBOrigen(dbOrigen);
        e->setDBDestino(dbDestino);
        QObject::connect(e.get(), &clsDBVexaMODA::AfterImport, [this](const QString& t, int32_t n) {
            events.after.emplace_back(t.toStdString(), n);
            events.order.push_back("A:" + t.toStdString());
        });
        QObject::connect(e.get(), &clsDBVexaMODA::Error, [this](const QString& t, const QString& d) {
            events.errors.emplace_back(t.toStdString(), d.toStdString());
            events.order.push_back("E:" + t.toStdString());
        });
        QObject::connect(e.get(), &clsDBVexaMODA::ImportInfo,
                         [this](const QString& i) { events.infos.push_back(i.toStdString()); });
        return e;
    }

    // A run's context as a window gives it: the process-wide values as they stand now,
    // the failure log, and the installed boxes for its questions.
    corridas::ContextoCorrida contexto()
    {
        corridas::ContextoCorrida c;
        c.baseDatosCentral = modPrincipal::strDBCentral;
        c.aplicacion = modPrincipal::bEsVexaMODA ? corridas::Aplicacion::VexaMODA : corridas::Aplicacion::VexaPOS;
        c.registrarFallo = modPrincipal::EscribirLog;
        c.preguntas = std::make_shared<PreguntasInstaladas>();
        return c;
    }

    // The failure log's whole text, or "" when there is none.
    std::string failureLog()
    {
        QFile file(QDir(programDir.path()).filePath(QStringLiteral("VoruzurizuDozod.Log")));
        if (!file.open(QIODevice::ReadOnly)) return {};
        return file.readAll().toStdString();
    }

    // Statements the server received since the last call.
    std::vector<std::string> received(const std::string& server)
    {
        auto all = f.journal(server);
        auto& seen = m_seen[server];
        std::vector<std::string> out(all.begin() + std::min(seen, all.size()), all.end());
        seen = all.size();
        return out;
    }

    std::vector<testsupport::Row> query(const std::string& server, const std::string& db, const std::string& sql)
    {
        auto c = f.connect(server, db);
        auto r = c.exec(sql);
        EXPECT_TRUE(r.ok) << sql << "\n" << testsupport::describe(r.diags);
        // The test's own connection is not the engine's business.
        m_seen[server] = f.journal(server).size();
        return r.rows;
    }

    // Runs the import and presses Cancelar once `llegada` says the statement
    // the test waits for reached the server (20 s at most), `despues` later.
    // The delays of `server` are cleared afterwards.
    void importarCancelando(clsDBVexaMODA& e, const std::string& server, const std::function<bool()>& llegada,
                            std::chrono::milliseconds despues = std::chrono::milliseconds(0))
    {
        auto cancelacion = std::make_shared<platform::db::Cancelacion>();
        platform::db::Cancelacion::instalarEnHilo(cancelacion);
        e.setCancelacion(cancelacion);
        std::thread parar([&] {
            QDeadlineTimer plazo(20000);
            while (!llegada() && !plazo.hasExpired()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(despues);
            cancelacion->cancelar();
        });
        try {
            e.Importar();
        } catch (const platform::Error&) {
            // The run ends as stopped.
        }
        parar.join();
        platform::db::Cancelacion::instalarEnHilo(nullptr);
        f.sim->server(server).clearDelays();
    }

    testsupport::SimFixture f;
    testsupport::RelojesFijos relojes{*f.sim};
    QTemporaryDir settingsDir, programDir;
    platform::ui::ScriptedUserInterface ui;
    Events events;

private:
    std::map<std::string, size_t> m_seen;
};

// The three batches that refresh a table the target already has: the source
// read into the session's temporary table, the transaction begun and the table
// emptied; the emptied table polled (and identity insertion switched on); the
// rows put in, committed and counted, and the session tidied. `columnas` is the list as
// the statements write it (" a, b"); `origen` the source's name.
inline std::vector<std::string> refrescoDe(const std::string& origen, const std::string& tabla, const std::string& columnas,
                                           bool identidad, const std::string& filtro = "",
                                           const std::string& vaciado = "TRUNCATE TABLE", const std::string& db = "VexaDis_TPV",
                                           const std::string& dbOrigen = "VexaDis_TPV")
{
    const std::string destino = db + ".dbo." + tabla;
    return {
        "SET XACT_ABORT ON\nSELECT " + columnas + " INTO #CopiaTabla FROM [" + origen + "].[" + dbOrigen + "].dbo.[" + tabla + "] " +
            filtro + "\nBEGIN TRAN\n" + vaciado + " " + destino,
        "SELECT COUNT(*) FROM " + destino + (identidad ? "\n SET IDENTITY_INSERT " + destino + " ON" : ""),
        "INSERT INTO " + destino + " (" + columnas + ") SELECT " + columnas + " FROM #CopiaTabla\nCOMMIT TRAN\n"
            "SELECT @@TRANCOUNT, COUNT(*) FROM " + destino + "\nSET XACT_ABORT OFF\n" + (identidad ? "SET IDENTITY_INSERT " + destino + " OFF\n" : "") +
            "DROP TABLE #CopiaTabla",
    };
}

// What the target receives to refresh Familias (two columns, no identity) from
// the VexaDis_TPV of the server src names, once the table and its columns are known.
inline std::vector<std::string> refrescoDeFamilias(const std::string& src)
{
    return refrescoDe(src, "Familias", " Cod_Familia, Nombre", false);
}

} // namespace enginetest
