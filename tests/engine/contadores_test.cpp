// Till identity, counter recovery and verification, and ticket recovery,
// between a till, its source and the central server.

#include "engine_fixture.h"

#include "engine/errores.h"
#include "platform/db/cancelacion.h"

#include <thread>

#include "platform/empresa/cempresa.h"
#include "support/demo.h"

#include <QTimeZone>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <optional>


using namespace enginetest;
using testsupport::demoFile;
using testsupport::Row;
using testsupport::serverSetup;

namespace {

// The counter and ticket tables are the demo's own (tools/sqlsim/demo), so
// both run every statement against the same columns. YEAR stands for the
// year of the moment both clocks are held at, and getdate() for that moment:
// 120 and 90 are this year's, from its first minute; 130 is yesterday's.
const std::string kCentral = R"(
INSERT INTO TPV_Tickets (Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Cod_Cajero, Cod_FormaPago)
  VALUES (1, 2, 3, 120, 'YEAR0101 00:00:00', 7, 1)
INSERT INTO TPV_Tickets (Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Cod_Cajero, Cod_FormaPago)
  VALUES (1, 2, 3, 90, 'YEAR0101 00:00:00', 7, 1)
INSERT INTO TPV_Tickets (Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Cod_Cajero, Cod_FormaPago)
  VALUES (1, 2, 3, 999, '06/15/2001', 7, 1)
INSERT INTO TPV_Tickets (Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Cod_Cajero, Cod_FormaPago)
  VALUES (1, 2, 3, 130, getdate() - 1, 7, 1)
INSERT INTO TPV_Tickets (Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Cod_Cajero, Cod_FormaPago)
  VALUES (3, 2, 3, 110, getdate() - 2, 8, 1)
INSERT INTO TPV_Tickets (Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Cod_Cajero, Cod_FormaPago)
  VALUES (1, 2, 3, 50, getdate() - 30, 7, 1)
INSERT INTO TPV_control (Cod_Empresa, Cod_Almacen, Cod_Ejercicio, Caja, Cajero, Control)
  VALUES (1, 2, YEAR, 3, 7, 120)
INSERT INTO TPV_control (Cod_Empresa, Cod_Almacen, Cod_Ejercicio, Caja, Cajero, Control)
  VALUES (1, 2, 2001, 3, 7, 11)
INSERT INTO TPV_Controlcaja (cod_empresa, cod_almacen, cod_ejercicio, caja, control) VALUES (1, 2, YEAR, 3, 77)
INSERT INTO TPV_Tickets_Vales (Num_Vale, Cod_Empresa, Cod_Almacen, Caja, Fecha, Importe)
  VALUES (4711, 1, 2, 3, 'YEAR0101', -5.5)
INSERT INTO TPV_Tickets_Vales (Num_Vale, Cod_Empresa, Cod_Almacen, Caja, Fecha, Importe)
  VALUES (4712, 1, 2, 3, 'YEAR0101', 10)
INSERT INTO TPV_Tickets_Vales (Num_Vale, Cod_Empresa, Cod_Almacen, Caja, Fecha, Importe)
  VALUES (4000, 1, 2, 3, 'YEAR0101', -1)
INSERT INTO TPV_Cajero_Est (Cod_Empresa, Cod_Almacen, Caja, Fecha, Cod_Cajero) VALUES (1, 2, 3, getdate() - 1, 7)
INSERT INTO TPV_Cajero_Est (Cod_Empresa, Cod_Almacen, Caja, Fecha, Cod_Cajero) VALUES (3, 2, 3, getdate() - 1, 8)
INSERT INTO TPV_Tickets_Tarjeta (Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Cod_Tarjeta, Num_Tarjeta, Importe)
  VALUES (1, 2, 3, 130, getdate() - 1, 1, '4000', 5)
INSERT INTO TPV_Tickets_Tarjeta (Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Cod_Tarjeta, Num_Tarjeta, Importe)
  VALUES (3, 2, 3, 110, getdate() - 1, 1, '5000', 5)
)";

const std::string kInit = "CREATE TABLE TPV_Init (Almacen smallint, NroCaja smallint, Descripcion varchar(50))";

std::string replaceAll(std::string s, const std::string& from, const std::string& to)
{
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
}

// A moment as the servers' datetime arithmetic sees it: wall-clock time, no zone.
QDateTime relojDePared(const QDateTime& momento) { return QDateTime(momento.date(), momento.time(), QTimeZone::utc()); }

class Contadores : public EngineFixture {
protected:
    // Where both clocks stand while the test runs.
    virtual QDateTime momento() const { return testsupport::momentoPrueba(); }

    void SetUp() override
    {
        EngineFixture::SetUp();
        ahora = momento();
        relojes.poner(ahora);
        year = ahora.date().year();
        std::string y = std::to_string(year);
        auto& central = f.add(serverSetup("CENTRAL", testsupport::kVersion2019, {"CREATE DATABASE VexaDis"}));
        central.runScript(demoFile("contadores_central.sql"), "sa", "VexaDis");
        central.runScript(replaceAll(kCentral, "YEAR", y), "sa", "VexaDis");
        // Source and till, each with a VexaMODA and a VexaPOS database.
        for (const char* name : {"TPV01", "TPV02"}) {
            auto& till = f.add(serverSetup(name, std::string(name) == "TPV01" ? testsupport::kVersion2005 : testsupport::kVersion2008,
                                           {"CREATE DATABASE VexaMODA\nGO\nCREATE DATABASE VexaDis_TPV"}));
            for (const char* db : {"VexaMODA", "VexaDis_TPV"}) {
                till.runScript(kInit, "sa", db);
                till.runScript(demoFile("tickets_tpv.sql"), "sa", db);
            }
            till.runScript(demoFile("contadores_vexamoda.sql"), "sa", "VexaMODA");
            till.runScript(demoFile("contadores_vexapos.sql"), "sa", "VexaDis_TPV");
        }
        f.sim->server("TPV01").runScript("INSERT INTO TPV_Init VALUES (9, 9, 'origen')\nINSERT INTO TPV_Init VALUES (9, 9, 'otra')", "sa",
                                            "VexaMODA");
        f.sim->server("TPV02").runScript("INSERT INTO Contador_Vales VALUES (2001, 'viejo')\n"
                                         "INSERT INTO TPV_Tickets (Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Cod_Cajero, "
                                         "Cod_FormaPago) VALUES (1, 9, 9, 1, getdate(), 1, 1)", "sa", "VexaMODA");
        for (const char* name : {"CENTRAL", "TPV01", "TPV02"}) f.sim->server(name).journal().clear();
        e = engine("TPV01", "TPV02", QStringLiteral("VexaMODA"), QStringLiteral("VexaMODA"));
        e->setServidorVexaGEST(ds("CENTRAL"));
        empresa = std::make_shared<platform::empresa::cEmpresa>();
        empresa->Cod_Empresa = 1;
    }
    void TearDown() override
    {
        modPrincipal::bEsVexaMODA = false;
        EngineFixture::TearDown();
    }

