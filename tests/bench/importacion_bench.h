#pragma once

// What the import benchmarks share: a source and a target server with tables
// of three small rows each (or one large table), the engine's import run, and
// the refreshes it replaced, sent statement by statement over the target's
// own connection so that both are timed on the same servers in one run.

#include "engine/clsdbvexamoda.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/empresa/settings.h"
#include "platform/sistema/sistema.h"
#include "platform/ui/ui.h"
#include "support/sim_fixture.h"

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bench {

inline double seconds(const std::function<void()>& run)
{
    auto t0 = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The refreshes the engine sent before: `Directa` emptied the till's table and
// filled it straight from the linked source; `Temporal` read the source into a
// temporary table first and emptied and filled the table in one transaction,
// a statement a round trip.
enum class Anterior { Directa, Temporal };

// The simulator, and an engine's settings, program folder and message boxes in folders of the benchmark's own.
struct Entorno {
    testsupport::SimFixture f;
    QTemporaryDir settings, program;
    platform::ui::ScriptedUserInterface ui;

    Entorno()
    {
        platform::empresa::settings::useFolder(settings.path());
        platform::sistema::setProgramFolder(program.path());
        platform::ui::install(&ui);
    }
    ~Entorno() { platform::ui::install(nullptr); }
};

struct Importacion : Entorno {
    std::vector<std::string> tablas;
    std::vector<bool> creadas;  // missing on the target before each run

    // `tablas` tables of `filas` rows (three, or doubled up to a power of two), every other one missing on the target.
    Importacion(int numero, int filas, bool mitadCreadas)
    {
        std::string source = "CREATE DATABASE Origen\nGO\nUSE Origen\n";
        std::string target = "CREATE DATABASE Destino\nGO\nUSE Destino\n";
        for (int i = 0; i < numero; ++i) {
            std::string t = "T" + std::to_string(i);
            tablas.push_back(t);
            std::string def = "CREATE TABLE " + t + " (Id int IDENTITY(1,1) PRIMARY KEY, Nombre varchar(20), Importe money)\n";
            source += def;
            if (filas <= 3) {
                for (const char* row : {"('a', 1)", "('b', 2)", "('c', 3)"})
                    source += "INSERT INTO " + t + " (Nombre, Importe) VALUES " + row + "\n";
            } else {
                source += "INSERT INTO " + t + " (Nombre, Importe) VALUES ('fila', 1.25)\n";
                for (int n = 1; n < filas; n *= 2)
                    source += "INSERT INTO " + t + " (Nombre, Importe) SELECT Nombre, Importe + 1 FROM " + t + "\n";
            }
            creadas.push_back(mitadCreadas && i % 2 == 1);
            if (!creadas.back()) target += def;
        }
        f.add(testsupport::serverSetup("ORIGEN", testsupport::kVersion2005, {source}));
        f.add(testsupport::serverSetup("DESTINO", testsupport::kVersion2008, {target}));
    }

    QString ds(const std::string& server) { return QString::fromStdString(f.sim->dataSource(server)); }

    // Before each timed run, so that each finds the same tables missing.
    void quitarCreadas()
    {
        std::string sql;
        for (size_t i = 0; i < tablas.size(); ++i)
            if (creadas[i]) sql += "IF OBJECT_ID('Destino.dbo." + tablas[i] + "') IS NOT NULL DROP TABLE Destino.dbo." + tablas[i] + "\n";
        if (!sql.empty()) f.sim->server("DESTINO").runScript(sql, "sa", "Destino");
    }

    // The engine's import run; answers the requests the target received, errors (and tables copied) counted.
    size_t motor(int& errores, int* copiadas = nullptr)
    {
        clsDBVexaMODA engine;
        engine.setSrvOrigen(ds("ORIGEN"));
        engine.setSrvDestino(ds("DESTINO"));
        engine.setDBOrigen(QStringLiteral("Origen"));
        engine.setDBDestino(QStringLiteral("Destino"));
        QObject::connect(&engine, &clsDBVexaMODA::Error, [&](const QString&, const QString&) { ++errores; });
        if (copiadas) QObject::connect(&engine, &clsDBVexaMODA::AfterImport, [copiadas](const QString&, int32_t) { ++*copiadas; });
        f.sim->server("DESTINO").journal().clear();
        engine.Importar();
        return f.sim->server("DESTINO").journal().statements().size();
    }

    // An earlier refresh of every table, statement by statement; answers the statements sent.
    size_t anterior(Anterior forma)
    {
        auto c = std::make_shared<platform::db::Connection>();
        c->Open(QStringLiteral("Provider=sqloledb;Data Source=") + ds("DESTINO") +
                QStringLiteral(";Initial Catalog=Destino;User ID=sa;Password=") + QString::fromLatin1(testsupport::kSaPassword) +
                QStringLiteral(";"));
        const QString src = ds("ORIGEN");
        size_t enviadas = 0;
        auto run = [&](const QString& sql) {
            ++enviadas;
            c->Execute(sql, nullptr, platform::db::adOptionUnspecified);
        };
        for (size_t i = 0; i < tablas.size(); ++i) {
            const QString t = QString::fromStdString(tablas[i]);
            const QString destino = QStringLiteral("Destino.dbo.") + t;
            const QString origen = QStringLiteral("[") + src + QStringLiteral("].[Origen].dbo.[") + t + QStringLiteral("] ");
            run(QStringLiteral("SELECT table_name FROM Information_Schema.Tables WHERE table_name ='") + t + QStringLiteral("'"));
            if (creadas[i])
                run(QStringLiteral("SELECT * INTO [Destino].dbo.[") + t + QStringLiteral("] FROM [") + src +
                    QStringLiteral("].Origen.dbo.[") + t + QStringLiteral("] WHERE 1=2"));
            run(QStringLiteral("SELECT Column_name, (SELECT columnproperty (object_id ('dbo.") + t +
                QStringLiteral("' ),Column_name, 'IsIdentity')) AS IsIdentity, (SELECT columnproperty (object_id ('dbo.") + t +
                QStringLiteral("' ),Column_name, 'IsComputed')) AS IsComputed, DATA_TYPE FROM Information_Schema.Columns  "
                               "WHERE Table_Name='") + t + QStringLiteral("'"));
            const bool identidad = !creadas[i];
            const QString columnas = QStringLiteral(" Id, Nombre, Importe");
            if (forma == Anterior::Temporal) {
                run(QStringLiteral("SELECT ") + columnas + QStringLiteral(" INTO #CopiaTabla FROM ") + origen);
                run(QStringLiteral("SET XACT_ABORT ON"));
                run(QStringLiteral("BEGIN TRAN"));
            }
            run(QStringLiteral("TRUNCATE TABLE ") + destino);
            run(QStringLiteral("SELECT COUNT(*) FROM ") + destino);
            if (identidad) run(QStringLiteral(" SET IDENTITY_INSERT ") + destino + QStringLiteral(" ON"));
            run(QStringLiteral("INSERT INTO ") + destino + QStringLiteral(" (") + columnas + QStringLiteral(") SELECT ") + columnas +
                QStringLiteral(" FROM ") + (forma == Anterior::Temporal ? QStringLiteral("#CopiaTabla") : origen));
            if (identidad) run(QStringLiteral("SET IDENTITY_INSERT ") + destino + QStringLiteral(" OFF"));
            if (forma == Anterior::Temporal) {
                run(QStringLiteral("COMMIT TRAN"));
                run(QStringLiteral("SET XACT_ABORT OFF"));
                run(QStringLiteral("DROP TABLE #CopiaTabla"));
            }
        }
        c->Close();
        return enviadas;
    }
};

} // namespace bench
