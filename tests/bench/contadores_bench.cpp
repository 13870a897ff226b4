// Prints what a counter recovery and a ticket recovery cost now against the
// version before, at 0, 10 and 30 ms a round trip: requests the till received and
// milliseconds a run. The counters now send one batch a counter table, look
// for the run's tables in one query and read those tables' rows and checksums
// in another (what a batch whose answer is lost is checked against); before, they looked for each table and
// sent each statement on its own, which the benchmark replays from the new
// run's own batches on a connection of its own. The tickets now read the
// catalog and the foreign keys of their nine tables only; before, the whole
// database's: both are replayed from the engine's run, on a till database of
// 200 and one of 2,000 other tables.

#include "importacion_bench.h"

#include "platform/empresa/cempresa.h"
#include "support/demo.h"

#include <QStringList>

#include <cstdio>

namespace {

// The lines table is the tills' own in each layout; a plain one stands for it on the till.
const char* kLineas = "CREATE TABLE TPV_Tickets_Lineas (Cod_Empresa smallint NOT NULL, Cod_Almacen smallint NOT NULL,"
                      " Caja smallint NOT NULL, Codigo int NOT NULL, Fecha datetime NOT NULL, Linea int NOT NULL,"
                      " Importe money NOT NULL DEFAULT 0)";

std::string central()
{
    std::string s;
    for (int i = 0; i < 50; ++i) {
        const std::string n = std::to_string(i);
        s += "INSERT INTO TPV_Tickets (Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Cod_Cajero, Cod_FormaPago)"
             " VALUES (1, 2, 3, " + n + ", getdate() - " + std::to_string(i % 10) + ", 7, 1)\n";
    }
    s += "INSERT INTO TPV_control (Cod_Empresa, Cod_Almacen, Cod_Ejercicio, Caja, Cajero, Control)"
         " VALUES (1, 2, YEAR(getdate()), 3, 7, 120)\n"
         "INSERT INTO TPV_Tickets_Vales (Num_Vale, Cod_Empresa, Cod_Almacen, Caja, Fecha, Importe)"
         " VALUES (4711, 1, 2, 3, getdate(), -5.5)\n";
    return s;
}

// `otras` tables besides the till's own, every tenth with a foreign key to the one before it.
std::string otras(int numero)
{
    std::string s;
    for (int i = 0; i < numero; ++i) {
        const std::string t = "Otra" + std::to_string(i);
        s += "CREATE TABLE " + t + " (Id int NOT NULL PRIMARY KEY, Nombre varchar(20) NULL, Importe money NULL, Alta datetime NULL" +
             (i % 10 == 9 ? ", Otra int NULL REFERENCES Otra" + std::to_string(i - 1) + " (Id)" : std::string()) + ")\n";
    }
    return s;
}

struct Medida {
    double ms = 0;
    size_t peticiones = 0;
};

} // namespace

