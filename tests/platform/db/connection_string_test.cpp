// Reading ADO connection strings and writing the driver's.

#include "platform/db/connection_string.h"
#include "platform/empresa/settings.h"
#include "platform/privado.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace platform::db;

namespace {

using Values = std::map<QString, QString>;

// The data source forms, with encryption off: the server stands in the string itself.
ConnectionSettings sinCifrar(const char* dataSource, const char* database, const char* user, const char* password)
{
    ConnectionSettings s{QString::fromUtf8(dataSource), QString::fromUtf8(database), QString::fromUtf8(user),
                         QString::fromUtf8(password), Cifrado{ModoCifrado::No, {}, false}, false};
    return s;
}

} // namespace

TEST(AdoConnectionString, KeysSynonymsQuotesAndRepeats)
{
    struct Case {
        QString text;
        Values expected;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("Provider=sqloledb;Data Source=SRV;Initial Catalog=VexaDis;User ID=vexa;Password=x;"),
         {{"provider", "sqloledb"}, {"data source", "SRV"}, {"initial catalog", "VexaDis"}, {"user id", "vexa"},
          {"password", "x"}}},
        {QStringLiteral("SERVER=a;Database=b;UID=c;PWD=d"),
         {{"data source", "a"}, {"initial catalog", "b"}, {"user id", "c"}, {"password", "d"}}},
        {QStringLiteral("Address=a;User=c"), {{"data source", "a"}, {"user id", "c"}}},
        {QStringLiteral("  data   SOURCE =  a b  ; ;;"), {{"data source", "a b"}}},
        {QStringLiteral("Password=\"x;y\"\"z\";User ID=u"), {{"password", "x;y\"z"}, {"user id", "u"}}},
        {QStringLiteral("Password='it''s';User ID=u"), {{"password", "it's"}, {"user id", "u"}}},
        {QStringLiteral("Password=  'a b' ;"), {{"password", "a b"}}},
        {QStringLiteral("Data Source=uno;Server=dos"), {{"data source", "dos"}}},
        {QStringLiteral("basura;Data Source=a"), {{"data source", "a"}}},
        {QStringLiteral("Password=;User ID=u"), {{"password", ""}, {"user id", "u"}}},
        {QString(), {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text.toStdString());
        EXPECT_EQ(parseAdoConnectionString(k.text), k.expected);
    }
}

TEST(OdbcConnectionString, DataSourceFormsAndValuesTheDriverCouldMisread)
{
    struct Case {
        ConnectionSettings settings;
        std::vector<std::string> parts;  // each must appear
    };
    const std::vector<Case> cases = {
        {sinCifrar("127.0.0.1,1533", "Tienda", "vexa", "pw"),
         {"SERVER=127.0.0.1;PORT=1533;", "DATABASE=Tienda;", "UID=vexa;", "PWD=pw;"}},
        {sinCifrar("TPV05\\SQLEXPRESS", "", "sa", "pw"), {"SERVER=TPV05\\SQLEXPRESS;"}},
        {sinCifrar(" tpv-no-conocido.invalid ", "", "sa", "pw"), {"SERVER=tpv-no-conocido.invalid;"}},
        {sinCifrar("h", "", "sa", "a;b}c"), {"PWD={a;b}c};"}},
        {sinCifrar("h", "", "sa", "{x"), {"PWD={{x};"}},
        {sinCifrar("h", "", "sa", "x}y"), {"PWD=x}y;"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.settings.dataSource.toStdString());
        std::string text = odbcConnectionString(k.settings);
        for (const std::string& part : k.parts)
            EXPECT_NE(text.find(part), std::string::npos) << part << " not in the connection string";
        if (!k.settings.dataSource.contains(QLatin1Char(','))) {
            EXPECT_EQ(text.find("PORT="), std::string::npos);
        }
        EXPECT_NE(text.find("ClientCharset=UTF-8;"), std::string::npos);
    }
    EXPECT_THROW(odbcConnectionString(sinCifrar("h", "", "sa", "a;b};c")), UnrepresentableValue);
}

TEST(OdbcConnectionString, EncryptionAndItsChecksGoToTheProgramsOwnFreeTdsSection)
{
    QTemporaryDir dir;
    platform::empresa::settings::useFolder(dir.path());
    struct Case {
        const char* name;
        Cifrado cifrado;
        bool cifrar;
        std::vector<std::string> lines;
    } cases[] = {
        {"system authorities by default", Cifrado{}, true,
         {"host = 127.0.0.1", "port = 1533", "encryption = require", "ca file = system",
          "check certificate hostname = yes"}},
        {"a till's own certificate pinned", Cifrado{ModoCifrado::SiEsPosible, QStringLiteral("/etc/caja7.pem"), false},
         true, {"encryption = require", "ca file = /etc/caja7.pem"}},
        {"the attempt after a refusal checks the same", Cifrado{}, false, {"encryption = request", "ca file = system"}},
        {"unchecked only when the setting says so", Cifrado{ModoCifrado::Requerido, {}, true}, true,
         {"encryption = require"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectionSettings s{QStringLiteral("127.0.0.1,1533"), QStringLiteral("Tienda"), QStringLiteral("vexa"),
                             QStringLiteral("pw"), c.cifrado, c.cifrar};
        const std::string text = odbcConnectionString(s);
        const auto at = text.find("SERVERNAME=soporte_");
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_EQ(text.find("PORT="), std::string::npos);
        const std::string name = text.substr(at + 11, text.find(';', at) - at - 11);
        QFile conf(archivoFreeTds());
        ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
        const std::string all = conf.readAll().toStdString();
        const auto from = all.find("[" + name + "]");
        ASSERT_NE(from, std::string::npos);
        const std::string section = all.substr(from, all.find("\n\n", from) - from);
        for (const std::string& line : c.lines) EXPECT_NE(section.find(line), std::string::npos) << line << "\n" << section;
        if (c.cifrado.confiarSinComprobar) {
            EXPECT_EQ(section.find("ca file"), std::string::npos);
        }
        EXPECT_EQ(qEnvironmentVariable("FREETDSCONF"), archivoFreeTds());
        EXPECT_EQ(platform::privado::modo(archivoFreeTds()), 0600u);
    }
    platform::empresa::settings::useFolder(std::nullopt);
}
