// Application locks between sessions: what sp_getapplock and
// sp_releaseapplock answer, who owns a lock and when it goes, the lock
// time-out, and APPLOCK_MODE.

#include "support/sim_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace testsupport;

namespace {

const std::string kCentral = R"(
CREATE DATABASE TPV_Brige
GO
CREATE DATABASE Otra
)";

std::string pedir(const std::string& args) { return "DECLARE @r int EXEC @r = sp_getapplock " + args + " SELECT @r"; }
std::string soltar(const std::string& args) { return "DECLARE @r int EXEC @r = sp_releaseapplock " + args + " SELECT @r"; }

const std::string kExclusiva = "@Resource = N'TPV_Brige', @LockMode = 'Exclusive', @LockOwner = 'Session'";

class AppLocks : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { f.add(serverSetup("CENTRAL", GetParam(), {kCentral})); }

    OdbcConnection sesion(const std::string& db = "master")
    {
        auto c = f.connect("CENTRAL", db);
        EXPECT_TRUE(c.connected()) << describe(c.diags());
        return c;
    }

    static std::string codigo(OdbcConnection& c, const std::string& sql)
    {
        auto r = c.exec(sql);
        EXPECT_TRUE(r.ok) << sql << ": " << describe(r.diags);
        if (r.rows.empty() || r.rows[0].empty() || !r.rows[0][0]) return "NULL";
        return *r.rows[0][0];
    }

    SimFixture f;
};

TEST_P(AppLocks, AnExclusiveSessionLockHoldsOffOthersUntilReleased)
{
    auto a = sesion(), b = sesion();
    EXPECT_EQ(codigo(a, pedir(kExclusiva)), "0");
    EXPECT_EQ(codigo(b, pedir(kExclusiva + ", @LockTimeout = 0")), "-1");
    // The same session may take it again, and must release it as many times.
    EXPECT_EQ(codigo(a, pedir(kExclusiva + ", @LockTimeout = 0")), "0");
    EXPECT_EQ(codigo(a, soltar("@Resource = N'TPV_Brige', @LockOwner = 'Session'")), "0");
    EXPECT_EQ(codigo(b, pedir(kExclusiva + ", @LockTimeout = 0")), "-1");
    EXPECT_EQ(codigo(a, soltar("@Resource = N'TPV_Brige', @LockOwner = 'Session'")), "0");
    EXPECT_EQ(codigo(b, pedir(kExclusiva + ", @LockTimeout = 0")), "0");

    // A release of a lock not held is an error, and answers -999.
    auto r = a.exec(soltar("@Resource = N'TPV_Brige', @LockOwner = 'Session'"));
    ASSERT_TRUE(r.hasDiag(1223)) << describe(r.diags);
    EXPECT_NE(describe(r.diags).find("Cannot release the application lock (Database Principal: 'public', Resource: "
                                     "'TPV_Brige') because it is not currently held."),
              std::string::npos)
        << describe(r.diags);
}

TEST_P(AppLocks, ALockIsNamedByItsDatabaseAndItsExactResource)
{
    auto a = sesion(), b = sesion("Otra");
    EXPECT_EQ(codigo(a, pedir(kExclusiva)), "0");
    EXPECT_EQ(codigo(b, pedir(kExclusiva + ", @LockTimeout = 0")), "0");
    auto c = sesion();
    EXPECT_EQ(codigo(c, pedir("@Resource = N'tpv_brige', @LockMode = 'Exclusive', @LockOwner = 'Session', @LockTimeout = 0")),
              "0");
}

TEST_P(AppLocks, ModesThatShareGoTogether)
{
    auto a = sesion(), b = sesion(), c = sesion();
    const std::string compartida = "@Resource = N'R', @LockMode = 'Shared', @LockOwner = 'Session', @LockTimeout = 0";
    EXPECT_EQ(codigo(a, pedir(compartida)), "0");
    EXPECT_EQ(codigo(b, pedir(compartida)), "0");
    EXPECT_EQ(codigo(c, pedir("@Resource = N'R', @LockMode = 'Exclusive', @LockOwner = 'Session', @LockTimeout = 0")),
              "-1");
    EXPECT_EQ(codigo(c, pedir("@Resource = N'R', @LockMode = 'IntentExclusive', @LockOwner = 'Session', @LockTimeout = 0")),
              "-1");
}