    std::vector<Row> till(const std::string& sql) { return query("TPV02", "VexaMODA", sql); }

    // The import run that comes first in every caller links the source to the till.
    void importarAntes()
    {
        e->Importar();
        events = {};
        received("TPV02");
    }

    // This year's highest ticket of till 3: yesterday's, unless yesterday was last year.
    std::string masAlto() const { return relojDePared(ahora).addDays(-1).date().year() == year ? "130" : "120"; }
    // Company 1's tickets of till 3 not older than seven days: yesterday's, and the
    // year's first ones while the year is not a week old.
    std::vector<Row> ticketsDeLaSemana() const
    {
        const bool primeros = QDateTime(QDate(year, 1, 1), QTime(0, 0), QTimeZone::utc()) >= relojDePared(ahora).addDays(-7);
        return primeros ? std::vector<Row>{{"90"}, {"120"}, {"130"}} : std::vector<Row>{{"130"}};
    }

    QDateTime ahora;
    int year = 0;
    std::unique_ptr<clsDBVexaMODA> e;
    std::shared_ptr<platform::empresa::cEmpresa> empresa;
};

} // namespace

TEST_F(Contadores, SetTPVDataCoversEachStateOfTheTillsTable)
{
    importarAntes();
    // Present but empty: filled from the origin, then stamped.
    EXPECT_EQ(e->SetTPVData(2, -1), 2);
    auto j = received("TPV02");
    EXPECT_NE(std::find(j.begin(), j.end(), "UPDATE TPV_Init SET Almacen =2, NroCaja = -1"), j.end());
    EXPECT_EQ(till("SELECT Almacen, NroCaja, Descripcion FROM TPV_Init ORDER BY Descripcion"),
              (std::vector<Row>{{"2", "-1", "origen"}, {"2", "-1", "otra"}}));
    // Present with rows: only stamped.
    EXPECT_EQ(e->SetTPVData(5, 6), 2);
    j = received("TPV02");
    for (const auto& s : j) EXPECT_EQ(s.find("INSERT"), std::string::npos) << s;
    // Present with rows and ImportarSiempre: emptied, refilled, stamped.
    f.sim->server("TPV01").runScript("USE VexaMODA\nDELETE FROM TPV_Init WHERE Descripcion = 'otra'", "sa");
    EXPECT_EQ(e->SetTPVData(7, 8, true), 1);
    EXPECT_EQ(till("SELECT Almacen, NroCaja, Descripcion FROM TPV_Init"), (std::vector<Row>{{"7", "8", "origen"}}));
    // Absent: created from the origin.
    f.sim->server("TPV02").runScript("USE VexaMODA\nDROP TABLE TPV_Init", "sa");
    EXPECT_EQ(e->SetTPVData(1, 1), 1);
    j = f.journal("TPV02");
    // Absent: created with the origin's definition, then filled from it.
    EXPECT_NE(std::find(j.begin(), j.end(), "CREATE TABLE VexaMODA.dbo.TPV_Init (Almacen smallint NULL, NroCaja smallint NULL, "
                                            "Descripcion varchar(50) COLLATE Modern_Spanish_CI_AS NULL)"),
              j.end());
    EXPECT_NE(std::find(j.begin(), j.end(), "INSERT INTO VexaMODA.dbo.TPV_Init ( Almacen, NroCaja, Descripcion) SELECT  Almacen, "
                                            "NroCaja, Descripcion FROM [" + f.sim->dataSource("TPV01") + "].[VexaMODA].dbo.[TPV_Init]"),
              j.end());
    // An empty origin gives 0; a failure gives -1.
    f.sim->server("TPV01").runScript("USE VexaMODA\nDELETE FROM TPV_Init", "sa");
    EXPECT_EQ(e->SetTPVData(1, 1, true), 0);
    f.sim->server("TPV01").runScript("USE VexaMODA\nDROP TABLE TPV_Init", "sa");
    EXPECT_EQ(e->SetTPVData(1, 1, true), -1);
    EXPECT_TRUE(events.errors.empty());
}

