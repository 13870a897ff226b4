// Prints how fast sqlsim answers real clients on loopback: statement round
// trips per second, the time to fetch 100,000 rows of 5 columns, and the
// time of single-row inserts and of a 100,000-row INSERT ... SELECT; then
// single-row inserts into a 100,000-row table with a primary key, the
// catalog queries the tool makes per table on a database of 100 tables and
// on one of 2,000, and round trips over a slow line.
//
// Catalog costs are given twice, each the best of three passes: wall time through the ODBC driver, and the
// engine alone (a session run in-process, no protocol) in CPU time of the
// calling thread, which other work on the machine does not disturb.

#include "support/sim_fixture.h"

#include "engine/collecting_sink.h"
#include "engine/session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

using namespace testsupport;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// CPU time of the calling thread: an in-process session runs on it, and other
// processes on the machine do not count.
double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

std::string catalogSeed(const std::string& db, int tables)
{
    std::string s = "CREATE DATABASE " + db + "\nGO\nUSE " + db + "\n";
    for (int i = 0; i < tables; ++i)
        s += "CREATE TABLE Tabla" + std::to_string(i) +
             " (Id int IDENTITY(1,1) PRIMARY KEY, Codigo varchar(20) NOT NULL, Nombre nvarchar(60), Precio money, "
             "Alta datetime DEFAULT getdate(), Peso decimal(9,3), Activo bit, Sello rowversion)\n";
    return s;
}

// The two queries the tool sends for each table it copies.
std::vector<std::string> catalogQueries(const std::string& table)
{
    return {"SELECT table_name FROM Information_Schema.Tables WHERE table_name ='" + table + "'",
            "SELECT Column_name, (SELECT columnproperty (object_id ('dbo." + table +
                "' ),Column_name, 'IsIdentity')) AS IsIdentity, (SELECT columnproperty (object_id ('dbo." + table +
                "' ),Column_name, 'IsComputed')) AS IsComputed, DATA_TYPE FROM Information_Schema.Columns  WHERE "
                "Table_Name='" + table + "'"};
}

struct CatalogCost {
    double odbcMs = 0, engineUs = 0;  // per table
};

// The best of three passes over the same tables, each way.
CatalogCost catalogCost(SimFixture& f, const std::string& db, int tables, int sampled)
{
    CatalogCost cost{1e300, 1e300};
    auto c = f.connect("BENCH", db);
    auto session = f.sim->server("BENCH").openSession("sa", db);
    for (int pass = 0; pass < 3; ++pass) {
        auto t0 = Clock::now();
        for (int i = 0; i < sampled; ++i)
            for (const auto& q : catalogQueries("Tabla" + std::to_string(i * tables / sampled))) c.exec(q);
        cost.odbcMs = std::min(cost.odbcMs, seconds(t0) * 1000 / sampled);

        double cpu = threadCpuSeconds();
        for (int i = 0; i < sampled; ++i)
            for (const auto& q : catalogQueries("Tabla" + std::to_string(i * tables / sampled))) {
                sqlsim::CollectingSink sink;
                session->batch(q, sink);
            }
        cost.engineUs = std::min(cost.engineUs, (threadCpuSeconds() - cpu) * 1e6 / sampled);
    }
    return cost;
}

} // namespace

