#include "startup/modprincipal.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/empresa/cconfiguracion.h"
#include "platform/empresa/cdescifrador.h"
#include "platform/empresa/settings.h"
#include "platform/error.h"
#include "platform/ui/ui.h"

#include "support/sim_fixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

namespace settings = platform::empresa::settings;
using platform::db::Connection;

// A central server, the settings that point at it in a folder of the test's
// own, and scripted message boxes.
struct MainTest : testing::Test {
    testsupport::SimFixture f;
    QTemporaryDir carpetaAjustes;
    platform::ui::ScriptedUserInterface ui;
    std::vector<std::shared_ptr<Connection>> menus;  // each call of the menu function

    void SetUp() override
    {
        ASSERT_TRUE(carpetaAjustes.isValid());
        f.add(testsupport::serverSetup("CENTRAL", testsupport::kVersion2019, {"CREATE DATABASE VexaDis"}));
        settings::useFolder(carpetaAjustes.path());
        platform::ui::install(&ui);
        modPrincipal::cnnServidor.reset();
        modPrincipal::strDBCentral.clear();
    }
    void TearDown() override
    {
        platform::ui::install(nullptr);
        settings::useFolder(std::nullopt);
        modPrincipal::cnnServidor.reset();
        modPrincipal::strDBCentral.clear();
    }

    QString cadena(const QString& password = testsupport::kSaPassword) const
    {
        return QStringLiteral("Provider=sqloledb;Data Source=%1;Initial Catalog=VexaDis;User ID=sa;Password=%2;")
            .arg(QString::fromStdString(f.sim->dataSource("CENTRAL")), password);
    }

    void guardarAjustes(const QString& cadenaConexion, int timeoutConexion = 15, int timeoutComando = 30)
    {
        settings::setValue("vexagest/BaseDatos", "VexaDis");
        settings::setValue("vexagest/CadenaConexion",
                           platform::empresa::Cifrar(cadenaConexion, settings::claveDescifrado()));
        settings::setValue("vexagest/TimeoutConexion", timeoutConexion);
        settings::setValue("vexagest/TimeoutComando", timeoutComando);
    }

    bool ejecutarMain()
    {
        return modPrincipal::Main([this](std::shared_ptr<Connection> cnn) { menus.push_back(std::move(cnn)); });
    }

    // What the box adds to a failed connection's description: the server and the driver.
    QString servidorYControlador() const
    {
        return QStringLiteral("\n\nServidor: %1\nControlador ODBC: FreeTDS")
            .arg(QString::fromStdString(f.sim->dataSource("CENTRAL")));
    }

    // The description the failing step raises on its own, which the box must show.
    static QString descripcionDe(const std::function<void()>& paso)
    {
        try {
            paso();
        } catch (const platform::Error& e) {
            return e.description();
        }
        ADD_FAILURE() << "the step did not fail on its own";
        return {};
    }

    void esperarUnaCajaCritica(const QString& descripcion)
    {
        ASSERT_FALSE(descripcion.isEmpty());
        ASSERT_EQ(ui.asked.size(), 1u);
        EXPECT_EQ(ui.asked[0].prompt, descripcion);
        EXPECT_EQ(ui.asked[0].buttons, platform::ui::vbCritical + platform::ui::vbOKOnly);
        EXPECT_EQ(ui.asked[0].title, QString());  // the program's title
        EXPECT_FALSE(ui.asked[0].prompt.contains(testsupport::kSaPassword));
        EXPECT_FALSE(ui.asked[0].prompt.contains("Password=", Qt::CaseInsensitive));
        EXPECT_TRUE(menus.empty());
    }
};

struct Timeouts {
    int conexion, comando;
};

class MainGoodServerTest : public MainTest, public testing::WithParamInterface<Timeouts> {};