TEST_F(Contadores, VexaModaRecoverySeedsTicketControlAndVoucherCounters)
{
    e->setEsVexaMODA(true);
    e->setCEmpresa(empresa);
    EXPECT_TRUE(e->RecuperarContadoresTickets(ds("CENTRAL"), 2, 3));
    EXPECT_TRUE(events.errors.empty()) << events.errors[0].second;
    std::string y = std::to_string(year);
    std::string c = "[" + f.sim->dataSource("CENTRAL") + "].[VexaDis].dbo.";
    auto j = f.journal("TPV02");
    // The run's counter tables are looked for in one query; then each counter is one batch: read from
    // the central server first, then the till's replaced in one transaction.
    auto reemplazo = [](const std::string& lectura, const std::string& vaciado, const std::string& insercion) {
        return std::vector<std::string>{"SET XACT_ABORT ON\n" + lectura + "\nBEGIN TRAN\n" + vaciado + "\n" + insercion +
                                        "\nCOMMIT TRAN\nSET XACT_ABORT OFF\nDROP TABLE #CopiaTabla"};
    };
    std::vector<std::string> expected = {
        "SELECT @@Version", "SELECT * FROM master.sys.sysservers where srvname ='" + f.sim->dataSource("CENTRAL") + "'",
        "SELECT table_name FROM Information_Schema.Tables WHERE table_name IN ('TPV_Contador_Ticket_Caja','TPV_Control',"
        "'Contador_Vales')",
        // What each table holds before, to tell afterwards whether it kept its rows when a batch's answer is lost.
        "SELECT (SELECT COUNT(*) FROM VexaMODA.dbo.Contador_Vales), (SELECT CHECKSUM_AGG(BINARY_CHECKSUM(Cod_Ejercicio, Codigo)) "
        "FROM VexaMODA.dbo.Contador_Vales), (SELECT COUNT(*) FROM VexaMODA.dbo.TPV_Contador_Ticket_Caja), (SELECT "
        "CHECKSUM_AGG(BINARY_CHECKSUM(Fecha, Codigo)) FROM VexaMODA.dbo.TPV_Contador_Ticket_Caja), (SELECT COUNT(*) FROM "
        "VexaMODA.dbo.TPV_Control), (SELECT CHECKSUM_AGG(BINARY_CHECKSUM(Cajero, Control)) FROM VexaMODA.dbo.TPV_Control)"};
    for (const auto& part : {reemplazo(
        "SELECT '01/01/" + y + "' AS Fecha, MAX(Codigo) AS Codigo INTO #CopiaTabla FROM " + c + "TPV_Tickets WHERE YEAR(fecha) = " +
            y + " AND Caja = 3 HAVING ISNULL(MAX(Codigo),0)>0",
        "DELETE FROM VexaMODA.dbo.TPV_Contador_Ticket_Caja WHERE YEAR(Fecha) = " + y + " AND EXISTS (SELECT * FROM #CopiaTabla)",
        "INSERT INTO VexaMODA.dbo.TPV_Contador_Ticket_Caja (Fecha, Codigo) SELECT Fecha, Codigo FROM #CopiaTabla"),
                             reemplazo("SELECT Cajero, Control INTO #CopiaTabla FROM " + c + "TPV_control WHERE Cod_ejercicio = " + y +
                                           " AND Caja = 3",
                                       "DELETE FROM VexaMODA.dbo.TPV_Control WHERE Cajero IN (SELECT Cajero FROM #CopiaTabla)",
                                       "INSERT INTO VexaMODA.dbo.TPV_Control (Cajero, Control) SELECT Cajero, Control FROM #CopiaTabla"),
                             reemplazo("SELECT " + y + " AS Cod_Ejercicio, SUBSTRING(CONVERT(VARCHAR,MAX(Num_Vale)),1,12) AS Codigo "
                                       "INTO #CopiaTabla FROM " + c + "TPV_Tickets_Vales WHERE Cod_Empresa = 1 AND Cod_Almacen = 2 AND "
                                       "Caja = 3 AND  Year(fecha)= " + y + " AND Importe < 0 HAVING ISNULL(Max(Num_Vale),'') <> ''",
                                       "TRUNCATE TABLE VexaMODA.dbo.Contador_Vales",
                                       "INSERT INTO VexaMODA.dbo.Contador_Vales (Cod_Ejercicio, Codigo) SELECT Cod_Ejercicio, Codigo "
                                       "FROM #CopiaTabla")})
        expected.insert(expected.end(), part.begin(), part.end());
    // The whole run: seven requests, and two more the first time, to link the central server.
    std::vector<std::string> enlace = {"EXEC sp_addlinkedserver N'" + f.sim->dataSource("CENTRAL") + "'",
                                       "EXEC sp_addlinkedsrvlogin N'" + f.sim->dataSource("CENTRAL") + "', N'false', N'vexa', N'vexa', ***"};
    std::vector<std::string> primera = expected;
    primera.insert(primera.begin() + 2, enlace.begin(), enlace.end());
    EXPECT_EQ(j, primera);
    received("TPV02");
    EXPECT_TRUE(e->RecuperarContadoresTickets(ds("CENTRAL"), 2, 3));
    EXPECT_EQ(received("TPV02"), expected);
    EXPECT_EQ(till("SELECT Codigo, Cod_Ejercicio FROM TPV_Contador_Ticket_Caja"), (std::vector<Row>{{masAlto(), std::to_string(year)}}));
    EXPECT_EQ(till("SELECT Cajero, Control FROM TPV_Control"), (std::vector<Row>{{"7", "120"}}));
    EXPECT_EQ(till("SELECT Cod_Ejercicio, Codigo FROM Contador_Vales"), (std::vector<Row>{{std::to_string(year), "4711"}}));
}

// A stop asked while one counter table is replaced lets that table finish,
// whole, and starts no other one; the run ends as stopped, not as a failed counter.
TEST_F(Contadores, AStopBetweenCounterTablesLeavesEachTableWholeAndStartsNoOther)
{
    e->setEsVexaMODA(true);
    e->setCEmpresa(empresa);
    auto cancelacion = std::make_shared<platform::db::Cancelacion>();
    e->setCancelacion(cancelacion);
    const auto valesAntes = till("SELECT Cod_Ejercicio, Codigo FROM Contador_Vales");
    ASSERT_EQ(valesAntes, (std::vector<Row>{{"2001", "viejo"}}));
    f.sim->server("TPV02").addDelay("^SELECT Cajero, Control INTO #CopiaTabla", std::chrono::milliseconds(400));
    std::thread parar([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        cancelacion->cancelar();
    });
    try {
        e->RecuperarContadoresTickets(ds("CENTRAL"), 2, 3);
        ADD_FAILURE() << "the stop was not honoured";
    } catch (const platform::Error& err) {
        EXPECT_EQ(err.number(), motor::errores::kCanceladoPorUsuario);
    }
    parar.join();
    f.sim->server("TPV02").clearDelays();
    EXPECT_TRUE(events.errors.empty()) << events.errors[0].second;
    EXPECT_EQ(till("SELECT Cajero, Control FROM TPV_Control"), (std::vector<Row>{{"7", "120"}}));
    EXPECT_EQ(till("SELECT Cod_Ejercicio, Codigo FROM Contador_Vales"), valesAntes);
    EXPECT_EQ(till("SELECT @@TRANCOUNT"), (std::vector<Row>{{"0"}}));
    for (const auto& s : f.journal("TPV02")) EXPECT_EQ(s.find("TPV_Tickets_Vales"), std::string::npos) << s;
}

TEST_F(Contadores, NothingThisYearAddsNothingAndEmptiesTheVouchers)
{
    e->setEsVexaMODA(true);
    e->setCEmpresa(empresa);
    EXPECT_TRUE(e->RecuperarContadoresTickets(ds("CENTRAL"), 2, 4));
    EXPECT_EQ(till("SELECT COUNT(*) FROM TPV_Contador_Ticket_Caja"), (std::vector<Row>{{"0"}}));
    EXPECT_EQ(till("SELECT COUNT(*) FROM Contador_Vales"), (std::vector<Row>{{"0"}}));
}

