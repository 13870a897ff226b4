// Opening and closing connections: settings in every form the system stores
// them, and the failures a start-up message box or the engine shows.

#include "db_fixture.h"

#include "platform/error.h"

#include <QTemporaryDir>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

using namespace dbtest;

namespace {

const char* kOddPassword = "a;b}c{d'e\"f";  // every character a connection string could misread

const std::string kShop = R"(
CREATE DATABASE Tienda
GO
USE Tienda
CREATE TABLE Cajas (Codigo int, Nombre nvarchar(20))
)";

const QString kUnreachable =
    QStringLiteral("[DBNETLIB][ConnectionOpen (Connect()).]SQL Server does not exist or access denied.");

// A loopback socket: listening (accepts TCP, never answers) or closed again
// at once (a port where nothing listens).
class Socket {
public:
    explicit Socket(bool listening)
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        if (listening) {
            listen(m_fd, 8);
        } else {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~Socket()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

class Connections : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        auto central = testsupport::serverSetup("CENTRAL", testsupport::kVersion2019, {kShop});
        central.config.logins.push_back({"raro", kOddPassword, "master"});
        f.add(central);
        f.add(testsupport::serverSetup("TPV00", testsupport::kVersion2000, {kShop}));
    }

    // The database and login of the last login the server accepted.
    std::pair<std::string, std::string> lastLogin(const std::string& server)
    {
        auto entries = f.sim->server(server).journal().entries();
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            if (it->kind == sqlsim::JournalEntry::Kind::Login && it->ok)
                return {it->login, it->database};
        return {};
    }

    platform::Error openFails(Connection& c, const QString& password)
    {
        platform::Error e = raised([&] { c.Open(); });
        EXPECT_EQ(c.State(), adStateClosed);
        if (!password.isEmpty()) {
            EXPECT_FALSE(e.description().contains(password)) << "the password reached the description";
        }
        return e;
    }
};

} // namespace

TEST_F(Connections, StateFollowsOpenAndCloseAndServerNameIsTheServersOwn)
{
    Connection c;
    EXPECT_EQ(c.State(), adStateClosed);
    EXPECT_EQ(raised([&] { c.property(QStringLiteral("Server Name")); }).number(), platform::errors::kItemNotFound);
    c.ConnectionTimeout = 5;
    c.CommandTimeout = 10;
    c.Provider = QStringLiteral("sqloledb");
    c.setProperty(QStringLiteral("Data Source"), dataSource("CENTRAL"));
    c.setProperty(QStringLiteral("initial catalog"), QStringLiteral("Tienda"));
    c.setProperty(QStringLiteral("User ID"), QStringLiteral("vexa"));
    c.setProperty(QStringLiteral("PASSWORD"), kVexaPassword);
    c.Open(QString(), QString(), QString(), adOptionUnspecified);

    EXPECT_EQ(c.State(), adStateOpen);
    EXPECT_EQ(c.property(QStringLiteral("Server Name")), QStringLiteral("CENTRAL"));
    EXPECT_EQ(c.property(QStringLiteral("Data Source")), dataSource("CENTRAL"));
    EXPECT_EQ(lastLogin("CENTRAL"), (std::pair<std::string, std::string>{"vexa", "Tienda"}));
    EXPECT_EQ(raised([&] { c.Open(); }).number(), platform::errors::kObjectOpen);

    c.Close();
    EXPECT_EQ(c.State(), adStateClosed);
    EXPECT_EQ(raised([&] { c.Close(); }).number(), platform::errors::kObjectClosed);
    EXPECT_EQ(raised([&] { c.Execute(QStringLiteral("SELECT 1")); }).number(), platform::errors::kObjectClosed);
    EXPECT_EQ(raised([&] { c.property(QStringLiteral("Server Name")); }).number(), platform::errors::kItemNotFound);

    // A closed connection opens again with the same settings.
    c.Open();
    EXPECT_EQ(c.State(), adStateOpen);
}

TEST_F(Connections, UnknownPropertiesAreNotFound)
{
    Connection c;
    EXPECT_EQ(raised([&] { c.setProperty(QStringLiteral("Server Name"), QStringLiteral("X")); }).number(),
              platform::errors::kItemNotFound);
    EXPECT_EQ(raised([&] { c.property(QStringLiteral("Colour")); }).number(), platform::errors::kItemNotFound);
}

