// A counter table's batch whose answer never comes back (the till's server
// drops the connection while the batch runs): what the lines say of the table
// is what it holds, asked on the server again, with its rows counted before
// and after.

#include "contadores_central.h"

#include <QDeadlineTimer>

#include <chrono>
#include <thread>

using namespace enginetest;
using testsupport::Row;

namespace {

// The till's counters of before: cashier 7's control is 10, and another cashier's row the recovery leaves alone.
const std::string kTill = R"(
INSERT INTO TPV_Control (Cod_Empresa, Cod_Almacen, Cod_Ejercicio, Caja, Cajero, Control) VALUES (1, 2, 2026, 3, 7, 10)
INSERT INTO TPV_Control (Cod_Empresa, Cod_Almacen, Cod_Ejercicio, Caja, Cajero, Control) VALUES (1, 2, 2026, 3, 8, 31)
)";

struct Corte {
    const char* nombre;
    const char* retenida;  // the statement of TPV_Control's batch held back at the till until the connection drops
    bool centralCambia;    // the central server's control changes while the till is down
    bool tiempoLimite;     // instead of the drop, the engine's one-second limit runs out and the batch is cancelled
    bool sql2000;          // the till is a SQL Server 2000, else a 2008
    std::vector<Row> queda;  // TPV_Control afterwards, cashier and control
    const char* linea;     // TPV_Control's counters line, from the table's name on
};
void PrintTo(const Corte& c, std::ostream* os) { *os << c.nombre; }

const Corte kCortes[] = {
    // Before, each of these was "NO recuperados" whatever the till held.
    {"AfterItsCommit", "^SET XACT_ABORT OFF$", false, false, false, {{"7", "55"}, {"8", "31"}}, "recuperados: TPV_Control"},
    {"AfterItsCommitOnA2000Till", "^SET XACT_ABORT OFF$", false, false, true, {{"7", "55"}, {"8", "31"}},
     "recuperados: TPV_Control"},
    {"BeforeItsCommitOnA2000Till", "^INSERT INTO TPV_Control ", false, false, true, {{"7", "10"}, {"8", "31"}},
     "NO recuperados: TPV_Control: * Se perdió la respuesta del servidor; la tabla conserva sus filas. Comprobado: tiene 2 "
     "filas, y coinciden sus filas y CHECKSUM_AGG(BINARY_CHECKSUM(cod_empresa, cod_almacen, cod_ejercicio, caja, "
     "cajero, control)) de antes."},
    {"BeforeItsCommit", "^INSERT INTO TPV_Control ", false, false, false, {{"7", "10"}, {"8", "31"}},
     "NO recuperados: TPV_Control: * Se perdió la respuesta del servidor; la tabla conserva sus filas. Comprobado: tiene 2 "
     "filas, y coinciden sus filas y CHECKSUM_AGG(BINARY_CHECKSUM(cod_empresa, cod_almacen, cod_ejercicio, caja, "
     "cajero, control)) de antes."},
    // Committed with the central row as it was; the central row is another now: neither is known.
    {"TimedOutAfterItsCommit", "^SET XACT_ABORT OFF$", false, true, false, {{"7", "55"}, {"8", "31"}}, "recuperados: TPV_Control"},
    {"TimedOutBeforeItsCommit", "^INSERT INTO TPV_Control ", false, true, false, {{"7", "10"}, {"8", "31"}},
     "NO recuperados: TPV_Control: * Se perdió la respuesta del servidor; la tabla conserva sus filas. Comprobado: tiene 2 "
     "filas, y coinciden sus filas y CHECKSUM_AGG(BINARY_CHECKSUM(cod_empresa, cod_almacen, cod_ejercicio, caja, "
     "cajero, control)) de antes."},
    {"AfterItsCommitWithTheCentralRowChangedSince", "^SET XACT_ABORT OFF$", true, false, false, {{"7", "55"}, {"8", "31"}},
     "NO recuperados: TPV_Control: * Se perdió la respuesta del servidor; no se ha podido saber si la tabla tiene las filas "
     "del servidor central: tiene 2 filas."},
};