int main()
{
    bench::Entorno entorno;
    testsupport::SimFixture& f = entorno.f;

    auto& c = f.add(testsupport::serverSetup("CENTRAL", testsupport::kVersion2019, {"CREATE DATABASE VexaDis"}));
    c.runScript(testsupport::demoFile("contadores_central.sql"), "sa", "VexaDis");
    c.runScript(central(), "sa", "VexaDis");
    const std::vector<int> tamanos = {200, 2000};
    auto& t = f.add(testsupport::serverSetup("TPV", testsupport::kVersion2008, {}));
    for (int n : tamanos) {
        const std::string db = "VexaMODA" + std::to_string(n);
        t.runScript("CREATE DATABASE " + db, "sa");
        t.runScript(testsupport::demoFile("tickets_tpv.sql"), "sa", db);
        t.runScript(testsupport::demoFile("contadores_vexamoda.sql"), "sa", db);
        t.runScript(kLineas, "sa", db);
        t.runScript(otras(n), "sa", db);
    }
    const auto ds = [&](const std::string& s) { return QString::fromStdString(f.sim->dataSource(s)); };
    auto empresa = std::make_shared<platform::empresa::cEmpresa>();
    empresa->Cod_Empresa = 1;
    int errores = 0;

    auto motor = [&](int n) {
        auto e = std::make_unique<clsDBVexaMODA>();
        e->setSrvOrigen(ds("CENTRAL"));
        e->setSrvDestino(ds("TPV"));
        e->setDBOrigen(QStringLiteral("VexaDis"));
        e->setDBDestino(QStringLiteral("VexaMODA") + QString::number(n));
        e->setServidorVexaGEST(ds("CENTRAL"));
        e->setBaseDatosCentral(QStringLiteral("VexaDis"));
        e->setEsVexaMODA(true);
        e->setCEmpresa(empresa);
        QObject::connect(e.get(), &clsDBVexaMODA::Error, [&](const QString&, const QString&) { ++errores; });
        return e;
    };
    // One engine run; answers its time and the requests the till received, and leaves them in `enviadas`.
    auto medir = [&](const std::function<void()>& run, std::vector<std::string>* enviadas = nullptr) {
        f.sim->server("TPV").journal().clear();
        Medida m;
        m.ms = bench::seconds(run) * 1000;
        const auto j = f.sim->server("TPV").journal().statements();
        m.peticiones = j.size();
        if (enviadas) *enviadas = j;
        return m;
    };
    // The given requests sent one by one on a connection of the till's, opened in the time as the engine opens its own.
    auto reenviar = [&](int n, const std::vector<std::string>& peticiones) {
        return medir([&] {
            auto con = std::make_shared<platform::db::Connection>();
            con->Open(QStringLiteral("Provider=sqloledb;Data Source=") + ds("TPV") + QStringLiteral(";Initial Catalog=VexaMODA") +
                      QString::number(n) + QStringLiteral(";User ID=sa;Password=") + QString::fromLatin1(testsupport::kSaPassword) +
                      QStringLiteral(";"));
            for (const std::string& p : peticiones) {
                try {
                    con->Execute(QString::fromStdString(p), nullptr, platform::db::adOptionUnspecified);
                } catch (const platform::Error&) {
                    ++errores;
                }
            }
        });
    };
    // The counters' requests as the version before sent them: each table looked for, then each statement on its own.
    auto contadoresAntes = [](const std::vector<std::string>& ahora) {
        const QStringList tablas = {QStringLiteral("TPV_Contador_Ticket_Caja"), QStringLiteral("TPV_Control"),
                                    QStringLiteral("Contador_Vales")};
        std::vector<std::string> antes;
        int tabla = 0;
        for (const std::string& p : ahora) {
            if (p.rfind("SELECT table_name FROM Information_Schema.Tables WHERE table_name IN", 0) == 0) continue;
            // The tables' rows and checksums of before, read to check a batch whose answer is lost, are new.
            if (p.rfind("SELECT (SELECT COUNT(*) FROM ", 0) == 0) continue;
            if (p.rfind("SET XACT_ABORT ON\n", 0) != 0) {
                antes.push_back(p);
                continue;
            }
            antes.push_back("SELECT table_name FROM Information_Schema.Tables WHERE table_name ='" + tablas[tabla++].toStdString() + "'");
            QStringList lineas = QString::fromStdString(p).split(QLatin1Char('\n'));
            lineas.swapItemsAt(0, 1);  // the read came before XACT_ABORT was switched on
            for (const QString& l : lineas) antes.push_back(l.toStdString());
        }
        return antes;
    };
    // The tickets' requests with the catalog and the keys of the whole database, as the version before read them.
    auto ticketsAntes = [](const std::vector<std::string>& ahora) {
        std::vector<std::string> antes;
        for (std::string p : ahora) {
            for (const char* filtro : {" WHERE TABLE_NAME IN (", " WHERE OBJECT_NAME(referenced_object_id) IN ("}) {
                const size_t en = p.find(filtro);
                if (en == std::string::npos) continue;
                const size_t fin = p.find(')', en + std::string(filtro).size());
                p.erase(en, fin + 1 - en);
            }
            antes.push_back(p);
        }
        return antes;
    };

    // Links the central server to the till and creates what a first run creates, outside the figures.
    for (int n : tamanos) {
        motor(n)->RecuperarContadoresTickets(ds("CENTRAL"), 2, 3);
        motor(n)->RecuperarTickets(QString(), 2, 3);
    }
    errores = 0;
    constexpr int kVeces = 3;
    for (int ms : {0, 10, 30}) {
        f.sim->server("TPV").setLine(std::chrono::milliseconds(ms));
        std::printf("%2d ms a round trip\n", ms);
        auto fila = [](const char* nombre, const std::vector<Medida>& m) {
            std::vector<double> t;
            for (const Medida& x : m) t.push_back(x.ms);
            std::printf("  %-58s %6.1f ms a run, %3zu requests\n", nombre, bench::median(t), m.front().peticiones);
        };
        {
            std::vector<Medida> ahora, antes;
            for (int i = 0; i < kVeces; ++i) {
                std::vector<std::string> j;
                auto e = motor(tamanos.front());
                ahora.push_back(medir([&] { e->RecuperarContadoresTickets(ds("CENTRAL"), 2, 3); }, &j));
                antes.push_back(reenviar(tamanos.front(), contadoresAntes(j)));
            }
            fila("counter recovery, before (a statement a request):", antes);
            fila("counter recovery, now (a batch a counter table):", ahora);
        }
        for (int n : tamanos) {
            std::vector<Medida> ahora, reenviadas, antes;
            for (int i = 0; i < kVeces; ++i) {
                std::vector<std::string> j;
                auto e = motor(n);
                ahora.push_back(medir([&] { e->RecuperarTickets(QString(), 2, 3); }, &j));
                reenviadas.push_back(reenviar(n, j));
                antes.push_back(reenviar(n, ticketsAntes(j)));
            }
            std::printf("  ticket recovery, %d other tables in the database:\n", n);
            fila("  before (the whole catalog and every key), replayed:", antes);
            fila("  now (its nine tables' catalog and keys), replayed:", reenviadas);
            fila("  now, the engine's run:", ahora);
        }
    }
    if (errores) std::printf("ERRORS IN THE RUNS: %d\n", errores);
    return 0;
}