TEST_F(Connections, AdoConnectionStringsInTheFormsInstallationsStore)
{
    const std::string ds = f.sim->dataSource("CENTRAL");
    const std::string pw = kVexaPassword;
    const std::vector<std::string> forms = {
        "Provider=sqloledb;Data Source=" + ds + ";Initial Catalog=Tienda;User ID=vexa;Password=" + pw + ";",
        "provider=SQLOLEDB.1;Persist Security Info=False;server=" + ds + ";database=Tienda;uid=vexa;pwd=" + pw,
        "Address=" + ds + ";Database=\"Tienda\";User=vexa;PWD='" + pw + "';Application Name=Soporte",
        "  DATA SOURCE = " + ds + " ;  INITIAL   CATALOG = Tienda ; USER ID = vexa ; PASSWORD = " + pw + " ;;",
        "Data Source=nadie;Data Source=" + ds + ";Initial Catalog=Tienda;User ID=vexa;Password=" + pw,
    };
    for (const std::string& form : forms) {
        SCOPED_TRACE(form);
        Connection c;
        c.ConnectionTimeout = 5;
        c.ConnectionString = q(form);
        ASSERT_NO_THROW(c.Open(QString(), QString(), QString(), adOptionUnspecified));
        EXPECT_EQ(lastLogin("CENTRAL"), (std::pair<std::string, std::string>{"vexa", "Tienda"}));
        EXPECT_EQ(c.property(QStringLiteral("Initial Catalog")), QStringLiteral("Tienda"));
    }

    // The same string given to Open, and Open's user and password arguments
    // over the string's.
    Connection c;
    c.Open(q("Provider=sqloledb;Data Source=" + ds + ";Initial Catalog=Tienda;User ID=nadie;Password=mala"),
           QStringLiteral("sa"), kSaPassword);
    EXPECT_EQ(lastLogin("CENTRAL"), (std::pair<std::string, std::string>{"sa", "Tienda"}));
}

TEST_F(Connections, PasswordWithSeparatorsBracesAndQuotes)
{
    // As a property, the value goes to the driver braced.
    Connection byProperty;
    byProperty.setProperty(QStringLiteral("Data Source"), dataSource("CENTRAL"));
    byProperty.setProperty(QStringLiteral("User ID"), QStringLiteral("raro"));
    byProperty.setProperty(QStringLiteral("Password"), QString::fromUtf8(kOddPassword));
    ASSERT_NO_THROW(byProperty.Open());

    // In a connection string it is quoted, its own quote doubled.
    Connection byString;
    byString.ConnectionString = q("Data Source=" + f.sim->dataSource("CENTRAL") +
                                  ";User ID=raro;Password=\"a;b}c{d'e\"\"f\"");
    ASSERT_NO_THROW(byString.Open());
    EXPECT_EQ(lastLogin("CENTRAL").first, "raro");

    // FreeTDS ends a braced value at its first "};": such a password cannot
    // be given, and saying so must not show it.
    Connection impossible;
    impossible.setProperty(QStringLiteral("Data Source"), dataSource("CENTRAL"));
    impossible.setProperty(QStringLiteral("User ID"), QStringLiteral("raro"));
    impossible.setProperty(QStringLiteral("Password"), QStringLiteral("Se;cre};to"));
    EXPECT_EQ(openFails(impossible, QStringLiteral("Se;cre};to")).number(), platform::errors::kProvider);
}

TEST_F(Connections, RefusedLoginGivesTheServersMessageWithoutThePassword)
{
    Connection c;
    c.setProperty(QStringLiteral("Data Source"), dataSource("CENTRAL"));
    c.setProperty(QStringLiteral("User ID"), QStringLiteral("vexa"));
    c.setProperty(QStringLiteral("Password"), QStringLiteral("Wrong.Secret.99"));
    platform::Error e = openFails(c, QStringLiteral("Wrong.Secret.99"));
    EXPECT_EQ(e.number(), platform::errors::kProvider);
    EXPECT_EQ(e.description(), QStringLiteral("Login failed for user 'vexa'."));

    Connection missing;
    missing.setProperty(QStringLiteral("Data Source"), dataSource("CENTRAL"));
    missing.setProperty(QStringLiteral("Initial Catalog"), QStringLiteral("NoHay"));
    missing.setProperty(QStringLiteral("User ID"), QStringLiteral("vexa"));
    missing.setProperty(QStringLiteral("Password"), kVexaPassword);
    platform::Error m = openFails(missing, kVexaPassword);
    EXPECT_EQ(m.number(), platform::errors::kProvider);
    EXPECT_TRUE(m.description().startsWith(QStringLiteral("Cannot open database \"NoHay\""))) << m.what();
}

