// Preparing the target: the drop question, creating what is missing, the
// catalogs of each server generation, linking, and the engine's login.

#include "engine_fixture.h"

#include "platform/empresa/cdescifrador.h"

using namespace enginetest;
using testsupport::Row;
using testsupport::serverSetup;

namespace {

const std::string kOrigen = R"(
CREATE DATABASE VexaDis_TPV
GO
USE VexaDis_TPV
CREATE TABLE Articulos (Codigo int, Descripcion varchar(50))
INSERT INTO Articulos  VALUES (1, 'uno')
INSERT INTO Articulos  VALUES (2, 'dos')
)";

class Preparacion : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        f.add(serverSetup("TPV01", testsupport::kVersion2005, {kOrigen}));
        f.add(serverSetup("TPV02", testsupport::kVersion2008, {"CREATE DATABASE Vieja\nGO\nUSE Vieja\nCREATE TABLE Resto (x int)"}));
        f.add(serverSetup("TPV03", testsupport::kVersion2000, {}));
    }

    std::string importarError(clsDBVexaMODA& e)
    {
        try {
            e.Importar();
        } catch (const platform::Error& err) {
            lastNumber = err.number();
            return err.description().toStdString();
        }
        return "";
    }

    int32_t lastNumber = 0;
};

} // namespace

TEST_F(Preparacion, AnsweringYesDropsAndCreatesTheTargetDatabase)
{
    ui.answers = {platform::ui::vbYes};
    auto e = engine("TPV01", "TPV02", QStringLiteral("VexaDis_TPV"), QStringLiteral("Vieja"));
    e->setEliminarBDDestino(true);
    e->setCrearBDDestino(true);
    EXPECT_EQ(importarError(*e), "");
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].prompt, QStringLiteral("Se va a intentar eliminar la base de datos: ") + ds("TPV02") +
                                      QStringLiteral(".dbo.Vieja\r\n¿Desea Continuar?"));
    EXPECT_EQ(ui.asked[0].buttons, platform::ui::vbYesNo + platform::ui::vbExclamation + platform::ui::vbDefaultButton2);
    EXPECT_TRUE(ui.asked[0].title.isEmpty());
    auto master = f.journal("TPV02");
    EXPECT_NE(std::find(master.begin(), master.end(),
                        "IF (EXISTS(SELECT Name FROM master.sys.sysdatabases WHERE Name = N'Vieja')) DROP DATABASE Vieja"),
              master.end());
    EXPECT_NE(std::find(master.begin(), master.end(),
                        "IF (NOT EXISTS(SELECT Name FROM master.sys.sysdatabases WHERE Name = N'Vieja')) CREATE DATABASE Vieja"),
              master.end());
    // The old table went with the old database; the source's came in.
    EXPECT_EQ(query("TPV02", "Vieja", "SELECT TABLE_NAME FROM Information_Schema.Tables"), (std::vector<Row>{{"Articulos"}}));
}

TEST_F(Preparacion, AnsweringNoCancelsWithNothingSent)
{
    ui.answers = {platform::ui::vbNo};
    auto e = engine("TPV01", "TPV02", QStringLiteral("VexaDis_TPV"), QStringLiteral("Vieja"));
    e->setEliminarBDDestino(true);
    received("TPV02");
    EXPECT_EQ(importarError(*e), "[Importar] [CrearDBDestino] Operación cancelada por el usuario.");
    EXPECT_EQ(lastNumber, -2147221503);
    EXPECT_EQ(received("TPV02"), (std::vector<std::string>{"SELECT @@Version"}));
    EXPECT_TRUE(events.after.empty());
}

TEST_F(Preparacion, ADatabaseInUseIsNotDroppedAndNothingIsCreated)
{
    ui.answers = {platform::ui::vbYes};
    f.sim->server("TPV02").holdInUse("Vieja");
    auto e = engine("TPV01", "TPV02", QStringLiteral("VexaDis_TPV"), QStringLiteral("Vieja"));
    e->setEliminarBDDestino(true);
    EXPECT_EQ(importarError(*e), "[Importar] [CrearDBDestino] Cannot drop database \"Vieja\" because it is currently in use.");
    for (const auto& s : f.journal("TPV02")) EXPECT_EQ(s.find("CREATE DATABASE"), std::string::npos) << s;
}

TEST_F(Preparacion, CreateOnlyMakesAMissingDatabaseAndLeavesAnExistingOne)
{
    auto e = engine("TPV01", "TPV02", QStringLiteral("VexaDis_TPV"), QStringLiteral("Nueva"));
    e->setCrearBDDestino(true);
    EXPECT_EQ(importarError(*e), "");
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_EQ(query("TPV02", "Nueva", "SELECT COUNT(*) FROM Articulos"), (std::vector<Row>{{"2"}}));
    auto again = engine("TPV01", "TPV02", QStringLiteral("VexaDis_TPV"), QStringLiteral("Vieja"));
    again->setCrearBDDestino(true);
    EXPECT_EQ(importarError(*again), "");
    EXPECT_EQ(query("TPV02", "Vieja", "SELECT COUNT(*) FROM Resto"), (std::vector<Row>{{"0"}}));
}

