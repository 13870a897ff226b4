#pragma once

// Virtual servers for the database layer's tests, and connections opened to
// them the way the engine opens its own: four properties, then Open.

#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/empresa/settings.h"
#include "support/sim_fixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace dbtest {

using namespace platform::db;
using testsupport::kSaPassword;
using testsupport::kVexaPassword;

inline QString q(const std::string& s) { return QString::fromStdString(s); }

class DbTest : public ::testing::Test {
protected:
    // The layer's own files (its FreeTDS sections) go to a folder of the test's, never the user's.
    void SetUp() override { platform::empresa::settings::useFolder(ajustes.path()); }
    void TearDown() override { platform::empresa::settings::useFolder(std::nullopt); }

    QTemporaryDir ajustes;
    testsupport::SimFixture f;

    QString dataSource(const std::string& server) { return q(f.sim->dataSource(server)); }

    std::unique_ptr<Connection> open(const std::string& server, const QString& database = QStringLiteral("master"),
                                     const QString& user = QStringLiteral("sa"))
    {
        auto c = std::make_unique<Connection>();
        c->ConnectionTimeout = 5;
        c->CommandTimeout = 10;
        c->Provider = QStringLiteral("sqloledb");
        c->setProperty(QStringLiteral("Data Source"), dataSource(server));
        c->setProperty(QStringLiteral("Initial Catalog"), database);
        c->setProperty(QStringLiteral("User ID"), user);
        c->setProperty(QStringLiteral("Password"), user == QLatin1String("sa") ? kSaPassword : kVexaPassword);
        c->Open(QString(), QString(), QString(), adOptionUnspecified);
        return c;
    }

    std::vector<std::string> journal(const std::string& server) { return f.journal(server); }
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// Runs body and returns the platform::Error it raised; fails the test if it raised none.
template <typename F>
platform::Error raised(F&& body)
{
    try {
        body();
    } catch (const platform::Error& e) {
        return e;
    }
    ADD_FAILURE() << "no platform::Error was raised";
    return platform::Error(0, QString());
}

} // namespace dbtest