TEST_F(Contadores, WithoutCompanyTheVexaModaRecoveryStopsAtTheVouchersAndSaysSo)
{
    e->setEsVexaMODA(true);
    EXPECT_FALSE(e->RecuperarContadoresTickets(ds("CENTRAL"), 2, 3));
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].first, "Recuperando Contadores MODA 0");
    // Steps before the vouchers were done; the voucher counter, which needs the company, kept its row.
    EXPECT_EQ(till("SELECT COUNT(*) FROM TPV_Control"), (std::vector<Row>{{"1"}}));
    EXPECT_EQ(till("SELECT Cod_Ejercicio, Codigo FROM Contador_Vales"), (std::vector<Row>{{"2001", "viejo"}}));
}

TEST_F(Contadores, VexaPosRecoveryAndVerificationCompareTheCounters)
{
    modPrincipal::bEsVexaMODA = false;
    auto pos = engine("TPV01", "TPV02");  // the VexaPOS databases
    auto tpv = [&](const std::string& sql) { return query("TPV02", "VexaDis_TPV", sql); };
    EXPECT_TRUE(pos->RecuperarContadoresTickets(ds("CENTRAL"), 2, 3));
    EXPECT_TRUE(events.errors.empty()) << events.errors[0].second;
    const std::string highest = masAlto();
    EXPECT_EQ(tpv("SELECT Codigo, CONVERT(VARCHAR, Fecha, 101) FROM TPV_Contador_Ticket_Caja"),
              (std::vector<Row>{{highest, "01/01/" + std::to_string(year)}}));
    EXPECT_EQ(tpv("SELECT cajero, control FROM TPV_Control"), (std::vector<Row>{{"7", "120"}}));
    EXPECT_EQ(tpv("SELECT control FROM TPV_ControlCaja"), (std::vector<Row>{{"77"}}));
    // The till's control counter is NULL until it is set: reading it fails the verification.
    EXPECT_FALSE(pos->VerificarContadoresTicket(ds("CENTRAL"), 2, 3));
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].first, "Verificar Contadores VexaPOS 0");
    events = {};
    // Set, both counters agree with the server's: the year's highest ticket and cashier 7's control.
    tpv("UPDATE TPV_Control SET Codigo = 120");
    EXPECT_TRUE(pos->VerificarContadoresTicket(ds("CENTRAL"), 2, 3));
    tpv("UPDATE TPV_Control SET Codigo = 1");  // the company code: not the counter
    EXPECT_FALSE(pos->VerificarContadoresTicket(ds("CENTRAL"), 2, 3));
    EXPECT_TRUE(events.errors.empty());
}

TEST_F(Contadores, VerificationWithNothingOnEitherSideAgreesAndVexaModaIsNotImplemented)
{
    e->setEsVexaMODA(false);
    EXPECT_TRUE(e->VerificarContadoresTicket(ds("CENTRAL"), 2, 9));
    e->setEsVexaMODA(true);
    EXPECT_FALSE(e->VerificarContadoresTicket(ds("CENTRAL"), 2, 9));
    // A note, not an error: a repair that worked does not end with an error for it.
    EXPECT_TRUE(events.errors.empty());
    EXPECT_EQ(events.infos, (std::vector<std::string>{"Verificar Contadores VexaMODA: No implementado"}));
}

TEST_F(Contadores, OnTheFirstOfJanuaryTheNewYearIsWritten)
{
    relojes.poner(QDateTime(QDate(year + 1, 1, 1), QTime(0, 5)));
    e->setEsVexaMODA(true);
    e->setCEmpresa(empresa);
    e->RecuperarContadoresTickets(ds("CENTRAL"), 2, 3);
    auto j = f.journal("TPV02");
    std::string y = std::to_string(year + 1);
    bool found = false;
    for (const auto& s : j) found = found || s.find("SELECT '01/01/" + y + "' AS Fecha, MAX(Codigo)") != std::string::npos;
    EXPECT_TRUE(found);
}

TEST_F(Contadores, ASecondRecoveryLeavesTheRowsOfTheFirst)
{
    e->setCEmpresa(empresa);
    auto pos = engine("TPV01", "TPV02");  // the VexaPOS databases
    auto tpv = [&](const std::string& sql) { return query("TPV02", "VexaDis_TPV", sql); };
    // The till's own rows of other years and cashiers are not the recovery's to replace.
    till("INSERT INTO TPV_Contador_Ticket_Caja (Fecha, Codigo) VALUES ('01/01/2001', 5) "
         "INSERT INTO TPV_Control (Cajero, Control) VALUES (9, 3)");
    tpv("INSERT INTO TPV_Control (cod_empresa, cod_almacen, cod_ejercicio, caja, cajero, control) VALUES (1, 2, 2001, 3, 7, 4)");
    auto filas = [&](const std::string& db, std::initializer_list<const char*> consultas) {
        std::vector<Row> todas;
        for (const char* c : consultas) {
            auto r = query("TPV02", db, c);
            todas.insert(todas.end(), r.begin(), r.end());
        }
        return todas;
    };
    auto moda = [&] {
        return filas("VexaMODA", {"SELECT Cod_Ejercicio, Codigo FROM TPV_Contador_Ticket_Caja ORDER BY Cod_Ejercicio",
                                  "SELECT Cajero, Control FROM TPV_Control ORDER BY Cajero",
                                  "SELECT Cod_Ejercicio, Codigo FROM Contador_Vales"});
    };
    auto vexapos = [&] {
        return filas("VexaDis_TPV", {"SELECT Cod_Ejercicio, Codigo FROM TPV_Contador_Ticket_Caja ORDER BY Cod_Ejercicio",
                                     "SELECT cod_ejercicio, cajero, control FROM TPV_Control ORDER BY cod_ejercicio",
                                     "SELECT cod_ejercicio, control FROM TPV_ControlCaja"});
    };
    std::vector<Row> unaVez[2];
    for (int vez = 0; vez < 2; ++vez) {
        e->setEsVexaMODA(true);
        EXPECT_TRUE(e->RecuperarContadoresTickets(ds("CENTRAL"), 2, 3));
        pos->setEsVexaMODA(false);
        EXPECT_TRUE(pos->RecuperarContadoresTickets(ds("CENTRAL"), 2, 3));
        EXPECT_TRUE(events.errors.empty()) << events.errors[0].second;
        if (vez == 0) {
            unaVez[0] = moda();
            unaVez[1] = vexapos();
        }
    }
    EXPECT_EQ(moda(), unaVez[0]);
    EXPECT_EQ(vexapos(), unaVez[1]);
    // The year's counter beside the 2001 one, cashier 7's control beside cashier 9's, one voucher counter;
    // the year's counter, the 2001 and the year's controls of cashier 7, the till's control.
    EXPECT_EQ(unaVez[0].size(), 5u);
    EXPECT_EQ(unaVez[1].size(), 4u);
}