TEST_F(Preparacion, ASqlServer2000TargetIsAskedThroughItsOwnCatalogs)
{
    auto e = engine("TPV01", "TPV03", QStringLiteral("VexaDis_TPV"), QStringLiteral("Nueva"));
    e->setCrearBDDestino(true);
    EXPECT_EQ(importarError(*e), "");
    auto j = f.journal("TPV03");
    std::string src = f.sim->dataSource("TPV01");
    EXPECT_NE(std::find(j.begin(), j.end(),
                        "IF (NOT EXISTS(SELECT Name FROM master.dbo.sysdatabases WHERE Name = N'Nueva')) CREATE DATABASE Nueva"),
              j.end());
    EXPECT_NE(std::find(j.begin(), j.end(), "SELECT * FROM master.dbo.sysservers where srvname ='" + src + "'"), j.end());
    EXPECT_EQ(query("TPV03", "Nueva", "SELECT COUNT(*) FROM Articulos"), (std::vector<Row>{{"2"}}));
}

TEST_F(Preparacion, TheServersOwnNameIsFoundAndNotLinked)
{
    // The target server under its own name, as FreeTDS knows it.
    QFile conf(QDir(programDir.path()).filePath(QStringLiteral("freetds.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write(("[TPV02]\n\thost = 127.0.0.1\n\tport = " + std::to_string(f.sim->port("TPV02")) + "\n").c_str());
    conf.close();
    const QByteArray saved = qgetenv("FREETDSCONF");
    qputenv("FREETDSCONF", conf.fileName().toLocal8Bit());

    auto e = engine("TPV01", "TPV02", QStringLiteral("Vieja"), QStringLiteral("Vieja"));
    e->setSrvOrigen(QStringLiteral("TPV02"));
    e->Importar();
    if (saved.isEmpty()) qunsetenv("FREETDSCONF");
    else qputenv("FREETDSCONF", saved);

    auto j = f.journal("TPV02");
    EXPECT_NE(std::find(j.begin(), j.end(), "SELECT * FROM master.sys.sysservers where srvname ='TPV02'"), j.end());
    for (const auto& s : j) EXPECT_EQ(s.find("sp_addlinkedserver"), std::string::npos) << s;
    // SQL Server does not read itself through its own name.
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].second, "El servidor rechazó la sentencia: Server 'TPV02' is not configured for DATA ACCESS. La tabla conserva sus filas.");
}

TEST_F(Preparacion, CredentialsComeFromTheSettingsWithTheFallbackOnlyWhenTheyCannotBeRead)
{
    using platform::empresa::settings::setValue;
    const QString clave = platform::empresa::settings::claveDescifrado();
    // No settings: the engine's own login.
    auto e = engine("TPV01", "TPV02", QStringLiteral("VexaDis_TPV"), QStringLiteral("Vieja"));
    e->Importar();
    auto logins = f.sim->server("TPV02").journal().entries();
    ASSERT_FALSE(logins.empty());
    EXPECT_EQ(logins[0].kind, sqlsim::JournalEntry::Kind::Login);
    EXPECT_EQ(logins[0].login, "vexa");

    // Settings that name sa: sa it is.
    setValue(QStringLiteral("vexagest/BaseDatos"), QStringLiteral("VexaDis"));
    setValue(QStringLiteral("vexagest/CadenaConexion"), platform::empresa::Cifrar(QStringLiteral("x"), clave));
    setValue(QStringLiteral("vexagest/TimeoutConexion"), 15);
    setValue(QStringLiteral("vexagest/TimeoutComando"), 30);
    setValue(QStringLiteral("vexagest/Usuario"), platform::empresa::Cifrar(QStringLiteral("sa"), clave));
    setValue(QStringLiteral("vexagest/Clave"), platform::empresa::Cifrar(QString::fromUtf8(testsupport::kSaPassword), clave));
    f.sim->server("TPV02").journal().clear();
    auto withSettings = engine("TPV01", "TPV02", QStringLiteral("VexaDis_TPV"), QStringLiteral("Vieja"));
    withSettings->Importar();
    EXPECT_EQ(f.sim->server("TPV02").journal().entries()[0].login, "sa");

    // Settings read with an empty user: the empty user is used, and refused.
    setValue(QStringLiteral("vexagest/Usuario"), platform::empresa::Cifrar(QString(), clave));
    auto empty = engine("TPV01", "TPV02", QStringLiteral("VexaDis_TPV"), QStringLiteral("Vieja"));
    std::string err = importarError(*empty);
    EXPECT_EQ(err.rfind("[Importar] [GetConnection] ", 0), 0u) << err;
}

TEST_F(Preparacion, HostileNamesStayNames)
{
    const std::string hostil = "Ar'ti]cu;lo --x";
    f.sim->server("TPV01").runScript("USE VexaDis_TPV\nCREATE TABLE [Ar'ti]]cu;lo --x] ([Co]]d] int, [it's] varchar(5))\n"
                                     "INSERT INTO [Ar'ti]]cu;lo --x] VALUES (1, 'a')\n"
                                     "INSERT INTO [Ar'ti]]cu;lo --x] VALUES (2, 'b')", "sa");
    const QString baseHostil = QStringLiteral("Nue]va; DROP DATABASE Vieja --");
    auto e = engine("TPV01", "TPV02", QStringLiteral("VexaDis_TPV"), baseHostil);
    e->setCrearBDDestino(true);
    EXPECT_EQ(importarError(*e), "");
    ASSERT_EQ(events.after.size(), 2u);
    EXPECT_EQ(events.after[1], (std::pair<std::string, int>{hostil, 2}));
    EXPECT_TRUE(events.errors.empty()) << events.errors[0].second;
    EXPECT_EQ(query("TPV02", "Vieja", "SELECT COUNT(*) FROM Resto"), (std::vector<Row>{{"0"}}));  // still there
    EXPECT_EQ(query("TPV02", "master",
                    "SELECT [Co]]d], [it's] FROM [Nue]]va; DROP DATABASE Vieja --].dbo.[Ar'ti]]cu;lo --x] ORDER BY 1"),
              (std::vector<Row>{{"1", "a"}, {"2", "b"}}));
    auto j = f.journal("TPV02");
    EXPECT_NE(std::find(j.begin(), j.end(),
                        "IF (NOT EXISTS(SELECT Name FROM master.sys.sysdatabases WHERE Name = N'Nue]va; DROP DATABASE "
                        "Vieja --')) CREATE DATABASE [Nue]]va; DROP DATABASE Vieja --]"),
              j.end());
}

namespace {

// A drop the caller has already decided on (a scratch database of the tool's own) is not asked;
// a database in use still refuses it, and the caller can tell that refusal by the server's number.
struct CasoSinPreguntar {
    const char* nombre;
    const char* servidor;
    const char* catalogo;
    const char* enUso;  // the release's own 3702 text
};

class PreparacionSinPreguntar : public Preparacion, public ::testing::WithParamInterface<CasoSinPreguntar> {};

TEST_P(PreparacionSinPreguntar, TheDropIsNotAskedAndAnInUseRefusalKeepsTheServersNumber)
{
    const CasoSinPreguntar& c = GetParam();
    f.sim->server(c.servidor).runScript("IF DB_ID('Vieja') IS NULL CREATE DATABASE Vieja", "sa");
    f.sim->server(c.servidor).runScript("IF OBJECT_ID('Resto') IS NULL CREATE TABLE Resto (x int)", "sa", "Vieja");
    f.sim->server(c.servidor).journal().clear();
    auto e = engine("TPV01", c.servidor, QStringLiteral("VexaDis_TPV"), QStringLiteral("Vieja"));
    e->setEliminarBDDestino(true);
    e->setConfirmarEliminarBDDestino(false);
    e->setCrearBDDestino(true);
    EXPECT_EQ(importarError(*e), "");
    EXPECT_TRUE(ui.asked.empty());
    const std::string drop = std::string("IF (EXISTS(SELECT Name FROM ") + c.catalogo + " WHERE Name = N'Vieja')) DROP DATABASE Vieja";
    const std::string create = std::string("IF (NOT EXISTS(SELECT Name FROM ") + c.catalogo + " WHERE Name = N'Vieja')) CREATE DATABASE Vieja";
    const auto j = f.journal(c.servidor);
    const auto d = std::find(j.begin(), j.end(), drop);
    ASSERT_NE(d, j.end());
    EXPECT_NE(std::find(d, j.end(), create), j.end());
    EXPECT_EQ(query(c.servidor, "Vieja", "SELECT TABLE_NAME FROM Information_Schema.Tables"), (std::vector<Row>{{"Articulos"}}));

    f.sim->server(c.servidor).holdInUse("Vieja");
    auto enUso = engine("TPV01", c.servidor, QStringLiteral("VexaDis_TPV"), QStringLiteral("Vieja"));
    enUso->setEliminarBDDestino(true);
    enUso->setConfirmarEliminarBDDestino(false);
    try {
        enUso->Importar();
        ADD_FAILURE() << "a database in use was dropped";
    } catch (const platform::Error& err) {
        EXPECT_EQ(err.nativeError(), 3702);
        EXPECT_EQ(err.description().toStdString(), std::string("[Importar] [CrearDBDestino] ") + c.enUso);
    }
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_EQ(query(c.servidor, "Vieja", "SELECT COUNT(*) FROM Articulos"), (std::vector<Row>{{"2"}}));
}

INSTANTIATE_TEST_SUITE_P(
    Versiones, PreparacionSinPreguntar,
    ::testing::Values(CasoSinPreguntar{"SqlServer2000", "TPV03", "master.dbo.sysdatabases",
                                       "Cannot drop the database 'Vieja' because it is currently in use."},
                      CasoSinPreguntar{"SqlServer2008", "TPV02", "master.sys.sysdatabases",
                                       "Cannot drop database \"Vieja\" because it is currently in use."}),
    [](const ::testing::TestParamInfo<CasoSinPreguntar>& i) { return std::string(i.param.nombre); });

} // namespace