int main()
{
    SimFixture f;
    f.add(serverSetup("BENCH", kVersion2019,
                      {"CREATE DATABASE B\nGO\nUSE B\n"
                       "CREATE TABLE D (N int)\n"
                       "INSERT INTO D VALUES (0),(1),(2),(3),(4),(5),(6),(7),(8),(9)\n"
                       "SELECT a.N + 10*b.N + 100*c.N + 1000*d.N + 10000*e.N AS Id, 'Articulo ' + CONVERT(VARCHAR, a.N) AS "
                       "Nombre, CONVERT(money, a.N) / 4 AS Precio, getdate() AS Fecha, N'Descripción' AS Texto "
                       "INTO Filas FROM D a, D b, D c, D d, D e\n"}));
    auto c = f.connect("BENCH", "B");
    if (!c.connected()) {
        std::fprintf(stderr, "cannot connect: %s\n", describe(c.diags()).c_str());
        return 1;
    }

    const int trips = 3000;
    auto t0 = Clock::now();
    for (int i = 0; i < trips; ++i) c.exec("SELECT 1");
    double s1 = std::chrono::duration<double>(Clock::now() - t0).count();
    std::printf("round trips: %d in %.3f s = %.0f per second\n", trips, s1, trips / s1);

    for (int run = 0; run < 3; ++run) {
        auto t1 = Clock::now();
        auto r = c.exec("SELECT Id, Nombre, Precio, Fecha, Texto FROM Filas");
        double s2 = std::chrono::duration<double>(Clock::now() - t1).count();
        std::printf("100,000 rows x 5 columns: %zu rows in %.3f s (%.0f rows per second)\n", r.rows.size(), s2,
                    double(r.rows.size()) / s2);
    }

    // Writes, where every statement keeps what it needs to put itself back.
    c.exec("CREATE TABLE Destino (Id int, Nombre varchar(30), Precio money, Fecha datetime, Texto nvarchar(30))");
    const int inserts = 2000;
    auto t3 = Clock::now();
    for (int i = 0; i < inserts; ++i) c.exec("INSERT INTO Destino VALUES (" + std::to_string(i) + ", 'a', 1, getdate(), N'b')");
    double s3 = std::chrono::duration<double>(Clock::now() - t3).count();
    std::printf("single-row inserts: %d in %.3f s = %.0f per second\n", inserts, s3, inserts / s3);
    for (int run = 0; run < 3; ++run) {
        c.exec("TRUNCATE TABLE Destino");
        auto t4 = Clock::now();
        auto r = c.exec("INSERT INTO Destino SELECT Id, Nombre, Precio, Fecha, Texto FROM Filas");
        double s4 = std::chrono::duration<double>(Clock::now() - t4).count();
        std::printf("100,000 rows copied by INSERT ... SELECT: %ld rows in %.3f s\n", long(r.rowCount), s4);
    }

    // Each insert checks its key against a table that already holds 100,000.
    c.exec("SELECT Id, Nombre, Precio, Fecha, Texto INTO Grande FROM Filas");
    c.exec("ALTER TABLE Grande ADD CONSTRAINT PK_Grande PRIMARY KEY (Id)");
    const int keyed = 1000;
    auto t5 = Clock::now();
    for (int i = 0; i < keyed; ++i)
        c.exec("INSERT INTO Grande VALUES (" + std::to_string(100000 + i) + ", 'a', 1, getdate(), N'b')");
    double s5 = seconds(t5);
    std::printf("single-row inserts into a 100,000-row table with a primary key: %d in %.3f s = %.0f per second\n", keyed,
                s5, keyed / s5);

    f.sim->server("BENCH").runScript(catalogSeed("Cat100", 100), "sa");
    f.sim->server("BENCH").runScript(catalogSeed("Cat2000", 2000), "sa");
    const int sampled = 100;
    CatalogCost small = catalogCost(f, "Cat100", 100, sampled);
    CatalogCost large = catalogCost(f, "Cat2000", 2000, sampled);
    std::printf("catalog queries per table (existence + columns), ODBC wall: %.3f ms with 100 tables, %.3f ms with 2,000 "
                "(x%.2f)\n", small.odbcMs, large.odbcMs, large.odbcMs / small.odbcMs);
    std::printf("catalog queries per table, engine alone (thread CPU time): %.1f us with 100 tables, %.1f us with 2,000 (x%.2f)\n",
                small.engineUs, large.engineUs, large.engineUs / small.engineUs);

    // What a shop's line adds: every round trip waits the line's latency.
    for (int ms : {2, 10}) {
        f.sim->server("BENCH").setLine(std::chrono::milliseconds(ms));
        const int slowTrips = 200;
        auto t6 = Clock::now();
        for (int i = 0; i < slowTrips; ++i) c.exec("SELECT 1");
        double s6 = seconds(t6);
        std::printf("round trips over a %d ms line: %d in %.3f s = %.0f per second\n", ms, slowTrips, s6, slowTrips / s6);
    }
    f.sim->server("BENCH").setLine(std::chrono::milliseconds(0));
    return 0;
}