// Each counter table is one batch of its own: one refused in the middle of
// the run, at its read, its emptying or its insertion, leaves that table's
// rows as they were and the tables before and after it recovered.
TEST_F(Contadores, ACounterTableRefusedInTheMiddleKeepsItsRowsAndTheOthersAreRecovered)
{
    modPrincipal::bEsVexaMODA = true;
    struct Caso {
        const char* patron;
        const char* sentencia;  // the refused one, as the failure log names it
        int32_t numero;
        const char* mensaje;
    };
    const std::string y = std::to_string(year);
    const std::string c = "[" + f.sim->dataSource("CENTRAL") + "].[VexaDis].dbo.";
    const std::string lectura = "SELECT Cajero, Control INTO #CopiaTabla FROM " + c + "TPV_control WHERE Cod_ejercicio = " + y + " AND Caja = 3";
    const Caso casos[] = {
        {"^SELECT Cajero, Control INTO #CopiaTabla", lectura.c_str(), 7399,
         "The OLE DB provider \"SQLNCLI\" for linked server reported an error."},
        {"^DELETE FROM VexaMODA\\.dbo\\.TPV_Control ", "DELETE FROM VexaMODA.dbo.TPV_Control WHERE Cajero IN (SELECT Cajero FROM #CopiaTabla)",
         229, "The DELETE permission was denied on the object 'TPV_Control'."},
        {"^INSERT INTO VexaMODA\\.dbo\\.TPV_Control ",
         "INSERT INTO VexaMODA.dbo.TPV_Control (Cajero, Control) SELECT Cajero, Control FROM #CopiaTabla", 229,
         "The INSERT permission was denied on the object 'TPV_Control'."},
    };
    const std::vector<Row> controlAntes = {{"7", "3"}, {"9", "4"}};
    f.add(serverSetup("TPV00", testsupport::kVersion2000, {"CREATE DATABASE VexaMODA"}))
        .runScript(demoFile("contadores_vexamoda.sql"), "sa", "VexaMODA");
    // On a 2008 till and on a 2000 one.
    for (const char* servidor : {"TPV02", "TPV00"}) {
        SCOPED_TRACE(servidor);
        auto till = [&](const std::string& sql) { return query(servidor, "VexaMODA", sql); };
        auto motor = engine("TPV01", servidor, QStringLiteral("VexaMODA"), QStringLiteral("VexaMODA"));
        motor->setCEmpresa(empresa);
        // Cashier 7's control is the one the central server's replaces; cashier 9's is the till's own.
        till("INSERT INTO TPV_Control (Cajero, Control) VALUES (7, 3) INSERT INTO TPV_Control (Cajero, Control) VALUES (9, 4)");
        for (const Caso& caso : casos) {
            SCOPED_TRACE(caso.patron);
            till("DELETE FROM TPV_Contador_Ticket_Caja TRUNCATE TABLE Contador_Vales");
            ASSERT_EQ(till("SELECT Cajero, Control FROM TPV_Control ORDER BY Cajero"), controlAntes);
            events = {};
            f.sim->server(servidor).journal().clear();
            f.sim->server(servidor).failNext(caso.patron, caso.numero, caso.mensaje);
            const size_t logAntes = failureLog().size();
            EXPECT_FALSE(motor->RecuperarContadoresTickets(ds("CENTRAL"), 2, 3));
            ASSERT_EQ(events.errors.size(), 1u);
            EXPECT_EQ(events.errors[0].first, "Recuperando Contadores MODA 0");

            EXPECT_EQ(till("SELECT COUNT(*) FROM TPV_Control"), (std::vector<Row>{{"2"}}));
            EXPECT_EQ(till("SELECT Cajero, Control FROM TPV_Control ORDER BY Cajero"), controlAntes);
            EXPECT_EQ(till("SELECT Codigo, Cod_Ejercicio FROM TPV_Contador_Ticket_Caja"), (std::vector<Row>{{masAlto(), y}}));
            EXPECT_EQ(till("SELECT Cod_Ejercicio, Codigo FROM Contador_Vales"), (std::vector<Row>{{y, "4711"}}));
            EXPECT_EQ(till("SELECT @@TRANCOUNT"), (std::vector<Row>{{"0"}}));

            // Three batches, one a table; only the middle one failed, with the server's error.
            std::vector<sqlsim::JournalEntry> lotes;
            for (const auto& entrada : f.sim->server(servidor).journal().entries())
                if (entrada.kind == sqlsim::JournalEntry::Kind::Batch && entrada.text.rfind("SET XACT_ABORT ON\n", 0) == 0)
                    lotes.push_back(entrada);
            ASSERT_EQ(lotes.size(), 3u);
            EXPECT_TRUE(lotes[0].ok);
            EXPECT_FALSE(lotes[1].ok);
            EXPECT_EQ(lotes[1].errorNumber, caso.numero);
            EXPECT_NE(lotes[1].text.find("TPV_control WHERE Cod_ejercicio"), std::string::npos);
            EXPECT_TRUE(lotes[2].ok);
            const std::string log = failureLog().substr(logAntes);
            EXPECT_NE(log.find(std::string("Ultimo SQL Lanzado: \r\n") + caso.sentencia + "\r\n"), std::string::npos) << log;

            const QStringList lineas = motor->LineasContadores();
            ASSERT_EQ(lineas.size(), 4);
            EXPECT_EQ(lineas[0], QStringLiteral("Contadores recuperados: TPV_Contador_Ticket_Caja"));
            EXPECT_TRUE(lineas[1].startsWith(QStringLiteral("Contadores NO recuperados: TPV_Control: "))) << lineas[1].toStdString();
            EXPECT_EQ(lineas[2], QStringLiteral("Contadores recuperados: Contador_Vales"));
            EXPECT_EQ(lineas[3], QStringLiteral("ATENCION: LA CAJA NO DEBE VENDER HASTA QUE SE ESTABLEZCAN SUS CONTADORES."));
        }
    }
}

