// Encrypted sessions through the real driver: what the server is asked for,
// the certificate checks, and what the journal says of each login.

#include "db_fixture.h"

#include "platform/db/cifrado.h"
#include "platform/empresa/claves.h"
#include "platform/empresa/settings.h"
#include "platform/error.h"
#include "tds/tls.h"

#include <QTemporaryDir>

using namespace dbtest;
namespace settings = platform::empresa::settings;

namespace {

class SesionCifrada : public DbTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settings::useFolder(dir.path());
        sqlsim::tds::writeSelfSignedCertificate("TPV07", path("caja.pem"), path("caja.key"));
        sqlsim::tds::writeSelfSignedCertificate("TPV07", path("otra.pem"), path("otra.key"));
    }
    void TearDown() override { settings::useFolder(std::nullopt); }

    std::string path(const char* name) const { return dir.filePath(QString::fromUtf8(name)).toStdString(); }

    // A till with the certificate (and forcing encryption when told), or without one.
    void till(const std::string& name, const char* version, bool certificate, bool force = false)
    {
        sqlsim::ServerSetup s = testsupport::serverSetup(name, version, {"CREATE DATABASE Tienda"});
        if (certificate) {
            s.config.certificateFile = path("caja.pem");
            s.config.keyFile = path("caja.key");
            s.config.forceEncryption = force;
        }
        f.add(s);
    }

    static void ajustar(const char* que, const QString& valor)
    {
        settings::setValue(platform::empresa::claves::cifrado(false, que), valor);
    }

    const sqlsim::JournalEntry& lastLogin(const std::string& server)
    {
        logins = f.sim->server(server).journal().entries();
        std::erase_if(logins, [](const sqlsim::JournalEntry& e) { return e.kind != sqlsim::JournalEntry::Kind::Login; });
        static const sqlsim::JournalEntry none;
        return logins.empty() ? none : logins.back();
    }

    size_t loginCount(const std::string& server)
    {
        lastLogin(server);
        return logins.size();
    }

    QTemporaryDir dir;
    std::vector<sqlsim::JournalEntry> logins;
};

TEST_F(SesionCifrada, AWholeSessionEncryptedOnEachReleaseWithTheTillsCertificatePinned)
{
    ajustar("Certificados", QString::fromStdString(path("caja.pem")));
    for (const char* version : {testsupport::kVersion2000, testsupport::kVersion2005, testsupport::kVersion2008,
                                testsupport::kVersion2019}) {
        SCOPED_TRACE(version);
        const std::string name = std::string("TPV") + version[22] + version[23] + version[24] + version[25];
        till(name, version, true);
        auto c = open(name, QStringLiteral("Tienda"));
        EXPECT_TRUE(c->Cifrado().sesionCifrada);
        EXPECT_TRUE(c->Cifrado().certificadoComprobado);
        c->Execute(QStringLiteral("SELECT 1"));
        EXPECT_TRUE(lastLogin(name).ok);
        EXPECT_TRUE(lastLogin(name).loginEncrypted);
        EXPECT_TRUE(lastLogin(name).sessionEncrypted);
        EXPECT_EQ(f.journal(name).back(), "SELECT 1");
    }
}

TEST_F(SesionCifrada, ACertificateThatDoesNotMatchThePinnedOneIsRefusedWithoutFallingBack)
{
    ajustar("Certificados", QString::fromStdString(path("otra.pem")));
    till("TPV07", testsupport::kVersion2019, true);
    for (const char* modo : {"si-es-posible", "requerido"}) {
        SCOPED_TRACE(modo);
        ajustar("Cifrado", QString::fromUtf8(modo));
        const platform::Error e = raised([&] { open("TPV07", QStringLiteral("Tienda")); });
        EXPECT_EQ(e.number(), platform::errors::kProvider);
        EXPECT_TRUE(e.description().contains(QStringLiteral("certificado no es de confianza"))) << e.description().toStdString();
        EXPECT_EQ(loginCount("TPV07"), 0u) << "the login reached a server whose certificate failed";
    }
}

TEST_F(SesionCifrada, RequiredEncryptionToAServerThatOffersNoneIsRefusedBeforeTheLogin)
{
    ajustar("Cifrado", QStringLiteral("requerido"));
    till("TPV07", testsupport::kVersion2019, false);
    const platform::Error e = raised([&] { open("TPV07", QStringLiteral("Tienda")); });
    EXPECT_EQ(e.description(), QStringLiteral("No se puede conectar con SQL Server '%1': la conexión debe ir cifrada, y el "
                                              "servidor no ofrece cifrado o su certificado no es de confianza.")
                                   .arg(dataSource("TPV07")));
    EXPECT_EQ(loginCount("TPV07"), 0u);
}

TEST_F(SesionCifrada, WhenPossibleAServerWithoutEncryptionIsReachedAndSaidUnencrypted)
{
    till("TPV07", testsupport::kVersion2019, false);
    auto c = open("TPV07", QStringLiteral("Tienda"));
    EXPECT_FALSE(c->Cifrado().sesionCifrada);
    EXPECT_FALSE(lastLogin("TPV07").loginEncrypted);
    EXPECT_EQ(loginCount("TPV07"), 1u);
    EXPECT_EQ(platform::db::textoCifrado(QStringLiteral("TPV07"), c->Cifrado()), QStringLiteral("Sesión con TPV07: sin cifrar"));
}

