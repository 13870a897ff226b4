// Rescuing a suspect database: emergency mode, the copy out and back, the
// questions, the names exchanged and the updater started.

#include "reparar_fixture.h"

using namespace enginetest;
using testsupport::Row;
using testsupport::serverSetup;
using namespace platform::ui;

TEST_F(Reparar, AFullRepairBringsTheDataBackAndStartsTheUpdater)
{
    instalarActualizador();
    ui.answers = {vbYes, vbYes};
    auto e = reparador("TPV05");
    e->RepararBD();

    ASSERT_EQ(ui.asked.size(), 2u);
    // Each drop question shows the counts it asks to check, and "No" is its default button.
    EXPECT_EQ(ui.asked[0].prompt, QStringLiteral("Se va a eliminar la base de datos origen: VexaMODA\r\nVERIFICAR que se realizo "
                                                 "correctamente la copia de los datos en VexaMODA_Temp\r\nSi para continuar\r\n\r\n"
                                                 "Comprobado: 3 tablas y 3 filas, las mismas en VexaMODA y en VexaMODA_Temp."));
    EXPECT_EQ(ui.asked[0].buttons, vbYesNo + vbExclamation + vbDefaultButton2);
    EXPECT_EQ(ui.asked[1].prompt, QStringLiteral("Desea eliminar la base de datos: VexaMODA_Temp\r\n\r\n"
                                                 "Comprobado: 3 tablas y 3 filas, las mismas en VexaMODA_Temp y en VexaMODA."));
    EXPECT_EQ(ui.asked[1].buttons, vbYesNo + vbExclamation + vbDefaultButton2);
    EXPECT_EQ(e->DBOrigen(), QStringLiteral("VexaMODA_Temp"));
    EXPECT_EQ(e->DBDestino(), QStringLiteral("VexaMODA"));
    EXPECT_EQ(events.infos, (std::vector<std::string>{"Copiando datos desde VexaMODA_Temp a VexaMODA"}));
    EXPECT_TRUE(events.errors.empty()) << events.errors[0].first << ": " << events.errors[0].second;
    // Two copies of three tables each: a rescue leaves out no name.
    EXPECT_EQ(events.after.size(), 6u);

    EXPECT_EQ(query("TPV05", "VexaMODA", "SELECT Codigo, Descripcion FROM Articulos ORDER BY Codigo"),
              (std::vector<Row>{{"1", "Camisa"}, {"2", "Falda"}}));
    EXPECT_EQ(query("TPV05", "master", "SELECT COUNT(*) FROM master.sys.databases WHERE name = 'VexaMODA_Temp'"),
              (std::vector<Row>{{"0"}}));
    auto j = f.journal("TPV05");
    for (const char* s : {"ALTER DATABASE VexaMODA SET EMERGENCY", "DROP DATABASE VexaMODA", "CREATE DATABASE VexaMODA",
                          "DROP DATABASE VexaMODA_Temp"})
        EXPECT_NE(std::find(j.begin(), j.end(), s), j.end()) << s;

    // The stand-in writes its folder, then each argument.
    auto lines = lineasActualizador();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(std::filesystem::canonical(lines[0]), std::filesystem::canonical(carpetaActualizador));
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
              (std::vector<std::string>{f.sim->dataSource("TPV05"), "VexaMODA", "VexaMODA.snp", "vexa",
                                        testsupport::kVexaPassword}));
}

TEST_F(Reparar, OnSqlServer2000TheStatusBitIsSetAndTheCatalogClosedAgain)
{
    ui.answers = {vbYes, vbNo};
    auto e = reparador("TPV00");
    e->RepararBD();
    auto j = f.journal("TPV00");
    auto at = std::find(j.begin(), j.end(), "sp_configure 'allow updates', 1 reconfigure with override ");
    ASSERT_NE(at, j.end());
    ASSERT_LT(at + 2, j.end());
    EXPECT_EQ(*(at + 1), "UPDATE sysdatabases set status = status | -32768 WHERE name = 'VexaMODA'");
    EXPECT_EQ(*(at + 2), "sp_configure 'allow updates', 0 reconfigure with override");
    EXPECT_EQ(f.sim->server("TPV00").configOptions()["allow updates"].second, 0);
    // No updater installed: reported, and the repair went on to its last question.
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].first, "ActualizarBaseDatos");
    EXPECT_EQ(ui.asked.size(), 2u);
    // No at the last question: the scratch database stays.
    EXPECT_EQ(query("TPV00", "VexaMODA_Temp", "SELECT COUNT(*) FROM Articulos"), (std::vector<Row>{{"2"}}));
    EXPECT_EQ(query("TPV00", "VexaMODA", "SELECT COUNT(*) FROM Familias"), (std::vector<Row>{{"1"}}));
}