TEST_F(Connections, ServersThatCannotBeReachedGiveSqloledbsText)
{
    Socket closed(false);
    f.sim->stop("TPV00");
    const std::vector<std::string> sources = {"127.0.0.1," + std::to_string(closed.port()), "nohost.invalid",
                                              f.sim->dataSource("TPV00")};
    for (const std::string& source : sources) {
        SCOPED_TRACE(source);
        Connection c;
        c.ConnectionTimeout = 5;
        c.ConnectionString = q("Provider=sqloledb;Data Source=" + source + ";User ID=sa;Password=Very.Secret.77;");
        platform::Error e = openFails(c, QStringLiteral("Very.Secret.77"));
        EXPECT_EQ(e.number(), platform::errors::kProvider);
        EXPECT_EQ(e.description(), kUnreachable);
    }
}

TEST_F(Connections, ConnectionTimeoutEndsALoginTheServerNeverAnswers)
{
    Socket silent(true);
    Connection c;
    c.ConnectionTimeout = 1;
    c.setProperty(QStringLiteral("Data Source"), q("127.0.0.1," + std::to_string(silent.port())));
    c.setProperty(QStringLiteral("User ID"), QStringLiteral("sa"));
    c.setProperty(QStringLiteral("Password"), QStringLiteral("Very.Secret.77"));
    platform::Error e = openFails(c, QStringLiteral("Very.Secret.77"));
    EXPECT_EQ(e.number(), platform::errors::kTimeout);
    EXPECT_TRUE(e.description().contains(q("127.0.0.1," + std::to_string(silent.port())))) << e.what();
}

TEST_F(Connections, NameResolvedThroughAFreeTdsConfigSection)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("freetds.conf")).toStdString();
    {
        std::ofstream conf(path);
        conf << "[global]\n\ttds version = auto\n\n"
             << "; the central office\n[Tienda_Central]\n\thost = 127.0.0.1\n\tport = " << f.sim->port("CENTRAL")
             << "\n\n[viejo]\n\thost = 127.0.0.1\n\tport = " << f.sim->port("TPV00") << "\n\ttds version = 7.1\n";
    }
    ScopedEnv env("FREETDSCONF", path);

    for (auto [name, server] : {std::pair{"TIENDA_CENTRAL", "CENTRAL"}, {"Viejo", "TPV00"}}) {
        SCOPED_TRACE(name);
        Connection c;
        c.ConnectionTimeout = 5;
        c.ConnectionString = q(std::string("Provider=sqloledb;Data Source=") + name +
                               ";Initial Catalog=Tienda;User ID=vexa;Password=" + kVexaPassword);
        ASSERT_NO_THROW(c.Open());
        EXPECT_EQ(c.property(QStringLiteral("Server Name")), q(server));
        EXPECT_EQ(lastLogin(server).second, "Tienda");
    }

    // [global] is no server, and a name the file does not hold is a host name.
    for (const char* name : {"global", "nohay-seccion.invalid"}) {
        SCOPED_TRACE(name);
        Connection c;
        c.ConnectionTimeout = 5;
        c.ConnectionString = q(std::string("Data Source=") + name + ";User ID=sa;Password=x");
        EXPECT_EQ(raised([&] { c.Open(); }).description(), kUnreachable);
    }
}

TEST_F(Connections, SqlServer2000AnswersWithItsOlderProtocol)
{
    auto c = open("TPV00", QStringLiteral("Tienda"), QStringLiteral("vexa"));
    EXPECT_EQ(c->property(QStringLiteral("Server Name")), QStringLiteral("TPV00"));
    auto rs = c->Execute(QStringLiteral("SELECT @@VERSION"));
    ASSERT_EQ(rs->State(), adStateOpen);
    EXPECT_EQ(rs->Fields(0).Value.toString(), QString::fromLatin1(testsupport::kVersion2000));
    EXPECT_TRUE(rs->Fields(0).Value.toString().startsWith(QStringLiteral("Microsoft SQL Server  2000")));
}
