#include "escuchas.h"

#include "platform/empresa/settings.h"
#include "platform/red/origen_datos.h"
#include "platform/red/sock_sqlserver.h"
#include "platform/red/sockets.h"
#include "support/sim_fixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::Variant;
using platform::red::analizarOrigenDatos;
using platform::red::OrigenDatos;

namespace {

TEST(OrigenDatos, readsTheFormsOfADataSource)
{
    struct Caso { QString texto; QString host; uint16_t puerto; QString instancia; };
    const Caso casos[] = {
        {QStringLiteral("CAJA01"), QStringLiteral("CAJA01"), 1433, QString()},
        {QStringLiteral(" caja01 "), QStringLiteral("caja01"), 1433, QString()},
        {QStringLiteral("10.0.0.5,2433"), QStringLiteral("10.0.0.5"), 2433, QString()},
        {QStringLiteral("CAJA01\\SQLEXPRESS"), QStringLiteral("CAJA01"), 0, QStringLiteral("SQLEXPRESS")},
        {QStringLiteral("CAJA01\\SQLEXPRESS,1500"), QStringLiteral("CAJA01"), 1500, QStringLiteral("SQLEXPRESS")},
        {QStringLiteral("(local)"), QStringLiteral("127.0.0.1"), 1433, QString()},
        {QStringLiteral("(LOCAL)\\TPV"), QStringLiteral("127.0.0.1"), 0, QStringLiteral("TPV")},
        {QStringLiteral(".,1444"), QStringLiteral("127.0.0.1"), 1444, QString()},
    };
    for (const Caso& c : casos) {
        const std::optional<OrigenDatos> d = analizarOrigenDatos(c.texto);
        ASSERT_TRUE(d) << c.texto.toStdString();
        EXPECT_EQ(d->host, c.host) << c.texto.toStdString();
        EXPECT_EQ(d->puerto, c.puerto) << c.texto.toStdString();
        EXPECT_EQ(d->instancia, c.instancia) << c.texto.toStdString();
    }
}

TEST(OrigenDatos, namesNoServerWithoutAHostOrWithABadPort)
{
    for (const char* texto : {"", "   ", ",1433", "\\SQL", "CAJA,", "CAJA,0", "CAJA,65536", "CAJA,14x", "CAJA,-1"})
        EXPECT_FALSE(analizarOrigenDatos(QString::fromUtf8(texto))) << texto;
}

TEST(RespuestaBrowser, findsTheTcpPortAmongThePairs)
{
    const auto respuesta = [](const QByteArray& datos) {
        return QByteArray(1, 0x05) + char(datos.size() & 0xFF) + char(datos.size() >> 8) + datos;
    };
    using platform::red::puertoTcpDeRespuesta;
    EXPECT_EQ(puertoTcpDeRespuesta(respuesta("ServerName;CAJA;InstanceName;TPV;IsClustered;No;Version;10.50;tcp;49172;;")),
              std::optional<uint16_t>(49172));
    EXPECT_EQ(puertoTcpDeRespuesta(respuesta("ServerName;tcp;InstanceName;TPV;np;\\\\CAJA\\pipe\\sql\\query;tcp;1500;;")),
              std::optional<uint16_t>(1500));
    EXPECT_FALSE(puertoTcpDeRespuesta(respuesta("ServerName;CAJA;InstanceName;TPV;np;\\\\CAJA\\pipe;;")));
    EXPECT_FALSE(puertoTcpDeRespuesta(respuesta("ServerName;CAJA;tcp;;")));
    EXPECT_FALSE(puertoTcpDeRespuesta(respuesta("tcp;1433;;").left(8)));  // shorter than it says
    EXPECT_FALSE(puertoTcpDeRespuesta(QByteArray("\x04tcp;1433;;")));
}

TEST(RespuestaBrowser, asksForOneInstanceByName)
{
    EXPECT_EQ(platform::red::peticionInstancia(QStringLiteral("SQLEXPRESS")), QByteArray("\x04SQLEXPRESS", 11) + '\0');
    EXPECT_TRUE(platform::red::peticionInstancia(QString()).isEmpty());
    EXPECT_TRUE(platform::red::peticionInstancia(QString(32, QLatin1Char('x'))).isEmpty());  // past the protocol's limit
}

// Our component against listeners on the loopback, with a short limit per call.
class SockSqlServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ajustes.isValid());
        platform::empresa::settings::useFolder(ajustes.path());
        platform::empresa::settings::setValue(QStringLiteral("Red/LimitePing"), 300);
    }
    void TearDown() override { platform::empresa::settings::useFolder(std::nullopt); }

    bool ping(const QString& host)
    {
        Variant h(host);
        return sock.PingIp(h, h).toBoolean();
    }

    QTemporaryDir ajustes;
    platform::red::clsSockSqlServer sock;
};

TEST_F(SockSqlServer, aRunningServerAnswersAndAStoppedOneDoesNot)
{
    testsupport::SimFixture f;
    f.add(testsupport::serverSetup("CAJA", testsupport::kVersion2008));
    const QString origen = QString::fromStdString(f.sim->dataSource("CAJA"));

    EXPECT_TRUE(ping(origen));
    f.sim->stop("CAJA");
    EXPECT_FALSE(ping(origen));
}

TEST_F(SockSqlServer, sendsNothingAndClosesAtOnce)
{
    utiltest::EscuchaTcp escucha;
    ASSERT_TRUE(escucha.abierta());
    EXPECT_TRUE(ping(QStringLiteral("127.0.0.1,%1").arg(escucha.puerto())));
    escucha.terminar();
    EXPECT_TRUE(escucha.aceptada);
    EXPECT_TRUE(escucha.cerradaPorCliente);
    EXPECT_TRUE(escucha.recibido.isEmpty()) << escucha.recibido.size() << " bytes";
}

TEST_F(SockSqlServer, aBareHostIsTriedOnTheDefaultPort)
{
    utiltest::EscuchaTcp escucha(1433);
    if (!escucha.abierta()) GTEST_SKIP() << "port 1433 is taken on this machine";
    EXPECT_TRUE(ping(QStringLiteral("(local)")));
}

// One test for both answers: the Browser's port can be bound by one test at a time.
TEST_F(SockSqlServer, aNamedInstanceGetsItsPortFromTheBrowser)
{
    utiltest::EscuchaTcp escucha;
    ASSERT_TRUE(escucha.abierta());
    utiltest::BrowserFalso browser({{"TPV", escucha.puerto()}});
    if (!browser.abierto()) GTEST_SKIP() << "UDP port 1434 is taken on this machine";

    EXPECT_TRUE(ping(QStringLiteral("127.0.0.1\\TPV")));
    EXPECT_EQ(browser.ultimaPeticion(), QByteArray("\x04TPV", 4) + '\0');
    escucha.terminar();
    EXPECT_TRUE(escucha.recibido.isEmpty());

    // About an instance it does not know the Browser stays silent: the call ends when its limit runs out.
    EXPECT_FALSE(ping(QStringLiteral("127.0.0.1\\OTRA")));
    EXPECT_EQ(browser.ultimaPeticion(), QByteArray("\x04OTRA", 5) + '\0');
}

TEST_F(SockSqlServer, aHostThatIsNoDataSourceDoesNotAnswer)
{
    EXPECT_FALSE(ping(QString()));
    EXPECT_FALSE(ping(QStringLiteral("CAJA,99999")));
}

} // namespace