TEST_F(Reparar, NoAtTheFirstQuestionDropsNothingAndKeepsTheNames)
{
    ui.answers = {vbNo};
    auto e = reparador("TPV05");
    e->RepararBD();
    EXPECT_EQ(e->DBOrigen(), QStringLiteral("VexaMODA"));
    EXPECT_EQ(e->DBDestino(), QStringLiteral("VexaMODA_Temp"));
    for (const auto& s : f.journal("TPV05")) EXPECT_EQ(s.find("DROP DATABASE"), std::string::npos) << s;
    EXPECT_EQ(query("TPV05", "VexaMODA_Temp", "SELECT COUNT(*) FROM Articulos"), (std::vector<Row>{{"2"}}));
    EXPECT_EQ(query("TPV05", "VexaMODA", "SELECT COUNT(*) FROM Articulos"), (std::vector<Row>{{"2"}}));  // in emergency mode
}

TEST_F(Reparar, ADropRefusedWhileInUseIsRetriedThenCancelled)
{
    f.sim->server("TPV05").holdInUse("VexaMODA");
    ui.answers = {vbYes, vbRetry, vbCancel, vbCancel, vbNo};
    auto e = reparador("TPV05");
    e->RepararBD();
    ASSERT_EQ(ui.asked.size(), 5u);
    EXPECT_EQ(ui.asked[1].prompt, QStringLiteral("No se pudo eliminar la base de datos .VexaMODA\r\nCannot drop database "
                                                 "\"VexaMODA\" because it is currently in use."));
    EXPECT_EQ(ui.asked[1].buttons, 21);
    EXPECT_EQ(ui.asked[2].prompt, ui.asked[1].prompt);
    EXPECT_EQ(ui.asked[3].prompt.left(46), QStringLiteral("No se pudo crear la base de datos .VexaMODA\r\nD"));
    auto j = f.journal("TPV05");
    EXPECT_EQ(std::count(j.begin(), j.end(), "DROP DATABASE VexaMODA"), 2);
    // The names are exchanged and the copy back goes into the database still there.
    EXPECT_EQ(e->DBDestino(), QStringLiteral("VexaMODA"));
}