TEST_P(AppLocks, AWaitingRequestIsGrantedWhenTheHolderLetsGo)
{
    auto a = sesion(), b = sesion();
    ASSERT_EQ(codigo(a, pedir(kExclusiva)), "0");
    auto espera = std::async(std::launch::async, [&] { return codigo(b, pedir(kExclusiva + ", @LockTimeout = 10000")); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(espera.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    EXPECT_EQ(codigo(a, soltar("@Resource = N'TPV_Brige', @LockOwner = 'Session'")), "0");
    EXPECT_EQ(espera.get(), "1");
}

// Each session holds one lock and asks for the other's: the request that
// closes the circle answers -3 (a deadlock victim), not a time-out (-1); the victim keeps what it held, and the other
// request is granted once the victim lets go.
TEST_P(AppLocks, TwoRequestsThatWaitOnEachOtherMakeOneADeadlockVictim)
{
    const std::string otra = "@Resource = N'Otra', @LockMode = 'Exclusive', @LockOwner = 'Session'";
    auto a = sesion(), b = sesion();
    ASSERT_EQ(codigo(a, pedir(kExclusiva)), "0");
    ASSERT_EQ(codigo(b, pedir(otra)), "0");
    auto espera = std::async(std::launch::async, [&] { return codigo(b, pedir(kExclusiva + ", @LockTimeout = 20000")); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(espera.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    EXPECT_EQ(codigo(a, pedir(otra + ", @LockTimeout = 20000")), "-3");
    EXPECT_EQ(espera.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    EXPECT_EQ(codigo(a, soltar("@Resource = N'TPV_Brige', @LockOwner = 'Session'")), "0");
    EXPECT_EQ(espera.get(), "1");
    // The victim was not granted what it asked for: it holds nothing now.
    auto c = sesion();
    EXPECT_EQ(codigo(c, pedir(otra + ", @LockTimeout = 0")), "-1");
    EXPECT_EQ(codigo(b, soltar("@Resource = N'Otra', @LockOwner = 'Session'")), "0");
    EXPECT_EQ(codigo(c, pedir(otra + ", @LockTimeout = 0")), "0");
}

TEST_P(AppLocks, TheSessionsLockTimeOutIsTheDefault)
{
    auto a = sesion(), b = sesion();
    ASSERT_EQ(codigo(a, pedir(kExclusiva)), "0");
    EXPECT_EQ(codigo(b, "SET LOCK_TIMEOUT 100 " + pedir(kExclusiva)), "-1");
}

TEST_P(AppLocks, ASessionsLockGoesWithTheSession)
{
    auto b = sesion();
    {
        auto a = sesion();
        ASSERT_EQ(codigo(a, pedir(kExclusiva)), "0");
    }
    const std::string r = codigo(b, pedir(kExclusiva + ", @LockTimeout = 5000"));
    EXPECT_TRUE(r == "0" || r == "1") << r;
}

TEST_P(AppLocks, ATransactionsLockNeedsATransactionAndEndsWithIt)
{
    auto a = sesion(), b = sesion();
    auto fuera = a.exec(pedir("@Resource = N'R', @LockMode = 'Exclusive'"));
    ASSERT_TRUE(fuera.ok) << describe(fuera.diags);
    EXPECT_EQ(*fuera.rows.at(0).at(0), "-999");
    EXPECT_TRUE(fuera.hasDiag(15626)) << describe(fuera.diags);

    EXPECT_EQ(codigo(a, "BEGIN TRAN " + pedir("@Resource = N'R', @LockMode = 'Exclusive'")), "0");
    EXPECT_EQ(codigo(b, pedir("@Resource = N'R', @LockMode = 'Exclusive', @LockOwner = 'Session', @LockTimeout = 0")), "-1");
    ASSERT_TRUE(a.exec("COMMIT TRAN").ok);
    EXPECT_EQ(codigo(b, pedir("@Resource = N'R', @LockMode = 'Exclusive', @LockOwner = 'Session', @LockTimeout = 0")), "0");
}

TEST_P(AppLocks, AnUnknownModeOrOwnerAnswersMinus999)
{
    auto a = sesion();
    auto modo = a.exec(pedir("@Resource = N'R', @LockMode = 'Total', @LockOwner = 'Session'"));
    EXPECT_TRUE(modo.hasDiag(15625)) << describe(modo.diags);
    EXPECT_EQ(*modo.rows.at(0).at(0), "-999");
    auto dueno = a.exec(pedir("@Resource = N'R', @LockMode = 'Exclusive', @LockOwner = 'Proceso'"));
    EXPECT_TRUE(dueno.hasDiag(15625)) << describe(dueno.diags);
    EXPECT_EQ(*dueno.rows.at(0).at(0), "-999");
}

INSTANTIATE_TEST_SUITE_P(Releases, AppLocks, ::testing::Values(kVersion2000, kVersion2019),
                         [](const auto& info) { return info.param == kVersion2000 ? "SqlServer2000" : "SqlServer2019"; });

// APPLOCK_MODE came with 2005, and with it sp_getapplock's @DbPrincipal.
TEST(AppLockReleases, ApplockModeAndThePrincipalExistFrom2005On)
{
    SimFixture f;
    f.add(serverSetup("C19", kVersion2019, {kCentral}));
    f.add(serverSetup("C00", kVersion2000, {kCentral}));
    auto nueva = f.connect("C19", "master");
    auto vieja = f.connect("C00", "master");
    ASSERT_TRUE(nueva.connected() && vieja.connected());

    const std::string modo = "SELECT APPLOCK_MODE('public', 'TPV_Brige', 'Session')";
    EXPECT_EQ(*nueva.exec(modo).rows.at(0).at(0), "NoLock");
    ASSERT_TRUE(nueva.exec(pedir(kExclusiva + ", @DbPrincipal = 'public'")).ok);
    EXPECT_EQ(*nueva.exec(modo).rows.at(0).at(0), "Exclusive");
    ASSERT_TRUE(nueva.exec(soltar("@Resource = N'TPV_Brige', @LockOwner = 'Session'")).ok);
    EXPECT_EQ(*nueva.exec(modo).rows.at(0).at(0), "NoLock");

    EXPECT_TRUE(vieja.exec(modo).hasDiag(195));
    EXPECT_TRUE(vieja.exec(pedir(kExclusiva + ", @DbPrincipal = 'public'")).hasDiag(8145));
}

} // namespace