TEST_P(MainGoodServerTest, opensTheCentralConnectionAndHandsTheSameObjectToTheMenu)
{
    guardarAjustes(cadena(), GetParam().conexion, GetParam().comando);

    ASSERT_TRUE(ejecutarMain());

    EXPECT_TRUE(ui.asked.empty());
    ASSERT_EQ(menus.size(), 1u);
    ASSERT_NE(modPrincipal::cnnServidor, nullptr);
    EXPECT_EQ(menus[0], modPrincipal::cnnServidor);
    EXPECT_EQ(modPrincipal::cnnServidor->State(), platform::db::adStateOpen);
    EXPECT_EQ(modPrincipal::cnnServidor->ConnectionTimeout, GetParam().conexion);
    EXPECT_EQ(modPrincipal::cnnServidor->CommandTimeout, GetParam().comando);
    EXPECT_EQ(modPrincipal::strDBCentral, "VexaDis");
    EXPECT_FALSE(modPrincipal::bEsVexaMODA);

    // The deciphered string alone chose the server, the database and the login.
    auto rs = modPrincipal::cnnServidor->Execute("SELECT DB_NAME(), SUSER_SNAME()");
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields(0).Value.toString(), "VexaDis");
    EXPECT_EQ(rs->Fields(1).Value.toString(), "sa");
}

// ADO reads 0 as no limit; it must reach the connection unchanged.
INSTANTIATE_TEST_SUITE_P(, MainGoodServerTest, testing::Values(Timeouts{15, 30}, Timeouts{0, 0}, Timeouts{5, 0}),
                         [](const auto& info) {
                             return "connect" + std::to_string(info.param.conexion) + "command" +
                                    std::to_string(info.param.comando);
                         });

TEST_F(MainTest, unreachableServerShowsTheProvidersMessageOnceAndNoMenu)
{
    const QString cadenaConexion = cadena();
    f.sim->stop("CENTRAL");
    guardarAjustes(cadenaConexion, 5, 30);

    EXPECT_FALSE(ejecutarMain());

    esperarUnaCajaCritica(descripcionDe([&] {
        Connection c;
        c.ConnectionTimeout = 5;
        c.Open(cadenaConexion);
    }) + servidorYControlador());
}

TEST_F(MainTest, refusedLoginShowsTheProvidersMessageWithoutThePassword)
{
    const QString cadenaConexion = cadena("Not.The.Pw9");
    guardarAjustes(cadenaConexion);

    EXPECT_FALSE(ejecutarMain());

    esperarUnaCajaCritica(descripcionDe([&] { Connection().Open(cadenaConexion); }) + servidorYControlador());
    EXPECT_FALSE(ui.asked[0].prompt.contains("Not.The.Pw9"));
}

TEST_F(MainTest, missingSettingsShowTheirErrorOnce)
{
    EXPECT_FALSE(ejecutarMain());

    esperarUnaCajaCritica(descripcionDe([] {
        platform::empresa::cConfiguracion c;
        c.Inicializar("VexaGEST");
        c.LeerConfiguracion();
    }));
    EXPECT_TRUE(f.journal("CENTRAL").empty());
}

TEST_F(MainTest, undecipherableConnectionStringShowsTheDecodersErrorOnce)
{
    guardarAjustes(cadena());
    const QString alterada = settings::value("vexagest/CadenaConexion").toString().chopped(2) + "AA";
    settings::setValue("vexagest/CadenaConexion", alterada);

    EXPECT_FALSE(ejecutarMain());

    esperarUnaCajaCritica(descripcionDe(
        [&] { platform::empresa::cDescifrador().Descifrar(alterada, settings::claveDescifrado()); }));
}

TEST_F(MainTest, aMenuThatFailsToOpenEndsTheStartTheSameWay)
{
    guardarAjustes(cadena());

    EXPECT_FALSE(modPrincipal::Main([](std::shared_ptr<Connection>) {
        throw platform::Error(5, "El menú no se pudo crear");
    }));

    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].prompt, "El menú no se pudo crear");
    EXPECT_EQ(ui.asked[0].buttons, platform::ui::vbCritical);
}

} // namespace