TEST_F(Contadores, ACentralServerFailingDuringTheVouchersLeavesTheTillsCounter)
{
    e->setEsVexaMODA(true);
    e->setCEmpresa(empresa);
    // Lost while the vouchers are read, and refused while they are written.
    for (const char* fallo : {"^SELECT .* INTO #CopiaTabla FROM .*TPV_Tickets_Vales", "^INSERT INTO VexaMODA\\.dbo\\.Contador_Vales "}) {
        events = {};
        f.sim->server("TPV02").failNext(fallo, 7399, "The OLE DB provider \"SQLNCLI\" for linked server reported an error.");
        EXPECT_FALSE(e->RecuperarContadoresTickets(ds("CENTRAL"), 2, 3)) << fallo;
        ASSERT_EQ(events.errors.size(), 1u) << fallo;
        EXPECT_EQ(events.errors[0].first, "Recuperando Contadores MODA 0");
        EXPECT_EQ(till("SELECT Cod_Ejercicio, Codigo FROM Contador_Vales"), (std::vector<Row>{{"2001", "viejo"}})) << fallo;
        EXPECT_EQ(till("SELECT @@TRANCOUNT"), (std::vector<Row>{{"0"}}));
    }
    // The next recovery on the same engine goes through.
    events = {};
    EXPECT_TRUE(e->RecuperarContadoresTickets(ds("CENTRAL"), 2, 3));
    EXPECT_EQ(till("SELECT Cod_Ejercicio, Codigo FROM Contador_Vales"), (std::vector<Row>{{std::to_string(year), "4711"}}));
}

TEST_F(Contadores, AFailedLinkMakesTheRecoveryAnswerFalse)
{
    f.sim->server("TPV02").failNext("sp_addlinkedserver", 15247, "User does not have permission to perform this action.");
    EXPECT_FALSE(e->RecuperarContadoresTickets(QStringLiteral("OTRO"), 2, 3));
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].first, "Recuperando Contadores");
    EXPECT_EQ(events.errors[0].second.rfind("[VincularServidor] ", 0), 0u);
}

TEST_F(Contadores, TicketsOfTheLastWeekComeFromTheCentralServer)
{
    importarAntes();
    empresa->Cod_Empresa = 3;
    e->setCEmpresa(empresa);
    EXPECT_TRUE(e->RecuperarTickets(QStringLiteral("otro nombre"), 2, 3).isEmpty());
    // Filter A with company 3; filter B always company 1.
    EXPECT_EQ(till("SELECT Cod_Cajero FROM TPV_Cajero_Est"), (std::vector<Row>{{"8"}}));
    EXPECT_EQ(till("SELECT Codigo FROM TPV_Tickets"), (std::vector<Row>{{"110"}}));
    EXPECT_EQ(till("SELECT Num_Tarjeta FROM TPV_Tickets_Tarjeta"), (std::vector<Row>{{"4000"}}));
    std::string c = f.sim->dataSource("CENTRAL");
    auto j = f.journal("TPV02");
    EXPECT_NE(std::find(j.begin(), j.end(), "EXEC sp_addlinkedserver N'" + c + "'"), j.end());
    // The filtered rows are read into the session's temporary table, then moved in one transaction.
    const auto tarjeta = refrescoDe(c, "TPV_Tickets_Tarjeta",
                                    " Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Cod_Tarjeta, Num_Tarjeta, Importe", false,
                                    " WHERE Cod_Empresa = 1 AND Cod_Almacen =2 AND Caja =3 AND Fecha >=getDate()-7",
                                    "TRUNCATE TABLE", "VexaMODA", "VexaDis");
    const auto at = std::find(j.begin(), j.end(), tarjeta[0]);
    ASSERT_LE(at + std::ptrdiff_t(tarjeta.size()), j.end());
    EXPECT_EQ(std::vector<std::string>(at, at + std::ptrdiff_t(tarjeta.size())), tarjeta);
    // The lines table exists on neither the till nor its source: it fails alone.
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].first, "Importar Tabla  (0)TPV_Tickets_Lineas");
}

