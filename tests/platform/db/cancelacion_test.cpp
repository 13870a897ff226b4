// Stopping a worker's statement from another thread: while armed, the
// statement in flight is cancelled at the server (an attention) and the
// connection serves the next one; unarmed statements and a protected run are
// never cancelled, and a cancel asked between statements stops the next armed one.

#include "db_fixture.h"

#include "platform/db/cancelacion.h"
#include "platform/error.h"

#include <chrono>
#include <future>
#include <thread>

using namespace dbtest;

namespace {

class Cancelaciones : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        f.add(testsupport::serverSetup("TPV", testsupport::kVersion2008,
                                       {"CREATE DATABASE Tienda\nGO\nUSE Tienda\nCREATE TABLE Ventas (Id int NOT NULL)"}));
        c = open("TPV", QStringLiteral("Tienda"));
        token = std::make_shared<Cancelacion>();
    }

    // Runs sql on a worker thread with the token installed, armed or not; answers the error text, empty when it went through.
    std::future<QString> enTrabajador(const QString& sql, bool armada)
    {
        return std::async(std::launch::async, [this, sql, armada] {
            Cancelacion::instalarEnHilo(token);
            QString fallo;
            try {
                std::optional<Cancelacion::Armada> a;
                if (armada) a.emplace(token.get());
                c->Execute(sql);
            } catch (const platform::Error& e) {
                fallo = e.description();
                if (fallo.isEmpty()) fallo = QStringLiteral("?");
            }
            Cancelacion::instalarEnHilo(nullptr);
            return fallo;
        });
    }

    // Waits until the server has received a batch containing `parte`.
    bool recibida(const std::string& parte)
    {
        for (int i = 0; i < 400; ++i) {
            for (const auto& s : journal("TPV"))
                if (s.find(parte) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    std::string ultimoMensaje(const std::string& parte)
    {
        std::string m;
        for (const auto& e : f.sim->server("TPV").journal().entries())
            if (e.text.find(parte) != std::string::npos) m = e.errorMessage;
        return m;
    }

    std::unique_ptr<Connection> c;
    std::shared_ptr<Cancelacion> token;
};

TEST_F(Cancelaciones, anArmedStatementInFlightIsCancelledAtTheServerAndTheConnectionGoesOn)
{
    auto fallo = enTrabajador(QStringLiteral("INSERT INTO Ventas VALUES (1) WAITFOR DELAY '00:00:10' INSERT INTO Ventas VALUES (2)"), true);
    ASSERT_TRUE(recibida("WAITFOR"));
    EXPECT_TRUE(token->cancelar());
    EXPECT_FALSE(fallo.get().isEmpty());
    EXPECT_EQ(ultimoMensaje("WAITFOR"), "cancelled by the client");
    EXPECT_TRUE(token->cancelada());
    // What ran before the cancel stays; the statement after it never ran.
    auto rs = c->Execute(QStringLiteral("SELECT COUNT(*) FROM Ventas"));
    EXPECT_EQ(rs->Fields(0).Value.toLong(), 1);
}

TEST_F(Cancelaciones, anUnarmedStatementRunsToItsEndAndAProtectedRunRefusesTheCancel)
{
    auto fallo = enTrabajador(QStringLiteral("WAITFOR DELAY '00:00:01' INSERT INTO Ventas VALUES (1)"), false);
    ASSERT_TRUE(recibida("WAITFOR"));
    EXPECT_TRUE(token->cancelar());
    EXPECT_EQ(fallo.get(), QString());
    EXPECT_EQ(ultimoMensaje("WAITFOR"), "");

    auto otro = std::make_shared<Cancelacion>();
    ASSERT_TRUE(otro->proteger());
    EXPECT_FALSE(otro->cancelar());
    EXPECT_FALSE(otro->cancelada());
    otro->desproteger();
    EXPECT_TRUE(otro->cancelar());
    // Once asked, nothing more can be protected.
    EXPECT_FALSE(otro->proteger());
}

TEST_F(Cancelaciones, aCancelAskedBetweenStatementsStopsTheNextArmedOneBeforeItIsSent)
{
    token->cancelar();
    EXPECT_FALSE(enTrabajador(QStringLiteral("INSERT INTO Ventas VALUES (5)"), true).get().isEmpty());
    EXPECT_TRUE(enTrabajador(QStringLiteral("INSERT INTO Ventas VALUES (6)"), false).get().isEmpty());
    for (const auto& s : journal("TPV")) EXPECT_EQ(s.find("VALUES (5)"), std::string::npos) << s;
    auto rs = c->Execute(QStringLiteral("SELECT Id FROM Ventas"));
    EXPECT_EQ(rs->Fields(0).Value.toLong(), 6);
}

} // namespace
