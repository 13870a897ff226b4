// The Windows driver chosen for SQL Server, what it is told about encryption,
// and each driver's own reports of a failed connection or statement read into
// the layer's errors.

#include "platform/db/cifrado.h"
#include "platform/db/driver.h"
#include "platform/db/odbc_diagnostics.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform::db;
namespace errors = platform::errors;

TEST(WindowsDriver, SettingFirstThenNewestInstalledThenSqlServer)
{
    struct Case {
        const char* name;
        QString configured;
        QStringList installed;
        QString expected;
    };
    const QString d18 = QStringLiteral("ODBC Driver 18 for SQL Server");
    const QString d17 = QStringLiteral("ODBC Driver 17 for SQL Server");
    const QString snac = QStringLiteral("SQL Server Native Client 11.0");
    const QString legacy = QStringLiteral("SQL Server");
    const std::vector<Case> cases = {
        {"the setting wins over any installed", QStringLiteral(" ODBC Driver 17 for SQL Server "), {d18, d17}, d17},
        {"18 before 17", {}, {legacy, d17, d18}, d18},
        {"17 before Native Client", {}, {snac, d17}, d17},
        {"Native Client alone", {}, {legacy, snac}, snac},
        {"names without regard to case", {}, {QStringLiteral("odbc driver 18 for sql server")}, d18},
        {"none of Microsoft's newer ones", {}, {QStringLiteral("FreeTDS"), legacy}, legacy},
        {"nothing installed", {}, {}, legacy},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseDriver(c.configured, c.installed), c.expected) << c.name;
}

