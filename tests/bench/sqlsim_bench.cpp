// Prints how fast sqlsim answers real clients on loopback: statement round
// trips per second, the time to fetch 100,000 rows of 5 columns, and the
// time of single-row inserts and of a 100,000-row INSERT ... SELECT.

#include "support/sim_fixture.h"

#include <chrono>
#include <cstdio>

using namespace testsupport;
using Clock = std::chrono::steady_clock;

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
    return 0;
}
