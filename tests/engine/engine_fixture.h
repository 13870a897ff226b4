#pragma once

// An engine between sqlsim servers, with its settings, failure log and
// message boxes in places the test owns.

#include "engine/clsdbvexamoda.h"
#include "platform/empresa/settings.h"
#include "platform/sistema/sistema.h"
#include "platform/ui/ui.h"
#include "startup/modprincipal.h"
#include "support/sim_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace enginetest {

struct Events {
    std::vector<std::pair<std::string, int>> after;          // AfterImport
    std::vector<std::pair<std::string, std::string>> errors;  // Error
    std::vector<std::string> infos;                           // ImportInfo
    std::vector<std::string> order;                           // "A:table" / "E:table", as raised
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

    testsupport::SimFixture f;
    QTemporaryDir settingsDir, programDir;
    platform::ui::ScriptedUserInterface ui;
    Events events;

private:
    std::map<std::string, size_t> m_seen;
};

// What the target receives to refresh Familias (two columns, no identity) from
// the VexaDis_TPV of the server src names, once the table and its columns are known.
inline std::vector<std::string> refrescoDeFamilias(const std::string& src)
{
    return {
        "SELECT  Cod_Familia, Nombre INTO #CopiaTabla FROM [" + src + "].[VexaDis_TPV].dbo.[Familias] ",
        "SET XACT_ABORT ON",
        "BEGIN TRAN",
        "TRUNCATE TABLE VexaDis_TPV.dbo.Familias",
        "SELECT COUNT(*) FROM VexaDis_TPV.dbo.Familias",
        "INSERT INTO VexaDis_TPV.dbo.Familias ( Cod_Familia, Nombre) SELECT  Cod_Familia, Nombre FROM #CopiaTabla",
        "COMMIT TRAN",
        "SET XACT_ABORT OFF",
        "DROP TABLE #CopiaTabla",
    };
}

} // namespace enginetest