TEST_F(Reparar, ServersOwnNameRefusesEveryCopyAndNothingIsOfferedForDropping)
{
    QFile conf(QDir(programDir.path()).filePath(QStringLiteral("freetds.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write(("[TPV05]\n\thost = 127.0.0.1\n\tport = " + std::to_string(f.sim->port("TPV05")) + "\n").c_str());
    conf.close();
    qputenv("FREETDSCONF", conf.fileName().toLocal8Bit());
    auto e = engine("TPV05", "TPV05", QStringLiteral("VexaMODA"), QStringLiteral("VexaMODA_Temp"));
    e->setSrvOrigen(QStringLiteral("TPV05"));
    e->setSrvDestino(QStringLiteral("TPV05"));
    e->setCrearBDDestino(true);
    e->RepararBD();
    qunsetenv("FREETDSCONF");
    EXPECT_TRUE(ui.asked.empty());
    std::string todos;
    for (const auto& [tabla, descripcion] : events.errors) todos += tabla + ": " + descripcion + "\n";
    // Each table's copy fails; of the comparisons, the empty sysdiagramas agrees.
    ASSERT_EQ(events.errors.size(), 5u) << todos;
    EXPECT_EQ(events.errors[0].second, "El servidor rechazó la sentencia: Server 'TPV05' is not configured for DATA ACCESS.");
    // The scratch tables were created from the database's own catalog, but nothing could fill them.
    EXPECT_EQ(events.errors[3], (std::pair<std::string, std::string>{
                                    "Comprobar Articulos", "filas: 2 en VexaMODA, 0 en VexaMODA_Temp"}));
    EXPECT_EQ(events.errors[4], (std::pair<std::string, std::string>{
                                    "Comprobar Familias", "filas: 1 en VexaMODA, 0 en VexaMODA_Temp"}));
    EXPECT_EQ(e->EstadoFinal(), kDetenidaEnEmergencia);
    EXPECT_FALSE(e->CopiaDeVuelta());
    for (const auto& st : f.journal("TPV05")) EXPECT_EQ(st.find("DROP DATABASE"), std::string::npos) << st;
    EXPECT_EQ(query("TPV05", "VexaMODA", "SELECT COUNT(*) FROM Articulos"), (std::vector<Row>{{"2"}}));
}

namespace {

// Answers like the scripted one, and breaks the server's table listing at the
// first question, so that only the copy back fails.
class RomperCopiaDeVuelta : public ScriptedUserInterface {
public:
    explicit RomperCopiaDeVuelta(sqlsim::VirtualServer& s) : ScriptedUserInterface({vbYes}), server(s) {}
    int MsgBox(const QString& prompt, int buttons, const QString& title) override
    {
        if (asked.empty())
            server.failNext("Information_Schema\\.Tables", 4060, "Cannot open database \"VexaMODA_Temp\" requested by the login.");
        return ScriptedUserInterface::MsgBox(prompt, buttons, title);
    }
    sqlsim::VirtualServer& server;
};

} // namespace

TEST_F(Reparar, AFailedCopyBackKeepsTheScratchDatabaseWithoutOfferingToDropIt)
{
    RomperCopiaDeVuelta romper(f.sim->server("TPV05"));
    platform::ui::install(&romper);
    auto e = reparador("TPV05");
    e->RepararBD();
    ASSERT_EQ(romper.asked.size(), 1u);
    bool reported = false;
    for (const auto& err : events.errors)
        reported = reported || (err.first == "Copiando datos a VexaMODA" &&
                                err.second.find("Cannot open database") != std::string::npos);
    EXPECT_TRUE(reported);
    EXPECT_NE(std::find(events.errors.begin(), events.errors.end(),
                        std::pair<std::string, std::string>{"Comprobar Articulos",
                                                            "la tabla no está en VexaMODA (filas: 2 en VexaMODA_Temp)"}),
              events.errors.end());
    EXPECT_TRUE(e->CopiaDeVuelta());
    // The only copy stays.
    EXPECT_EQ(query("TPV05", "VexaMODA_Temp", "SELECT COUNT(*) FROM Articulos"), (std::vector<Row>{{"2"}}));
    auto j = f.journal("TPV05");
    EXPECT_EQ(std::count(j.begin(), j.end(), "DROP DATABASE VexaMODA_Temp"), 0);
}

TEST_F(Reparar, ATypedDatabaseNameCannotChangeWhatTheRepairRuns)
{
    const std::string hostil = "Mo]da'; DROP DATABASE VexaMODA --";
    f.sim->server("TPV05").runScript("CREATE DATABASE [Mo]]da'; DROP DATABASE VexaMODA --]\nGO\n"
                                     "USE [Mo]]da'; DROP DATABASE VexaMODA --]\nCREATE TABLE Caja (Id int)\n"
                                     "INSERT INTO Caja VALUES (5)", "sa");
    f.sim->server("TPV05").markSuspect(hostil);
    ui.answers = {vbYes, vbYes};
    auto e = engine("TPV05", "TPV05", QString::fromStdString(hostil), QString::fromStdString(hostil + "_Temp"));
    e->setCrearBDDestino(true);
    e->RepararBD();
    EXPECT_TRUE(events.errors.size() == 1 && events.errors[0].first == "ActualizarBaseDatos")
        << (events.errors.empty() ? "" : events.errors[0].first + ": " + events.errors[0].second);
    // The suspect database named like that came back; the one its name mentions was never touched.
    EXPECT_EQ(query("TPV05", "master", "SELECT Id FROM [Mo]]da'; DROP DATABASE VexaMODA --].dbo.Caja"), (std::vector<Row>{{"5"}}));
    auto j = f.journal("TPV05");
    for (const char* s : {"ALTER DATABASE [Mo]]da'; DROP DATABASE VexaMODA --] SET EMERGENCY",
                          "DROP DATABASE [Mo]]da'; DROP DATABASE VexaMODA --]",
                          "CREATE DATABASE [Mo]]da'; DROP DATABASE VexaMODA --]",
                          "DROP DATABASE [Mo]]da'; DROP DATABASE VexaMODA --_Temp]"})
        EXPECT_NE(std::find(j.begin(), j.end(), s), j.end()) << s;
    EXPECT_EQ(std::count(j.begin(), j.end(), "DROP DATABASE VexaMODA"), 0);
}