class CorteEnContador : public ContadoresPos, public ::testing::WithParamInterface<Corte> {
protected:
    void SetUp() override
    {
        ContadoresPos::SetUp();
        f.add(testsupport::serverSetup("TPV01", testsupport::kVersion2005, {"CREATE DATABASE VexaDis_TPV"}));
        auto& till = f.add(testsupport::serverSetup(
            "TPV02", GetParam().sql2000 ? testsupport::kVersion2000 : testsupport::kVersion2008, {"CREATE DATABASE VexaDis_TPV"}));
        till.runScript(testsupport::demoFile("contadores_vexapos.sql"), "sa", "VexaDis_TPV");
        till.runScript(kTill, "sa", "VexaDis_TPV");
        if (GetParam().tiempoLimite) platform::empresa::settings::setValue(QStringLiteral("Motor/TiempoLimite"), 1);
        crearMotor();
    }
    bool recibida(const std::string& parte)
    {
        for (const auto& x : f.sim->server("TPV02").journal().entries())
            if (x.text.find(parte) != std::string::npos) return true;
        return false;
    }
};

} // namespace

TEST_P(CorteEnContador, whatIsSaidOfTheTableIsWhatItHolds)
{
    const Corte& c = GetParam();
    const std::string filas = "SELECT Cajero, Control FROM TPV_Control ORDER BY Cajero";
    EXPECT_EQ(till(filas), (std::vector<Row>{{"7", "10"}, {"8", "31"}}));
    f.sim->server("TPV02").addDelay(c.retenida, std::chrono::seconds(c.tiempoLimite ? 3 : 2));
    // Once TPV_Control's batch has reached the till, the till stops and starts again (or, past the
    // engine's limit, the statement held back is let go).
    std::thread corte([&] {
        QDeadlineTimer plazo(20000);
        while (!recibida("DELETE FROM TPV_Control WHERE") && !plazo.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(c.tiempoLimite ? 1100 : 300));
        if (c.tiempoLimite) {
            f.sim->server("TPV02").clearDelays();
            return;
        }
        f.sim->stop("TPV02");
        if (c.centralCambia)
            f.sim->server("CENTRAL").runScript("UPDATE TPV_control SET Control = 56 WHERE Cajero = 7", "sa", "VexaDis");
        f.sim->server("TPV02").clearDelays();
        f.sim->start("TPV02");
    });
    const bool todos = e->RecuperarContadoresTickets(ds("CENTRAL"), 2, 3);
    corte.join();

    EXPECT_EQ(till(filas), c.queda);
    const QStringList lineas = e->LineasContadores();
    ASSERT_GE(lineas.size(), 3);
    EXPECT_EQ(lineas[0], QStringLiteral("Contadores recuperados: TPV_Contador_Ticket_Caja"));
    const QString linea = QStringLiteral("Contadores ") + QString::fromUtf8(c.linea);
    const qsizetype comodin = linea.indexOf(QLatin1Char('*'));
    if (comodin < 0) {
        EXPECT_EQ(lineas[1], linea);
    } else {
        // The driver's words on the lost connection stand where the star is.
        EXPECT_TRUE(lineas[1].startsWith(linea.left(comodin))) << lineas[1].toStdString();
        EXPECT_TRUE(lineas[1].endsWith(linea.mid(comodin + 1))) << lineas[1].toStdString();
    }
    EXPECT_EQ(lineas[2], QStringLiteral("Contadores recuperados: TPV_ControlCaja"));
    EXPECT_EQ(till("SELECT control FROM TPV_ControlCaja"), (std::vector<Row>{{"77"}}));
    EXPECT_EQ(todos, comodin < 0);
    EXPECT_EQ(lineas.size() == 4, comodin >= 0);
    if (comodin < 0) {
        EXPECT_TRUE(events.errors.empty()) << events.errors[0].second;
        EXPECT_NE(failureLog().find("la tabla TPV_Control tiene las 1 filas del servidor central (tiene 2 filas)."),
                  std::string::npos)
            << failureLog();
    }
    EXPECT_EQ(till("SELECT @@TRANCOUNT"), (std::vector<Row>{{"0"}}));
}

INSTANTIATE_TEST_SUITE_P(CorteEnContador, CorteEnContador, ::testing::ValuesIn(kCortes),
                         [](const auto& info) { return std::string(info.param.nombre); });
