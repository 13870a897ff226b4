// The driver each server is reached through on Windows: SQL Server 2000,
// which Microsoft's newer drivers refuse, falls back to "SQL Server", and the
// choice stays with that server.

#include "platform/db/driver_choice.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform::db;

namespace {

const QString d18 = QStringLiteral("ODBC Driver 18 for SQL Server");
const QString d17 = QStringLiteral("ODBC Driver 17 for SQL Server");
const QString snac = QStringLiteral("SQL Server Native Client 11.0");
const QString legacy = QStringLiteral("SQL Server");

DiagRecord refusal(const QString& driver)
{
    return {QStringLiteral("08001"), 0,
            driver + QStringLiteral(" does not support connections to SQL Server 2000 or earlier versions.")};
}

const DiagRecord kLoginFailed{QStringLiteral("28000"), 18456, QStringLiteral("Login failed for user 'vexa'.")};
const DiagRecord kUnreachable{QStringLiteral("08001"), 53, QStringLiteral("Named Pipes Provider: Could not open a connection to SQL Server [53]. ")};

// A set of servers, each refusing some drivers, recording every try.
struct Servers {
    std::map<QString, std::map<QString, DiagRecord>> refusals;  // server -> driver -> what it says
    std::vector<QString> tries;                                  // "server/driver"

    std::function<DriverAttempt(const QString&)> attemptFor(const QString& server)
    {
        return [this, server](const QString& driver) {
            tries.push_back(server + QLatin1Char('/') + driver);
            DriverAttempt a;
            const auto& byServer = refusals[server];
            auto it = byServer.find(driver);
            a.connected = it == byServer.end();
            if (!a.connected) a.diags = {it->second};
            return a;
        };
    }
};

} // namespace

TEST(DriverChoice, RefusedOldServerFallsBackToSqlServerAndKeepsIt)
{
    struct Case {
        const char* name;
        QString configured;
        QStringList installed;
        std::map<QString, DiagRecord> refuses;  // by driver
        QString driver;                          // of the outcome
        bool connected;
        std::vector<QString> tries;
        QString next;                            // the driver tried first next time
    };
    const std::vector<Case> cases = {
        {"a newer server through the newest driver", {}, {legacy, d17, d18}, {}, d18, true, {d18}, d18},
        {"Driver 18 refuses SQL Server 2000", {}, {legacy, d18}, {{d18, refusal(d18)}}, legacy, true, {d18, legacy}, legacy},
        {"Driver 17 refuses it too", {}, {legacy, d17}, {{d17, refusal(d17)}}, legacy, true, {d17, legacy}, legacy},
        {"Native Client 11 refuses it too", {}, {legacy, snac}, {{snac, refusal(snac)}}, legacy, true, {snac, legacy}, legacy},
        {"a configured driver falls back as well", d17, {legacy, d17, d18}, {{d17, refusal(d17)}}, legacy, true, {d17, legacy}, legacy},
        {"a refused login is no reason to change driver", {}, {legacy, d18}, {{d18, kLoginFailed}}, d18, false, {d18}, d18},
        {"an unreachable server neither", {}, {legacy, d18}, {{d18, kUnreachable}}, d18, false, {d18}, d18},
        {"without \"SQL Server\" installed there is nothing to fall back to", {}, {d18}, {{d18, refusal(d18)}}, d18, false, {d18}, d18},
        // The refusal told the server's age: the old driver is kept, and its own failure shown.
        {"the old driver's own failure is the one reported", {}, {legacy, d18},
         {{d18, refusal(d18)}, {legacy, kLoginFailed}}, legacy, false, {d18, legacy}, legacy},
    };
    for (const Case& c : cases) {
        DriverChoices choices;
        Servers servers;
        servers.refusals[QStringLiteral("TPV03")] = c.refuses;
        DriverOutcome out = choices.connect(QStringLiteral("TPV03"), c.configured, c.installed,
                                            servers.attemptFor(QStringLiteral("TPV03")));
        EXPECT_EQ(out.driver, c.driver) << c.name;
        EXPECT_EQ(out.attempt.connected, c.connected) << c.name;
        std::vector<QString> tries;
        for (const QString& d : c.tries) tries.push_back(QStringLiteral("TPV03/") + d);
        EXPECT_EQ(servers.tries, tries) << c.name;
        EXPECT_EQ(choices.preferred(QStringLiteral("TPV03"), c.configured, c.installed), c.next) << c.name;
        if (!c.connected) {
            EXPECT_FALSE(out.attempt.diags.empty()) << c.name;
        }
    }
}

TEST(DriverChoice, ChoiceKeptPerServerNotForOthers)
{
    DriverChoices choices;
    Servers servers;
    const QStringList installed = {legacy, d18};
    servers.refusals[QStringLiteral("TPV03")] = {{d18, refusal(d18)}};
    choices.connect(QStringLiteral("TPV03"), {}, installed, servers.attemptFor(QStringLiteral("TPV03")));
    // Written another way, the same server keeps its driver: one try, the old driver.
    servers.tries.clear();
    DriverOutcome again = choices.connect(QStringLiteral(" tpv03 "), {}, installed, servers.attemptFor(QStringLiteral("TPV03")));
    EXPECT_TRUE(again.attempt.connected);
    EXPECT_EQ(servers.tries, std::vector<QString>{QStringLiteral("TPV03/SQL Server")});
    // Another server still gets the newest driver.
    servers.tries.clear();
    DriverOutcome other = choices.connect(QStringLiteral("TPV01"), {}, installed, servers.attemptFor(QStringLiteral("TPV01")));
    EXPECT_EQ(other.driver, d18);
    EXPECT_EQ(servers.tries, std::vector<QString>{QStringLiteral("TPV01/") + d18});
    // The program's own set starts empty and can be emptied.
    choices.forget();
    EXPECT_EQ(choices.preferred(QStringLiteral("TPV03"), {}, installed), d18);
}

TEST(DriverChoice, RefusalRecognisedFromEachDriversText)
{
    EXPECT_TRUE(refusesServerVersion({kLoginFailed, refusal(d18)}));
    EXPECT_TRUE(refusesServerVersion({refusal(snac)}));
    EXPECT_FALSE(refusesServerVersion({kLoginFailed}));
    EXPECT_FALSE(refusesServerVersion({kUnreachable}));
    EXPECT_FALSE(refusesServerVersion({}));
}

TEST(DriverChoice, MissingDriversNamedInTheirOrder)
{
    EXPECT_EQ(missingDriverMessage({}, {QStringLiteral("FreeTDS"), QStringLiteral("Microsoft Access Driver (*.mdb)")}),
              QStringLiteral("No hay instalado ningún controlador ODBC de SQL Server. El programa busca, por este "
                             "orden, \"ODBC Driver 18 for SQL Server\", \"ODBC Driver 17 for SQL Server\", "
                             "\"SQL Server Native Client 11.0\" y \"SQL Server\"."));
    EXPECT_EQ(missingDriverMessage({}, {}).has_value(), true);
    EXPECT_FALSE(missingDriverMessage({}, {QStringLiteral("sql server")}));
    EXPECT_FALSE(missingDriverMessage({}, {snac}));
    // A driver named in the settings must be there itself.
    EXPECT_FALSE(missingDriverMessage(d17, {legacy, d17}));
    EXPECT_EQ(missingDriverMessage(QStringLiteral(" ODBC Driver 17 for SQL Server "), {legacy, d18}),
              QStringLiteral("No está instalado el controlador ODBC \"ODBC Driver 17 for SQL Server\" que nombra la "
                             "configuración (soporte-config controlador)."));
}