// The till's database holds many more tables than the nine of the tickets:
// only theirs are read from its catalog, and only the keys that point at
// them, which are switched off for the copy and on again after it; on a 2000
// till and on a 2008 one, whose catalogs name the keys differently.
TEST_F(Contadores, TicketRecoveryReadsOnlyItsOwnTablesCatalogAndKeys)
{
    const std::string nueve = "'TPV_Cajero_Est','TPV_Tickets','TPV_Tickets_Lineas','TPV_Tickets_Datafonos','TPV_Tickets_Empleados',"
                              "'TPV_Tickets_Factura','TPV_Tickets_Fidelizacion','TPV_Tickets_Tarjeta','TPV_Tickets_TelePago'";
    struct Caso {
        const char* servidor;
        std::string claves;  // the keys' query the till receives
    };
    const Caso casos[] = {
        {"TPV02", "SELECT name, OBJECT_NAME(parent_object_id), OBJECT_NAME(referenced_object_id), is_disabled FROM "
                  "sys.foreign_keys WHERE OBJECT_NAME(referenced_object_id) IN (" + nueve + ")"},
        {"TPV00", "SELECT OBJECT_NAME(constid), OBJECT_NAME(fkeyid), OBJECT_NAME(rkeyid), OBJECTPROPERTY(constid, 'CnstIsDisabled') "
                  "FROM sysreferences WHERE OBJECT_NAME(rkeyid) IN (" + nueve + ")"},
    };
    importarAntes();
    f.add(serverSetup("TPV00", testsupport::kVersion2000, {"CREATE DATABASE VexaMODA"})).runScript(demoFile("tickets_tpv.sql"), "sa", "VexaMODA");
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.servidor);
        auto tpv = [&](const std::string& sql) { return query(caso.servidor, "VexaMODA", sql); };
        auto motor = engine("TPV01", caso.servidor, QStringLiteral("VexaMODA"), QStringLiteral("VexaMODA"));
        motor->setServidorVexaGEST(ds("CENTRAL"));
        motor->setCEmpresa(empresa);
        tpv("CREATE TABLE Formas (Cod smallint NOT NULL PRIMARY KEY) "
            "CREATE TABLE Usa_Formas (Cod smallint NULL CONSTRAINT FK_Usa_Formas REFERENCES Formas (Cod)) "
            "ALTER TABLE TPV_Cajero_Est ADD CONSTRAINT PK_Cajero_Est PRIMARY KEY (Cod_Empresa, Cod_Almacen, Caja, Fecha, Cod_Cajero) "
            "CREATE TABLE Cajero_Notas (Cod_Empresa smallint NOT NULL, Cod_Almacen smallint NOT NULL, Caja smallint NOT NULL, "
            "Fecha datetime NOT NULL, Cod_Cajero smallint NOT NULL, CONSTRAINT FK_Notas_Cajero FOREIGN KEY "
            "(Cod_Empresa, Cod_Almacen, Caja, Fecha, Cod_Cajero) REFERENCES TPV_Cajero_Est (Cod_Empresa, Cod_Almacen, Caja, Fecha, Cod_Cajero))");
        const auto columnas = tpv("SELECT COUNT(*) FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME IN (" + nueve + ")");
        ASSERT_EQ(columnas.size(), 1u);
        f.sim->server(caso.servidor).journal().clear();
        EXPECT_TRUE(motor->RecuperarTickets(QString(), 2, 3).isEmpty());
        EXPECT_EQ(tpv("SELECT Cod_Cajero FROM TPV_Cajero_Est"), (std::vector<Row>{{"7"}}));

        const std::string catalogo =
            "SELECT TABLE_NAME, COLUMN_NAME, COLUMNPROPERTY(OBJECT_ID('dbo.' + QUOTENAME(TABLE_NAME)), COLUMN_NAME, 'IsIdentity'), "
            "COLUMNPROPERTY(OBJECT_ID('dbo.' + QUOTENAME(TABLE_NAME)), COLUMN_NAME, 'IsComputed'), DATA_TYPE FROM "
            "INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME IN (" + nueve + ") ORDER BY TABLE_NAME, ORDINAL_POSITION";
        std::optional<sqlsim::JournalEntry> leidoCatalogo, leidasClaves;
        std::vector<std::string> textos;
        for (const auto& entrada : f.sim->server(caso.servidor).journal().entries()) {
            if (entrada.kind != sqlsim::JournalEntry::Kind::Batch) continue;
            if (entrada.text == catalogo) leidoCatalogo = entrada;
            if (entrada.text == caso.claves) leidasClaves = entrada;
            textos.push_back(entrada.text);
            EXPECT_EQ(entrada.text.find("Formas"), std::string::npos) << entrada.text;
        }
        ASSERT_TRUE(leidoCatalogo);
        ASSERT_TRUE(leidasClaves);
        // The rows read: the nine tables' columns, and the one key that points at one of them.
        EXPECT_EQ(leidoCatalogo->rowCount, std::optional<int64_t>(std::stoll(*columnas[0][0])));
        EXPECT_EQ(leidasClaves->rowCount, std::optional<int64_t>(1));
        const auto apagada =
            std::find(textos.begin(), textos.end(), "ALTER TABLE VexaMODA.dbo.Cajero_Notas NOCHECK CONSTRAINT FK_Notas_Cajero");
        const auto encendida =
            std::find(textos.begin(), textos.end(), "ALTER TABLE VexaMODA.dbo.Cajero_Notas WITH CHECK CHECK CONSTRAINT FK_Notas_Cajero");
        EXPECT_NE(apagada, textos.end());
        EXPECT_NE(encendida, textos.end());
        EXPECT_LT(apagada, encendida);
        EXPECT_EQ(tpv("SELECT OBJECTPROPERTY(OBJECT_ID('FK_Notas_Cajero'), 'CnstIsDisabled')"), (std::vector<Row>{{"0"}}));
    }
}

TEST_F(Contadores, ACentralServerDownDuringTheTicketCopyLeavesTheTillsTickets)
{
    importarAntes();
    e->setCEmpresa(empresa);
    const auto antes = till("SELECT Codigo FROM TPV_Tickets ORDER BY Codigo");
    ASSERT_FALSE(antes.empty());
    f.sim->stop("CENTRAL");
    EXPECT_TRUE(e->RecuperarTickets(QString(), 2, 3).isEmpty());
    // Each table fails on its own, says that it kept its rows, and does (the lines table exists nowhere).
    ASSERT_EQ(events.errors.size(), 9u);
    for (const auto& [tabla, descripcion] : events.errors)
        if (tabla != "Importar Tabla  (0)TPV_Tickets_Lineas") {
            EXPECT_NE(descripcion.find("La tabla conserva sus filas."), std::string::npos) << tabla << ": " << descripcion;
        }
    EXPECT_EQ(till("SELECT Codigo FROM TPV_Tickets ORDER BY Codigo"), antes);
    EXPECT_EQ(till("SELECT @@TRANCOUNT"), (std::vector<Row>{{"0"}}));
    f.sim->start("CENTRAL");
    events = {};
    e->RecuperarTickets(QString(), 2, 3);
    EXPECT_EQ(till("SELECT Codigo FROM TPV_Tickets ORDER BY Codigo"), ticketsDeLaSemana());
}

TEST_F(Contadores, WithoutCompanyTicketsAreForCompanyOne)
{
    importarAntes();
    e->RecuperarTickets(QString(), 2, 3);
    ASSERT_FALSE(events.errors.empty());
    EXPECT_EQ(events.errors[0], (std::pair<std::string, std::string>{"Recuperando tickets",
                                                                      "clsEmpresa is Nothing (Establecido Cod_Empresa a 1)"}));
    EXPECT_EQ(till("SELECT Codigo FROM TPV_Tickets ORDER BY Codigo"), ticketsDeLaSemana());
}

namespace {

// A moment at an edge of the calendar, read in a zone of its own ("" keeps the machine's).
struct Borde {
    const char* nombre;
    QDate fecha;
    QTime hora;
    const char* zona;
    bool cruzaMedianoche;  // the tool's clock is in the next year from its second reading on
};
void PrintTo(const Borde& b, std::ostream* os) { *os << b.nombre; }

class ContadoresEnBordes : public Contadores, public ::testing::WithParamInterface<Borde> {
protected:
    void SetUp() override
    {
        if (*GetParam().zona) {
            const char* antes = std::getenv("TZ");
            zonaAntes = antes ? std::optional<std::string>(antes) : std::nullopt;
            setenv("TZ", GetParam().zona, 1);
            tzset();
        }
        Contadores::SetUp();
    }
    void TearDown() override
    {
        Contadores::TearDown();
        if (*GetParam().zona) {
            if (zonaAntes) setenv("TZ", zonaAntes->c_str(), 1);
            else unsetenv("TZ");
            tzset();
        }
    }
    QDateTime momento() const override { return QDateTime(GetParam().fecha, GetParam().hora); }

    // Before each recovery: the clock turns the year after the first reading.
    void armarReloj()
    {
        if (!GetParam().cruzaMedianoche) return;
        auto lecturas = std::make_shared<std::atomic<int>>(0);
        platform::sistema::setClock([m = ahora, lecturas] { return (*lecturas)++ == 0 ? m : m.addSecs(2); });
    }

