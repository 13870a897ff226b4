// Each virtual server runs its statements under a lock of its own, as
// separate machines do: a server kept busy holds up only its own clients, and
// a statement that waits for another server through a linked server does not
// keep its own server meanwhile.

#include "support/sim_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

using namespace testsupport;

namespace {

constexpr const char* kTienda = "CREATE DATABASE Tienda\nGO\nUSE Tienda\nCREATE TABLE Ventas (Id int NOT NULL)\n"
                                "INSERT INTO Ventas VALUES (1)\nINSERT INTO Ventas VALUES (2)\n"
                                "CREATE TABLE Copia (Id int NOT NULL)";

// Holds a server's engine lock, as a long statement does, for a scope.
class BusyServer {
public:
    explicit BusyServer(sqlsim::VirtualServer& s) : m_lock(s.engineLock()) {}

private:
    std::lock_guard<std::recursive_mutex> m_lock;
};

// Runs a query on its own connection and thread; the answer is the first
// value, or the first diagnostic.
std::future<std::string> queryAside(SimFixture& f, const std::string& server, const std::string& sql)
{
    return std::async(std::launch::async, [&f, server, sql] {
        auto c = f.connect(server, "Tienda");
        Result r = c.exec(sql);
        if (!r.ok || r.rows.empty() || !r.rows[0][0]) return "failed: " + describe(r.diags);
        return *r.rows[0][0];
    });
}

// A bound on every wait, so that a fault shows as a failure and not a hang.
constexpr auto kSafety = std::chrono::seconds(30);

// Waits until the server's journal holds a request that matches.
bool journalReaches(SimFixture& f, const std::string& server, const std::function<bool(const sqlsim::JournalEntry&)>& match)
{
    auto until = std::chrono::steady_clock::now() + kSafety;
    for (;;) {
        for (const auto& e : f.sim->server(server).journal().entries())
            if (match(e)) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The first finishes while the second still waits.
template <typename A, typename B>
void expectFinishesFirst(std::future<A>& first, std::future<B>& second)
{
    ASSERT_EQ(first.wait_for(kSafety), std::future_status::ready);
    EXPECT_EQ(second.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
}

class ServerLocks : public testing::Test {
protected:
    void SetUp() override
    {
        f.add(serverSetup("TPV01", kVersion2008, {kTienda}));
        f.add(serverSetup("TPV02", kVersion2000, {kTienda}));
        for (const char* s : {"TPV01", "TPV02"}) {
            auto c = f.connect(s, "Tienda");
            const std::string other = std::string(s) == "TPV01" ? "TPV02" : "TPV01";
            ASSERT_TRUE(c.exec("EXEC sp_addlinkedserver '" + other + "'").ok);
        }
    }

    SimFixture f;
};

TEST_F(ServerLocks, ABusyServerHoldsUpOnlyItsOwnStatements)
{
    std::future<std::string> own, other;
    {
        BusyServer busy(f.sim->server("TPV01"));
        own = queryAside(f, "TPV01", "SELECT COUNT(*) FROM Ventas");
        other = queryAside(f, "TPV02", "SELECT COUNT(*) FROM Ventas");
        expectFinishesFirst(other, own);
    }
    EXPECT_EQ(other.get(), "2");
    EXPECT_EQ(own.get(), "2");
}

// A table held by an open transaction on TPV01 holds up its readers there and
// through a linked server, as SQL Server's locks do, and nothing else on TPV02.
TEST_F(ServerLocks, AHeldTableHoldsUpOnlyItsReaders)
{
    auto holder = f.connect("TPV01", "Tienda");
    ASSERT_TRUE(holder.exec("BEGIN TRAN UPDATE Ventas SET Id = Id + 10").ok);
    auto local = queryAside(f, "TPV01", "SELECT COUNT(*) FROM Ventas WHERE Id > 10");
    auto linked = queryAside(f, "TPV02", "SELECT COUNT(*) FROM TPV01.Tienda.dbo.Ventas WHERE Id > 10");
    ASSERT_TRUE(journalReaches(f, "TPV01", [](const auto& e) { return e.kind == sqlsim::JournalEntry::Kind::Linked; }));
    auto other = queryAside(f, "TPV02", "SELECT COUNT(*) FROM Ventas");
    expectFinishesFirst(other, local);
    EXPECT_EQ(linked.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    ASSERT_TRUE(holder.exec("COMMIT").ok);
    EXPECT_EQ(other.get(), "2");
    EXPECT_EQ(local.get(), "2");
    EXPECT_EQ(linked.get(), "2");
}

// A WAITFOR waits as SQL Server's does, holding up no other session of its
// server; the client's time-out then ends it.
TEST_F(ServerLocks, AWaitForHoldsUpNoOtherSession)
{
    auto waiting = std::async(std::launch::async, [&] {
        auto c = f.connect("TPV01", "Tienda");
        c.setQueryTimeout(5);
        return c.exec("WAITFOR DELAY '00:00:30' SELECT 1");
    });
    ASSERT_TRUE(journalReaches(f, "TPV01", [](const auto& e) { return e.text.rfind("WAITFOR", 0) == 0; }));
    auto other = queryAside(f, "TPV01", "SELECT COUNT(*) FROM Ventas");
    expectFinishesFirst(other, waiting);
    EXPECT_EQ(other.get(), "2");
    EXPECT_FALSE(waiting.get().ok);
}

// TPV01 reads TPV02 while TPV02 is busy: the statement waits for TPV02, and
// TPV01's other statements go on meanwhile, so two servers that read each
// other never wait on each other for good.
TEST_F(ServerLocks, AStatementWaitingForALinkedServerLeavesItsOwnServerFree)
{
    std::future<std::string> linked, local;
    {
        BusyServer busy(f.sim->server("TPV02"));
        linked = queryAside(f, "TPV01", "SELECT COUNT(*) FROM TPV02.Tienda.dbo.Ventas");
        ASSERT_TRUE(journalReaches(f, "TPV02", [](const auto& e) { return e.kind == sqlsim::JournalEntry::Kind::Linked; }));

        local = queryAside(f, "TPV01", "SELECT COUNT(*) FROM Ventas");
        expectFinishesFirst(local, linked);
    }
    EXPECT_EQ(local.get(), "2");
    EXPECT_EQ(linked.get(), "2");
}

// Both servers read each other at the same moment, many times over.
TEST_F(ServerLocks, TwoServersReadingEachOtherAtOnceBothFinish)
{
    auto reads = [&](const std::string& server, const std::string& other) {
        return std::async(std::launch::async, [&, server, other] {
            auto c = f.connect(server, "Tienda");
            int done = 0;
            for (int i = 0; i < 200; ++i) {
                Result r = c.exec("INSERT INTO Copia SELECT Id FROM " + other + ".Tienda.dbo.Ventas "
                                  "DELETE FROM Copia SELECT COUNT(*) FROM " + other + ".Tienda.dbo.Ventas");
                done += r.ok ? 1 : 0;
            }
            return done;
        });
    };
    auto a = reads("TPV01", "TPV02");
    auto b = reads("TPV02", "TPV01");
    ASSERT_EQ(a.wait_for(kSafety), std::future_status::ready);
    ASSERT_EQ(b.wait_for(kSafety), std::future_status::ready);
    EXPECT_EQ(a.get(), 200);
    EXPECT_EQ(b.get(), 200);
}

} // namespace