TEST_F(SesionCifrada, AnUncheckedCertificateOnlyWhenTheSettingSaysSo)
{
    till("TPV07", testsupport::kVersion2019, true);
    // The system's authorities do not know a till's own certificate.
    EXPECT_THROW(open("TPV07", QStringLiteral("Tienda")), platform::Error);
    ajustar("ConfiarCertificado", QStringLiteral("True"));
    auto c = open("TPV07", QStringLiteral("Tienda"));
    EXPECT_TRUE(c->Cifrado().sesionCifrada);
    EXPECT_FALSE(c->Cifrado().certificadoComprobado);
    EXPECT_TRUE(lastLogin("TPV07").sessionEncrypted);
    EXPECT_EQ(platform::db::textoCifrado(QStringLiteral("TPV07"), c->Cifrado()),
              QStringLiteral("Sesión con TPV07: cifrada (certificado no comprobado)"));
}

TEST_F(SesionCifrada, OffSendsNoEncryptionAndAServerThatForcesItTakesNoLogin)
{
    ajustar("Cifrado", QStringLiteral("no"));
    till("TPV07", testsupport::kVersion2019, true, true);
    EXPECT_THROW(open("TPV07", QStringLiteral("Tienda")), platform::Error);
    EXPECT_EQ(loginCount("TPV07"), 0u);
    // A server that forces it, with the setting on: the session is encrypted.
    ajustar("Cifrado", QStringLiteral("si-es-posible"));
    ajustar("Certificados", QString::fromStdString(path("caja.pem")));
    EXPECT_TRUE(open("TPV07", QStringLiteral("Tienda"))->Cifrado().sesionCifrada);
}

TEST_F(SesionCifrada, TheCentralConnectionReadsItsOwnSettings)
{
    till("CENTRAL", testsupport::kVersion2019, false);
    settings::setValue(platform::empresa::claves::cifrado(true, "Cifrado"), QStringLiteral("requerido"));
    auto c = std::make_unique<Connection>();
    c->EsCentral = true;
    c->ConnectionString = QStringLiteral("Provider=sqloledb;Data Source=%1;Initial Catalog=Tienda;User ID=sa;Password=%2;")
                              .arg(dataSource("CENTRAL"), QString::fromUtf8(kSaPassword));
    EXPECT_THROW(c->Open(), platform::Error);
    // The tills' connections keep theirs.
    EXPECT_NO_THROW(open("CENTRAL", QStringLiteral("Tienda")));
}

} // namespace

namespace {

// Logins in any language: the login, its password and the database outside
// ASCII, one beyond the Basic Multilingual Plane, as the server receives them.
TEST_F(DbTest, ALoginPasswordAndDatabaseOutsideAsciiArriveAsTyped)
{
    sqlsim::ServerSetup s = testsupport::serverSetup("TPV07", testsupport::kVersion2019,
                                                     {"CREATE DATABASE [Tiendañ€]"});
    s.config.logins.push_back({"josé", "contraseña€𝄞", "master"});
    f.add(s);
    auto c = std::make_unique<Connection>();
    c->ConnectionTimeout = 5;
    c->setProperty(QStringLiteral("Data Source"), dataSource("TPV07"));
    c->setProperty(QStringLiteral("Initial Catalog"), QStringLiteral("Tiendañ€"));
    c->setProperty(QStringLiteral("User ID"), QStringLiteral("josé"));
    c->setProperty(QStringLiteral("Password"), QStringLiteral("contraseña€𝄞"));
    ASSERT_NO_THROW(c->Open());
    auto rs = c->Execute(QStringLiteral("SELECT SUSER_SNAME(), DB_NAME()"));
    EXPECT_EQ(rs->Fields(0).Value.toString(), QStringLiteral("josé"));
    EXPECT_EQ(rs->Fields(1).Value.toString(), QStringLiteral("Tiendañ€"));
    const auto entries = f.sim->server("TPV07").journal().entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().text, "LOGIN josé DATABASE Tiendañ€");

    // A server named outside ASCII, as a section of FreeTDS's file.
    QTemporaryDir dir;
    const QString conf = dir.filePath(QStringLiteral("freetds.conf"));
    QFile archivo(conf);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write(QStringLiteral("[CAJAÑ€]\n\thost = 127.0.0.1\n\tport = %1\n").arg(f.sim->port("TPV07")).toUtf8());
    archivo.close();
    ScopedEnv env("FREETDSCONF", conf.toStdString());
    c->Close();
    c->setProperty(QStringLiteral("Data Source"), QStringLiteral("CAJAÑ€"));
    ASSERT_NO_THROW(c->Open());
    EXPECT_EQ(c->Execute(QStringLiteral("SELECT DB_NAME()"))->Fields(0).Value.toString(), QStringLiteral("Tiendañ€"));
}

} // namespace