    std::optional<std::string> zonaAntes;
};

} // namespace

TEST_P(ContadoresEnBordes, CountersAndTicketsAreThoseOfTheMomentsYear)
{
    const std::string y = std::to_string(year);
    ASSERT_EQ(ahora.date(), GetParam().fecha);
    if (*GetParam().zona) {
        ASSERT_EQ(QDateTime(QDate(2027, 1, 15), QTime(12, 0)).offsetFromUtc(), 3600) << "not Madrid's zone";
    }
    e->setEsVexaMODA(true);
    e->setCEmpresa(empresa);
    armarReloj();
    EXPECT_TRUE(e->RecuperarContadoresTickets(ds("CENTRAL"), 2, 3));
    auto pos = engine("TPV01", "TPV02");  // the VexaPOS databases
    pos->setEsVexaMODA(false);
    armarReloj();
    EXPECT_TRUE(pos->RecuperarContadoresTickets(ds("CENTRAL"), 2, 3));
    EXPECT_TRUE(events.errors.empty()) << events.errors[0].second;

    // Each of the six counter reads asks for the year the recovery began in.
    size_t lecturas = 0;
    for (const auto& s : f.journal("TPV02"))
        if (s.find("INTO #CopiaTabla FROM [") != std::string::npos) {
            ++lecturas;
            EXPECT_NE(s.find("= " + y), std::string::npos) << s;
            EXPECT_EQ(s.find("= " + std::to_string(year + 1)), std::string::npos) << s;
        }
    EXPECT_EQ(lecturas, 6u);
    EXPECT_EQ(till("SELECT Codigo, Cod_Ejercicio FROM TPV_Contador_Ticket_Caja"), (std::vector<Row>{{masAlto(), y}}));
    EXPECT_EQ(till("SELECT Cod_Ejercicio, Codigo FROM Contador_Vales"), (std::vector<Row>{{y, "4711"}}));
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT Codigo, CONVERT(VARCHAR, Fecha, 101) FROM TPV_Contador_Ticket_Caja"),
              (std::vector<Row>{{masAlto(), "01/01/" + y}}));
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT cod_ejercicio, control FROM TPV_ControlCaja"), (std::vector<Row>{{y, "77"}}));

    // The tickets of the seven days before the till's own clock.
    relojes.poner(ahora);
    importarAntes();
    e->RecuperarTickets(QString(), 2, 3);
    EXPECT_EQ(till("SELECT Codigo FROM TPV_Tickets ORDER BY Codigo"), ticketsDeLaSemana());
}

INSTANTIATE_TEST_SUITE_P(
    Fechas, ContadoresEnBordes,
    ::testing::Values(Borde{"PrimeroDeEnero", QDate(2027, 1, 1), QTime(0, 30), "", false},
                      Borde{"FinDeAnioCruzandoMedianoche", QDate(2026, 12, 31), QTime(23, 59, 59), "", true},
                      Borde{"VeintinueveDeFebrero", QDate(2028, 2, 29), QTime(12, 0), "", false},
                      Borde{"CambioDeHoraDeMarzoEnMadrid", QDate(2027, 3, 28), QTime(3, 30), "Europe/Madrid", false},
                      Borde{"CambioDeHoraDeOctubreEnMadrid", QDate(2027, 10, 31), QTime(2, 30), "Europe/Madrid", false}),
    [](const ::testing::TestParamInfo<Borde>& i) { return std::string(i.param.nombre); });

// The till's identity is refilled in one transaction: a refill that fails leaves its rows.
TEST_F(Contadores, ARefillOfTheTillsIdentityThatFailsKeepsItsRows)
{
    importarAntes();
    ASSERT_EQ(e->SetTPVData(5, 6), 2);
    const auto antes = till("SELECT Almacen, NroCaja, Descripcion FROM TPV_Init ORDER BY Descripcion");
    ASSERT_EQ(antes, (std::vector<Row>{{"5", "6", "origen"}, {"5", "6", "otra"}}));
    for (const char* fallo : {"^SELECT .* INTO #CopiaTabla FROM .*TPV_Init", "^INSERT INTO VexaMODA\\.dbo\\.TPV_Init "}) {
        f.sim->server("TPV02").failNext(fallo, 8152, "String or binary data would be truncated.");
        EXPECT_EQ(e->SetTPVData(7, 8, true), -1) << fallo;
        EXPECT_EQ(till("SELECT Almacen, NroCaja, Descripcion FROM TPV_Init ORDER BY Descripcion"), antes) << fallo;
        EXPECT_EQ(till("SELECT @@TRANCOUNT"), (std::vector<Row>{{"0"}}));
    }
    // Then it goes through on the same engine.
    EXPECT_EQ(e->SetTPVData(7, 8, true), 2);
    EXPECT_EQ(till("SELECT DISTINCT Almacen, NroCaja FROM TPV_Init"), (std::vector<Row>{{"7", "8"}}));
}

// A till identity table with an identity and a computed column takes the source's rows by name.
TEST_F(Contadores, TheTillsIdentityWithAnIdentityAndAComputedColumnIsRefilled)
{
    const std::string tabla = "DROP TABLE TPV_Init\nCREATE TABLE TPV_Init (Id int IDENTITY(10,5) PRIMARY KEY, Almacen smallint, "
                              "NroCaja smallint, Descripcion varchar(50), Etiqueta AS Descripcion + '!')";
    f.sim->server("TPV01").runScript(tabla + "\nINSERT INTO TPV_Init (Almacen, NroCaja, Descripcion) VALUES (9, 9, 'uno')\n"
                                             "INSERT INTO TPV_Init (Almacen, NroCaja, Descripcion) VALUES (9, 9, 'dos')",
                                     "sa", "VexaMODA");
    f.sim->server("TPV02").runScript(tabla + "\nINSERT INTO TPV_Init (Almacen, NroCaja, Descripcion) VALUES (1, 1, 'vieja')", "sa",
                                     "VexaMODA");
    importarAntes();
    EXPECT_EQ(e->SetTPVData(3, 4, true), 2);
    EXPECT_EQ(till("SELECT Id, Almacen, NroCaja, Etiqueta FROM TPV_Init ORDER BY Id"),
              (std::vector<Row>{{"10", "3", "4", "uno!"}, {"15", "3", "4", "dos!"}}));
}
