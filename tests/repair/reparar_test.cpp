// A repair from the window: the result box line by line, the data on the
// server afterwards, the counters, and the failures.

#include "repair_fixture.h"

#include <QCheckBox>
#include "windows/trabajo.h"

#include <functional>

using namespace repairtest;
using namespace platform::ui;
using testsupport::Row;

namespace {

struct Tabla {
    std::string nombre;
    int filas;
};

struct Aplicacion {
    int indice;
    std::string db;
    std::vector<Tabla> tablas;           // in the order the server lists them
    std::vector<std::string> contadores;  // the counter lines
    int errores;
};

const Aplicacion kVexaPOS{0, "VexaDis_TPV",
                          {{"Articulos", 2}, {"Contador_Vales", 0}, {"TPV_Contador_Ticket_Caja", 1}, {"TPV_Control", 1},
                           {"TPV_ControlCaja", 1}},
                          {linea("Contadores", "OK")},
                          0};
const Aplicacion kVexaMODA{1, "VexaMODA",
                           {{"Articulos", 2}, {"Contador_Vales", 0}, {"TPV_Contador_Ticket_Caja", 0}, {"TPV_Control", 0}},
                           {"Verificar Contadores VexaMODA: No implementado", "Recuperar contadores",
                            linea("Recupear Contadores", "OK"), "Contadores recuperados: TPV_Contador_Ticket_Caja",
                            "Contadores recuperados: TPV_Control", "Contadores recuperados: Contador_Vales"},
                           0};
const Aplicacion kVexaGest{2, "VexaDis", {{"Articulos", 2}}, {}, 0};

// The lines of one complete repair of app's database on host, whose scratch database was dropped at the end:
// the copy out with its count, the copy back under its own heading, the counters, the summary and where each
// database was left.
std::vector<std::string> esperadas(const std::string& host, const Aplicacion& app)
{
    std::vector<std::string> out{"Importando datos " + host + "." + app.db + " --> " + host + "." + app.db + "_Temp"};
    const std::string cuenta = "Tablas Importadas: " + std::to_string(app.tablas.size());
    for (const Tabla& t : app.tablas) out.push_back(linea(t.nombre, std::to_string(t.filas) + "  Registros importados"));
    out.insert(out.end(), {cuenta, "", "Copiando datos desde " + app.db + "_Temp a " + app.db});
    for (const Tabla& t : app.tablas) out.push_back(linea(t.nombre, std::to_string(t.filas) + "  Registros importados"));
    out.insert(out.end(), app.contadores.begin(), app.contadores.end());
    out.insert(out.end(), {"", "Importacion terminada", cuenta, "Errores:           " + std::to_string(app.errores),
                           app.db + ": reparada, con todos los datos de la copia", app.db + "_Temp: eliminada"});
    return out;
}

// Answers from a script like the scripted one, and runs an action of the test at each question.
class UIConAccion : public ScriptedUserInterface {
public:
    using ScriptedUserInterface::ScriptedUserInterface;
    int MsgBox(const QString& prompt, int buttons, const QString& title) override
    {
        if (accion) accion(asked.size());
        return ScriptedUserInterface::MsgBox(prompt, buttons, title);
    }
    std::function<void(size_t)> accion;
};

class repairRun : public repairWindow, public ::testing::WithParamInterface<Aplicacion> {};

} // namespace

TEST_P(repairRun, repairsTheSuspectDatabaseAndWritesEveryStep)
{
    const Aplicacion& app = GetParam();
    abrir();
    cboAplicacion()->setCurrentIndex(app.indice);
    ui.answers = {vbYes, vbYes};
    reparar();

    ASSERT_EQ(ui.asked.size(), 2u) << ui.asked.back().prompt.toStdString();
    EXPECT_EQ(lineas(), esperadas(host(), app));
    EXPECT_FALSE(ventana->reparando());

    EXPECT_EQ(consulta("TPV05", app.db, "SELECT Codigo, Descripcion FROM Articulos ORDER BY Codigo"),
              (std::vector<Row>{{"1", "Camisa"}, {"2", "Falda"}}));
    EXPECT_EQ(consulta("TPV05", "master", "SELECT COUNT(*) FROM master.sys.databases WHERE name = '" + app.db + "_Temp'"),
              (std::vector<Row>{{"0"}}));
    // Only this application's database was repaired.
    auto j = f.journal("TPV05");
    EXPECT_NE(std::find(j.begin(), j.end(), "ALTER DATABASE " + app.db + " SET EMERGENCY"), j.end());
    EXPECT_EQ(std::count_if(j.begin(), j.end(), [](const std::string& s) { return s.find("SET EMERGENCY") != std::string::npos; }), 1);
}

