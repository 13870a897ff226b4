// Each virtual server runs its statements under a lock of its own, as
// separate machines do: a server kept busy holds up only its own clients, and
// a statement that waits for another server through a linked server does not
// keep its own server meanwhile.

#include "support/sim_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

using namespace testsupport;

namespace {

constexpr const char* kTienda = "CREATE DATABASE Tienda\nGO\nUSE Tienda\nCREATE TABLE Ventas (Id int NOT NULL)\n"
                                "INSERT INTO Ventas VALUES (1)\nINSERT INTO Ventas VALUES (2)\n"
                                "CREATE TABLE Copia (Id int NOT NULL)";

// Holds a server's engine lock, as a long statement does, until told to let
// go (or a safety bound passes, so that a fault shows as a failure and not a hang).
class BusyServer {
public:
    explicit BusyServer(sqlsim::VirtualServer& s) : m_lock(s.engineLock()) {}
    ~BusyServer() { letGo(); }
    void letGo()
    {
        if (!m_lock.owns_lock()) return;
        m_held = false;
        m_lock.unlock();
    }
    bool held() const { return m_held; }

private:
    std::unique_lock<std::recursive_mutex> m_lock;
    std::atomic<bool> m_held{true};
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

constexpr auto kSafety = std::chrono::seconds(30);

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
        ASSERT_EQ(other.wait_for(kSafety), std::future_status::ready);
        EXPECT_TRUE(busy.held()) << "the other server's statement waited for this one";
        EXPECT_EQ(own.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    }
    EXPECT_EQ(other.get(), "2");
    EXPECT_EQ(own.get(), "2");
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
    auto until = std::chrono::steady_clock::now() + kSafety;
    auto arrived = [&] {
        for (const auto& e : f.sim->server("TPV01").journal().entries())
            if (e.text.rfind("WAITFOR", 0) == 0) return true;
        return false;
    };
    while (!arrived() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(arrived());
    auto other = queryAside(f, "TPV01", "SELECT COUNT(*) FROM Ventas");
    ASSERT_EQ(other.wait_for(kSafety), std::future_status::ready);
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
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
        auto reached = [&] {
            for (const auto& e : f.sim->server("TPV02").journal().entries())
                if (e.kind == sqlsim::JournalEntry::Kind::Linked) return true;
            return false;
        };
        auto until = std::chrono::steady_clock::now() + kSafety;
        while (!reached() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(reached());

        local = queryAside(f, "TPV01", "SELECT COUNT(*) FROM Ventas");
        ASSERT_EQ(local.wait_for(kSafety), std::future_status::ready);
        EXPECT_TRUE(busy.held()) << "the statement on TPV01 waited for TPV02";
        EXPECT_EQ(linked.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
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
