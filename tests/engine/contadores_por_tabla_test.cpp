// Each counter table is recovered on its own: a missing one is created with
// the source's definition before its own rows, one that fails leaves the
// others to go on, and the lines say how each was left. Both clocks are
// fixed and every date of the central server is written out.

#include "contadores_central.h"

using namespace enginetest;
using testsupport::Row;

namespace {

class ContadoresPorTabla : public ContadoresPos {
protected:
    void SetUp() override
    {
        ContadoresPos::SetUp();
        // The source till has the counter tables; the rebuilt till has none of them yet.
        auto& origen = f.add(testsupport::serverSetup("TPV01", testsupport::kVersion2005, {"CREATE DATABASE VexaDis_TPV"}));
        origen.runScript(testsupport::demoFile("contadores_vexapos.sql"), "sa", "VexaDis_TPV");
        f.add(testsupport::serverSetup("TPV02", testsupport::kVersion2008, {"CREATE DATABASE VexaDis_TPV"}));
        crearMotor();
    }
};

} // namespace

TEST_F(ContadoresPorTabla, EachMissingCounterTableIsCreatedWholeAndFilled)
{
    EXPECT_TRUE(e->RecuperarContadoresTickets(ds("CENTRAL"), 2, 3));
    EXPECT_TRUE(events.errors.empty()) << events.errors[0].second;
    // The ticket counter keeps its computed year, so the two values fill it by position.
    EXPECT_EQ(till("SELECT CONVERT(varchar(8), Fecha, 112), Codigo, Cod_Ejercicio FROM TPV_Contador_Ticket_Caja"),
              (std::vector<Row>{{"20260101", "120", "2026"}}));
    EXPECT_EQ(till("SELECT Cajero, Control FROM TPV_Control"), (std::vector<Row>{{"7", "55"}}));
    EXPECT_EQ(till("SELECT control FROM TPV_ControlCaja"), (std::vector<Row>{{"77"}}));
    EXPECT_EQ(e->LineasContadores(), (QStringList{QStringLiteral("Contadores recuperados: TPV_Contador_Ticket_Caja"),
                                                  QStringLiteral("Contadores recuperados: TPV_Control"),
                                                  QStringLiteral("Contadores recuperados: TPV_ControlCaja")}));
    // A second recovery leaves the same rows.
    EXPECT_TRUE(e->RecuperarContadoresTickets(ds("CENTRAL"), 2, 3));
    EXPECT_EQ(till("SELECT Codigo FROM TPV_Contador_Ticket_Caja"), (std::vector<Row>{{"120"}}));
    EXPECT_EQ(till("SELECT Cajero, Control FROM TPV_Control"), (std::vector<Row>{{"7", "55"}}));
    EXPECT_EQ(till("SELECT control FROM TPV_ControlCaja"), (std::vector<Row>{{"77"}}));
}

TEST_F(ContadoresPorTabla, ARefusedCounterTableLeavesTheOthersRecoveredAndIsNamed)
{
    f.sim->server("TPV02").failNext("^INSERT INTO TPV_Control ", 229, "The INSERT permission was denied on the object 'TPV_Control'.");
    EXPECT_FALSE(e->RecuperarContadoresTickets(ds("CENTRAL"), 2, 3));
    ASSERT_EQ(events.errors.size(), 1u);
    // The server's English text after a Spanish sentence that says what failed.
    EXPECT_EQ(events.errors[0], (std::pair<std::string, std::string>{
                                    "Recuperando Contadores VexaPOS 0",
                                    "El servidor rechazó la sentencia: The INSERT permission was denied on the object 'TPV_Control'."}));
    EXPECT_EQ(till("SELECT Codigo FROM TPV_Contador_Ticket_Caja"), (std::vector<Row>{{"120"}}));
    EXPECT_EQ(till("SELECT COUNT(*) FROM TPV_Control"), (std::vector<Row>{{"0"}}));
    EXPECT_EQ(till("SELECT control FROM TPV_ControlCaja"), (std::vector<Row>{{"77"}}));
    EXPECT_EQ(e->LineasContadores(),
              (QStringList{QStringLiteral("Contadores recuperados: TPV_Contador_Ticket_Caja"),
                           QStringLiteral("Contadores NO recuperados: TPV_Control: El servidor rechazó la sentencia: The INSERT "
                                          "permission was denied on the object 'TPV_Control'."),
                           QStringLiteral("Contadores recuperados: TPV_ControlCaja"),
                           QStringLiteral("ATENCION: LA CAJA NO DEBE VENDER HASTA QUE SE ESTABLEZCAN SUS CONTADORES.")}));
    EXPECT_EQ(till("SELECT @@TRANCOUNT"), (std::vector<Row>{{"0"}}));
}

TEST_F(ContadoresPorTabla, NoTicketOfTheYearIsNoFailure)
{
    relojes.poner(QDateTime(QDate(2027, 2, 1), QTime(10, 0)));
    EXPECT_TRUE(e->RecuperarContadoresTickets(ds("CENTRAL"), 2, 3));
    EXPECT_TRUE(events.errors.empty());
    EXPECT_EQ(e->LineasContadores(), (QStringList{QStringLiteral("Contadores sin datos en el servidor: TPV_Contador_Ticket_Caja"),
                                                  QStringLiteral("Contadores sin datos en el servidor: TPV_Control"),
                                                  QStringLiteral("Contadores sin datos en el servidor: TPV_ControlCaja")}));
}

TEST_F(ContadoresPorTabla, AnUnreachableCentralServerLeavesEveryTableNamed)
{
    f.sim->stop("CENTRAL");
    EXPECT_FALSE(e->RecuperarContadoresTickets(ds("CENTRAL"), 2, 3));
    const QStringList lineas = e->LineasContadores();
    ASSERT_EQ(lineas.size(), 4);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(lineas[i].startsWith(QStringLiteral("Contadores NO recuperados: "))) << lineas[i].toStdString();
    EXPECT_EQ(lineas[3], QStringLiteral("ATENCION: LA CAJA NO DEBE VENDER HASTA QUE SE ESTABLEZCAN SUS CONTADORES."));
}

TEST_F(ContadoresPorTabla, ATillThatCannotBeReachedIsSaidSoInSpanishBeforeTheDriversWords)
{
    f.sim->stop("TPV02");
    EXPECT_FALSE(e->RecuperarContadoresTickets(ds("CENTRAL"), 2, 3));
    ASSERT_FALSE(events.errors.empty());
    const std::string esperado = "[VincularServidor] [GetConnection] No hay conexión con " + f.sim->dataSource("TPV02") + ": ";
    EXPECT_EQ(events.errors[0].second.rfind(esperado, 0), 0u) << events.errors[0].second;
    const QStringList lineas = e->LineasContadores();
    ASSERT_EQ(lineas.size(), 4);
    EXPECT_TRUE(lineas[0].startsWith(QStringLiteral("Contadores NO recuperados: TPV_Contador_Ticket_Caja: ") +
                                     QString::fromStdString(esperado)))
        << lineas[0].toStdString();
}