TEST(WindowsDriver, EncryptionAskedOfEachDriverWithTheCertificateChecked)
{
    const QString d18 = QStringLiteral("ODBC Driver 18 for SQL Server");
    const QString d17 = QStringLiteral("ODBC Driver 17 for SQL Server");
    Cifrado comprobado;
    Cifrado confiado;
    confiado.confiarSinComprobar = true;
    Cifrado fijado;
    fijado.certificados = QStringLiteral("C:\\Soporte\\caja7.pem");
    struct Case {
        const char* name;
        QString driver;
        Cifrado cifrado;
        bool cifrar;
        std::string expected;
    } cases[] = {
        {"checked", d17, comprobado, true, "Encrypt=yes;TrustServerCertificate=no;"},
        {"trusted only when the setting says so", d17, confiado, true, "Encrypt=yes;TrustServerCertificate=yes;"},
        {"a till's own certificate pinned by Driver 18", d18, fijado, true,
         "Encrypt=yes;TrustServerCertificate=no;ServerCertificate={C:\\Soporte\\caja7.pem};"},
        {"without encryption, Driver 18", d18, comprobado, false, "Encrypt=Optional;"},
        {"without encryption, the old driver", QStringLiteral("SQL Server"), comprobado, false, "Encrypt=no;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(atributosWindows(c.driver, c.cifrado, c.cifrar), c.expected) << c.name;
}

namespace {

DiagRecord rec(const char* state, int32_t native, const char* message)
{
    return {QString::fromLatin1(state), native, QString::fromUtf8(message)};
}

const QString kPassword = QStringLiteral("s3cr3t");

} // namespace

TEST(DriverConnectionErrors, EachDriversReportGivesTheLayersError)
{
    struct Case {
        const char* driver;
        std::vector<DiagRecord> diags;
        int32_t number;
        QString description;
    };
    const QString unreachable = QString::fromLatin1(kServerUnreachable);
    const QString timeout = QStringLiteral("Tiempo de espera agotado al conectar con SQL Server 'TPV01'.");
    const std::vector<Case> cases = {
        {"FreeTDS, no server there",
         {rec("08001", 0, "Unable to connect to data source"),
          rec("08S01", 20009, "Unable to connect: Adaptive Server is unavailable or does not exist")},
         errors::kProvider, unreachable},
        {"FreeTDS, unknown host", {rec("08001", 20013, "Unknown host machine name.")}, errors::kProvider, unreachable},
        {"SQL Server, no server there",
         {rec("01000", 10061, "[DBNETLIB]ConnectionOpen (Connect()).") ,
          rec("08001", 17, "[DBNETLIB]SQL Server does not exist or access denied.")},
         errors::kProvider, unreachable},
        {"Native Client 11, named pipes",
         {rec("08001", 53, "Named Pipes Provider: Could not open a connection to SQL Server [53]. ")},
         errors::kProvider, unreachable},
        {"Driver 17, refused",
         {rec("08001", 10061, "TCP Provider: No connection could be made because the target machine actively "
                              "refused it.")},
         errors::kProvider, unreachable},
        {"Driver 18, unknown host", {rec("08001", 11001, "TCP Provider: No such host is known.")}, errors::kProvider,
         unreachable},
        {"Driver 17, login timeout",
         {rec("HYT00", 0, "Login timeout expired"),
          rec("08001", 258, "TCP Provider: Timeout error [258]. ")},
         errors::kTimeout, timeout},
        {"Driver 18, the network layer's wait alone", {rec("08001", 258, "TCP Provider: Timeout error [258]. ")},
         errors::kTimeout, timeout},
        {"SQL Server, timeout", {rec("HYT00", 0, "Timeout expired")}, errors::kTimeout, timeout},
        {"Driver 18, untrusted certificate",
         {rec("08001", -2146893019, "SSL Provider: The certificate chain was issued by an authority that is not "
                                    "trusted.")},
         errors::kProvider,
         QStringLiteral("No se puede conectar con SQL Server 'TPV01': SSL Provider: The certificate chain was issued by an "
                        "authority that is not trusted.")},
        {"Driver 18, login refused", {rec("28000", 18456, "Login failed for user 'vexa'.")}, errors::kProvider,
         QStringLiteral("Login failed for user 'vexa'.")},
        {"Native Client 11, missing database, then the plain login failure",
         {rec("42000", 4060, "Cannot open database \"VexaDis\" requested by the login. The login failed."),
          rec("28000", 18456, "Login failed for user 'vexa'.")},
         errors::kProvider, QStringLiteral("Cannot open database \"VexaDis\" requested by the login. The login failed.")},
        {"SQL Server, the server rejecting the connection",
         {rec("08004", 4060, "Cannot open database \"VexaDis\" requested by the login. The login failed.")},
         errors::kProvider, QStringLiteral("Cannot open database \"VexaDis\" requested by the login. The login failed.")},
        {"a driver repeating the password",
         {rec("IM006", 0, "Driver's SQLSetConnectAttr failed for PWD=s3cr3t")}, errors::kProvider,
         QStringLiteral("No se puede conectar con SQL Server 'TPV01': Driver's SQLSetConnectAttr failed for PWD=***")},
    };
    for (const Case& c : cases) {
        platform::Error e = connectionError(c.diags, QStringLiteral("TPV01"), kPassword);
        EXPECT_EQ(e.number(), c.number) << c.driver;
        EXPECT_EQ(e.description(), c.description) << c.driver;
    }
}

TEST(DriverStatementErrors, TimeoutAndLostConnectionFromEachDriver)
{
    struct Case {
        const char* driver;
        std::vector<DiagRecord> diags;
        int32_t number;
        int32_t nativeError;
    };
    const std::vector<Case> cases = {
        {"FreeTDS, query timeout", {rec("HYT00", 0, "Timeout expired")}, errors::kTimeout, 0},
        {"Driver 18, query timeout", {rec("HYT00", 0, "Query timeout expired")}, errors::kTimeout, 0},
        {"Driver 17, connection reset",
         {rec("08S01", 10054, "TCP Provider: An existing connection was forcibly closed by the remote host.")},
         errors::kProvider, 0},
        {"SQL Server, general network error",
         {rec("08S01", 11, "[DBNETLIB][ConnectionRead (recv()).]General network error.")}, errors::kProvider, 0},
        {"Driver 18, the server refusing a statement", {rec("42S02", 208, "Invalid object name 'X'.")},
         errors::kCommandFailed, 208},
    };
    for (const Case& c : cases) {
        platform::Error e = statementError(c.diags);
        EXPECT_EQ(e.number(), c.number) << c.driver;
        EXPECT_EQ(e.nativeError(), c.nativeError) << c.driver;
    }
}