INSTANTIATE_TEST_SUITE_P(Aplicaciones, repairRun, ::testing::Values(kVexaPOS, kVexaMODA, kVexaGest),
                         [](const auto& info) { return std::string(info.param.db == "VexaDis" ? "VexaGest" : info.param.db); });

TEST_F(repairWindow, vexaModaCountersAreRecoveredFromTheCentralServer)
{
    esVexaMODA(QStringLiteral("True"));
    abrir();
    ui.answers = {vbYes, vbYes};
    reparar();
    EXPECT_EQ(consulta("TPV05", "VexaMODA", "SELECT Codigo FROM TPV_Contador_Ticket_Caja"), (std::vector<Row>{{"120"}}));
    EXPECT_EQ(consulta("TPV05", "VexaMODA", "SELECT Cajero, Control FROM TPV_Control"), (std::vector<Row>{{"7", "120"}}));
    EXPECT_EQ(consulta("TPV05", "VexaMODA", "SELECT Cod_Ejercicio, Codigo FROM Contador_Vales"),
              (std::vector<Row>{{"2024", "4711"}}));
}

TEST_F(repairWindow, aFailedCounterRecoveryIsWrittenAndCounted)
{
    // Counters that differ from the central server's, and a till that refuses the ticket counter's rows.
    f.sim->server("TPV05").markSuspect("VexaDis_TPV", false);
    f.sim->server("TPV05").runScript("UPDATE TPV_Contador_Ticket_Caja SET Codigo = 100", "sa", "VexaDis_TPV");
    f.sim->server("TPV05").markSuspect("VexaDis_TPV");
    f.sim->server("TPV05").failNext("^INSERT INTO TPV_Contador_Ticket_Caja ", 229, "The INSERT permission was denied.");
    abrir();
    ui.answers = {vbYes, vbYes};
    reparar();
    auto l = lineas();
    ASSERT_GE(l.size(), 13u);
    EXPECT_EQ(std::vector<std::string>(l.end() - 13, l.end() - 6),
              (std::vector<std::string>{
                  "Recuperar contadores",
                  linea("Recuperando Contadores VexaPOS 0", " ERROR: El servidor rechazó la sentencia: The INSERT permission was denied."),
                  linea("Recuperar Contadores", "ERROR"),
                  // The other counters are recovered; the one refused is named, and the till is not to sell.
                  "Contadores NO recuperados: TPV_Contador_Ticket_Caja: El servidor rechazó la sentencia: The INSERT permission "
                  "was denied.",
                  "Contadores recuperados: TPV_Control", "Contadores recuperados: TPV_ControlCaja",
                  "ATENCION: LA CAJA NO DEBE VENDER HASTA QUE SE ESTABLEZCAN SUS CONTADORES."}));
    EXPECT_EQ(l[l.size() - 3], "Errores:           1");
    EXPECT_TRUE(ui.asked.size() == 2u);
}

TEST_F(repairWindow, aTypedHostWithoutTillSkipsTheCounters)
{
    abrir();
    cboCajaOrigen()->setCurrentIndex(-1);
    esperarPing();
    ui.answers = {vbYes, vbYes};
    reparar();
    auto l = lineas();
    ASSERT_GE(l.size(), 5u);
    EXPECT_EQ(l[l.size() - 7], "Contadores no verificados: no hay TPV seleccionada");
    EXPECT_EQ(l[l.size() - 3], "Errores:           0");
    auto j = f.journal("TPV05");
    for (const auto& s : j) EXPECT_EQ(s.find("TPV_Contador_Ticket_Caja WHERE"), std::string::npos) << s;
}

TEST_F(repairWindow, anEditedSnpReachesTheUpdater)
{
    abrir();
    txtSNP()->setText(QStringLiteral("Especial.snp"));
    ui.answers = {vbYes, vbNo};
    reparar();
    const auto args = lineasActualizador();
    ASSERT_EQ(args.size(), 6u);
    // Server, database, snapshot; the login and password follow.
    EXPECT_EQ(std::vector<std::string>(args.begin() + 1, args.begin() + 4),
              (std::vector<std::string>{host(), "VexaDis_TPV", "Especial.snp"}));
}

TEST_F(repairWindow, twoRepairsInARowAppendAfterABlankLine)
{
    abrir();
    cboAplicacion()->setCurrentIndex(2);
    ui.answers = {vbYes, vbYes, vbYes, vbYes};
    reparar();
    const auto primera = lineas();
    reparar();
    auto ambas = primera;
    ambas.push_back("");
    const auto otra = esperadas(host(), kVexaGest);
    ambas.insert(ambas.end(), otra.begin(), otra.end());
    EXPECT_EQ(lineas(), ambas);
    EXPECT_EQ(primera, esperadas(host(), kVexaGest));
}

