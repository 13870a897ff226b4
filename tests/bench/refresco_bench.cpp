// Prints what a table refresh costs now against the refresh it replaced, in
// one run on the same servers: the earlier refresh emptied the till's table
// and filled it straight from the linked source; the present one reads the
// source into a temporary table first and empties and fills the till's table
// in one transaction. Both are timed on 500 small tables (half created by the
// copy) and on one table of 1,048,576 rows; each figure is the median of
// three runs taken in turn.

#include "engine/clsdbvexamoda.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/empresa/settings.h"
#include "platform/sistema/sistema.h"
#include "platform/ui/ui.h"
#include "support/demo.h"
#include "support/sim_fixture.h"

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

using namespace testsupport;

namespace {

double seconds(const std::function<void()>& run)
{
    auto t0 = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Bench {
    SimFixture f;
    QTemporaryDir settings, program;
    platform::ui::ScriptedUserInterface ui;

    Bench()
    {
        platform::empresa::settings::useFolder(settings.path());
        platform::sistema::setProgramFolder(program.path());
        platform::ui::install(&ui);
    }
    ~Bench() { platform::ui::install(nullptr); }

    QString ds(const std::string& server) { return QString::fromStdString(f.sim->dataSource(server)); }

    // The present refresh: the engine's import run.
    size_t engineRun(int& errors)
    {
        clsDBVexaMODA engine;
        engine.setSrvOrigen(ds("ORIGEN"));
        engine.setSrvDestino(ds("DESTINO"));
        engine.setDBOrigen(QStringLiteral("Origen"));
        engine.setDBDestino(QStringLiteral("Destino"));
        QObject::connect(&engine, &clsDBVexaMODA::Error, [&](const QString&, const QString&) { ++errors; });
        f.sim->server("DESTINO").journal().clear();
        engine.Importar();
        return f.sim->server("DESTINO").journal().statements().size();
    }

    std::shared_ptr<platform::db::Connection> target()
    {
        auto c = std::make_shared<platform::db::Connection>();
        c->Open(QStringLiteral("Provider=sqloledb;Data Source=") + ds("DESTINO") +
                QStringLiteral(";Initial Catalog=Destino;User ID=sa;Password=") +
                QString::fromLatin1(kSaPassword) + QStringLiteral(";"));
        return c;
    }

    // The refresh it replaced, statement for statement: the table's existence and
    // columns, its structure copied when missing, then emptied, polled and filled
    // straight from the linked source.
    size_t earlierRun(const std::vector<std::string>& tables, const std::vector<bool>& created)
    {
        auto c = target();
        const QString src = ds("ORIGEN");
        size_t statements = 0;
        auto run = [&](const QString& sql) {
            ++statements;
            c->Execute(sql, nullptr, platform::db::adOptionUnspecified);
        };
        for (size_t i = 0; i < tables.size(); ++i) {
            const QString t = QString::fromStdString(tables[i]);
            run(QStringLiteral("SELECT table_name FROM Information_Schema.Tables WHERE table_name ='") + t + QStringLiteral("'"));
            if (created[i]) {
                run(QStringLiteral("SELECT * INTO [Destino].dbo.[") + t + QStringLiteral("] FROM [") + src +
                    QStringLiteral("].Origen.dbo.[") + t + QStringLiteral("] WHERE 1=2"));
            }
            run(QStringLiteral("SELECT Column_name, (SELECT columnproperty (object_id ('dbo.") + t +
                QStringLiteral("' ),Column_name, 'IsIdentity')) AS IsIdentity, (SELECT columnproperty (object_id ('dbo.") + t +
                QStringLiteral("' ),Column_name, 'IsComputed')) AS IsComputed, DATA_TYPE FROM Information_Schema.Columns  "
                               "WHERE Table_Name='") + t + QStringLiteral("'"));
            run(QStringLiteral("TRUNCATE TABLE Destino.dbo.") + t);
            run(QStringLiteral("SELECT COUNT(*) FROM Destino.dbo.") + t);
            const bool identity = !created[i];
            if (identity) run(QStringLiteral(" SET IDENTITY_INSERT Destino.dbo.") + t + QStringLiteral(" ON"));
            run(QStringLiteral("INSERT INTO Destino.dbo.") + t + QStringLiteral(" ( Id, Nombre, Importe) SELECT  Id, Nombre, Importe FROM [") +
                src + QStringLiteral("].[Origen].dbo.[") + t + QStringLiteral("] "));
            if (identity) run(QStringLiteral("SET IDENTITY_INSERT Destino.dbo.") + t + QStringLiteral(" OFF"));
        }
        c->Close();
        return statements;
    }

    // Before each timed run, so that each finds the same tables missing.
    void dropCreated(const std::vector<std::string>& tables, const std::vector<bool>& created)
    {
        std::string sql;
        for (size_t i = 0; i < tables.size(); ++i)
            if (created[i]) sql += "IF OBJECT_ID('Destino.dbo." + tables[i] + "') IS NOT NULL DROP TABLE Destino.dbo." + tables[i] + "\n";
        if (!sql.empty()) f.sim->server("DESTINO").runScript(sql, "sa", "Destino");
    }
};

void compare(const char* what, int tables, int rowsPerTable, bool halfCreated)
{
    std::string source = "CREATE DATABASE Origen\nGO\nUSE Origen\n";
    std::string target = "CREATE DATABASE Destino\nGO\nUSE Destino\n";
    std::vector<std::string> names;
    std::vector<bool> created;
    for (int i = 0; i < tables; ++i) {
        std::string t = "T" + std::to_string(i);
        names.push_back(t);
        std::string def = "CREATE TABLE " + t + " (Id int IDENTITY(1,1) PRIMARY KEY, Nombre varchar(20), Importe money)\n";
        source += def;
        if (rowsPerTable <= 3) {
            for (const char* row : {"('a', 1)", "('b', 2)", "('c', 3)"})
                source += "INSERT INTO " + t + " (Nombre, Importe) VALUES " + row + "\n";
        } else {
            // Doubled from one row up to the count asked (a power of two).
            source += "INSERT INTO " + t + " (Nombre, Importe) VALUES ('fila', 1.25)\n";
            for (int n = 1; n < rowsPerTable; n *= 2)
                source += "INSERT INTO " + t + " (Nombre, Importe) SELECT Nombre, Importe + 1 FROM " + t + "\n";
        }
        created.push_back(halfCreated && i % 2 == 1);
        if (!created.back()) target += def;
    }
    Bench b;
    b.f.add(serverSetup("ORIGEN", kVersion2005, {source}));
    b.f.add(serverSetup("DESTINO", kVersion2008, {target}));

    int errors = 0;
    b.dropCreated(names, created);
    size_t present = b.engineRun(errors);  // also links the source to the target
    size_t earlier = 0;
    std::vector<double> now, before;
    for (int round = 0; round < 3; ++round) {
        b.dropCreated(names, created);
        before.push_back(seconds([&] { earlier = b.earlierRun(names, created); }));
        b.dropCreated(names, created);
        now.push_back(seconds([&] { present = b.engineRun(errors); }));
    }
    const double rows = double(tables) * rowsPerTable;
    std::printf("%s (%d tables of %d rows)%s\n", what, tables, rowsPerTable, errors ? "  ERRORS IN THE RUN" : "");
    std::printf("  earlier refresh: %.3f s, %.2f statements per table, %.3f ms per table, %.3f us per row\n", median(before),
                double(earlier) / tables, median(before) * 1000 / tables, median(before) * 1e6 / rows);
    std::printf("  present refresh: %.3f s, %.2f statements per table, %.3f ms per table, %.3f us per row\n", median(now),
                double(present) / tables, median(now) * 1000 / tables, median(now) * 1e6 / rows);
    std::printf("  present / earlier: %.2f\n", median(now) / median(before));
}

} // namespace

int main()
{
    compare("Small tables, half created by the copy", 500, 3, true);
    compare("One large table", 1, 1 << 20, false);
    return 0;
}