TEST_F(repairWindow, aFailingRepairIsShownInItsBoxAndTheRestIsSkipped)
{
    f.sim->server("TPV05").failNext("SET EMERGENCY", 5011, "User does not have permission to alter database 'VexaDis_TPV'.");
    abrir();
    reparar();
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].title, "frmDBEmergency:Reparar");
    EXPECT_EQ(ui.asked[0].buttons, vbCritical);
    EXPECT_NE(ui.asked[0].prompt.indexOf("User does not have permission to alter database 'VexaDis_TPV'."), -1)
        << ui.asked[0].prompt.toStdString();
    EXPECT_EQ(lineas(), (std::vector<std::string>{"Importando datos " + host() + ".VexaDis_TPV --> " + host() +
                                                      ".VexaDis_TPV_Temp",
                                                  "ERROR[Reparar]:" + ui.asked[0].prompt.toStdString()}));
    EXPECT_FALSE(ventana->reparando());
    // Nothing was dropped; a new repair can run.
    EXPECT_EQ(consulta("TPV05", "master", "SELECT COUNT(*) FROM master.sys.databases WHERE name = 'VexaDis_TPV'"),
              (std::vector<Row>{{"1"}}));
    ui.answers = {vbYes, vbYes};
    reparar();
    const auto l = lineas();
    const auto esperada = esperadas(host(), kVexaPOS);
    ASSERT_GE(l.size(), esperada.size());
    EXPECT_EQ(std::vector<std::string>(l.end() - std::ptrdiff_t(esperada.size()), l.end()), esperada);
}

TEST_F(repairWindow, whileARepairRunsASecondClickAndClosingAreRefused)
{
    // The close asks whether to stop the repair; answered No, the repair goes on.
    UIConAccion pregunta({vbNo, vbYes, vbYes});
    platform::ui::install(&pregunta);
    abrir();
    bool cerrada = true, hecho = false;
    pregunta.accion = [&](size_t n) {
        if (n != 0 || hecho) return;
        hecho = true;
        EXPECT_TRUE(ventana->reparando());
        // "Reparar" is disabled during the repair, as the update window's buttons are.
        EXPECT_FALSE(cmdActualizar()->isEnabled());
        cmdActualizar()->click();
        cmdCerrar()->click();
        cerrada = !ventana->isVisible();
    };
    reparar();
    EXPECT_FALSE(cerrada);
    ASSERT_EQ(pregunta.asked.size(), 3u);
    EXPECT_EQ(pregunta.asked[0].prompt, ventanas::preguntaCerrar());
    EXPECT_EQ(lineas(), esperadas(host(), kVexaPOS));
    // Once it has finished, "Reparar" is enabled again and "Cerrar" closes.
    EXPECT_TRUE(cmdActualizar()->isEnabled());
    cmdCerrar()->click();
    EXPECT_FALSE(ventana->isVisible());
}

TEST_F(repairWindow, theCounterCallsUseThisWindowsApplication)
{
    UIConAccion pregunta({vbYes, vbYes});
    platform::ui::install(&pregunta);
    esVexaMODA(QStringLiteral("True"));
    abrir();
    // Another window chooses VexaPOS while this repair waits for an answer.
    pregunta.accion = [](size_t) { modPrincipal::bEsVexaMODA = false; };
    reparar();
    EXPECT_EQ(lineas(), esperadas(host(), kVexaMODA));
}

TEST_F(repairWindow, aRepairOfATillThatDidNotAnswerAsksFirstAndNoChangesNothing)
{
    conectadas.clear();
    abrir();
    ASSERT_EQ(lblPingOrigen()->text(), "No Conectada");
    f.sim->server("TPV05").journal().clear();
    ui.answers = {vbNo};
    reparar();
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].prompt.toStdString(),
              "La caja " + host() + " aparece como No Conectada.\r\n\r\n¿Desea continuar de todos modos?");
    EXPECT_EQ(ui.asked[0].buttons, vbYesNo + vbExclamation + vbDefaultButton2);
    EXPECT_TRUE(ventana->textoResultado().isEmpty());
    EXPECT_TRUE(f.journal("TPV05").empty());
    EXPECT_TRUE(cmdActualizar()->isEnabled());
}

TEST_F(repairWindow, verificarDatosComparesTheChecksumsBeforeEachDrop)
{
    abrir();
    control<QCheckBox>("chkVerificar")->setChecked(true);
    ui.answers = {vbYes, vbYes};
    reparar();
    ASSERT_EQ(ui.asked.size(), 2u);
    for (const auto& pregunta : ui.asked)
        EXPECT_TRUE(pregunta.prompt.endsWith(", con los mismos datos (CHECKSUM_AGG).")) << pregunta.prompt.toStdString();
    const auto j = f.journal("TPV05");
    EXPECT_EQ(std::count_if(j.begin(), j.end(), [](const std::string& s) { return s.find("CHECKSUM_AGG(BINARY_CHECKSUM(") != std::string::npos; }),
              4);
}
