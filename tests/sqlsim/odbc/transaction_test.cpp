// Statement rollback, transactions, locks between sessions and temporary
// tables, as the FreeTDS ODBC driver sees them.

#include "support/sim_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace testsupport;

namespace {

const std::string kTill = R"(
CREATE DATABASE Caja
GO
USE Caja
CREATE TABLE Articulos (Codigo int IDENTITY(1,1) PRIMARY KEY, Nombre varchar(30) NOT NULL)
INSERT INTO Articulos (Nombre) VALUES ('Camisa')
INSERT INTO Articulos (Nombre) VALUES ('Pantalon')
INSERT INTO Articulos (Nombre) VALUES ('Falda')
CREATE TABLE Copia (Codigo int NOT NULL, Nombre varchar(30) NULL)
INSERT INTO Copia VALUES (9, 'Vieja')
CREATE TABLE Digitos (N int NOT NULL)
INSERT INTO Digitos VALUES (0)
INSERT INTO Digitos VALUES (1)
INSERT INTO Digitos VALUES (2)
INSERT INTO Digitos VALUES (3)
INSERT INTO Digitos VALUES (4)
INSERT INTO Digitos VALUES (5)
INSERT INTO Digitos VALUES (6)
INSERT INTO Digitos VALUES (7)
INSERT INTO Digitos VALUES (8)
INSERT INTO Digitos VALUES (9)
EXEC sp_addlinkedserver 'CENTRAL'
)";

const std::string kCentral = R"(
CREATE DATABASE VexaDis
GO
USE VexaDis
CREATE TABLE TPVS (Codigo smallint NOT NULL, Host varchar(30) NOT NULL)
INSERT INTO TPVS VALUES (1, 'TPV01')
INSERT INTO TPVS VALUES (2, 'TPV02')
)";

class Transactions : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.add(serverSetup("CENTRAL", kVersion2019, {kCentral}));
        f.add(serverSetup("TPV19", kVersion2019, {kTill}));
        f.add(serverSetup("TPV00", kVersion2000, {kTill}));
    }

    OdbcConnection till(const std::string& server = "TPV19", const std::string& tds = "7.4")
    {
        auto c = f.connect(server, "Caja", "sa", tds);
        EXPECT_TRUE(c.connected()) << describe(c.diags());
        return c;
    }

    static std::string scalar(OdbcConnection& c, const std::string& sql)
    {
        auto r = c.exec(sql);
        EXPECT_TRUE(r.ok) << sql << ": " << describe(r.diags);
        if (r.rows.empty() || r.rows[0].empty() || !r.rows[0][0]) return "NULL";
        return *r.rows[0][0];
    }

    static std::string errorText(const Result& r, SQLINTEGER number)
    {
        for (const auto& d : r.diags)
            if (d.nativeError == number) return serverMessage(d);
        return "no error " + std::to_string(number) + " in: " + describe(r.diags);
    }

    SimFixture f;
};

} // namespace

// A statement that fails part-way keeps none of its rows; the identity
// values it used stay used.
TEST_F(Transactions, AFailedStatementLeavesNoRowOfItsOwn)
{
    auto c = till();
    auto dup = c.exec("SET IDENTITY_INSERT Articulos ON "
                      "INSERT INTO Articulos (Codigo, Nombre) SELECT Codigo + 10, Nombre FROM Articulos "
                      "UNION ALL SELECT 1, 'Repetida'");
    EXPECT_TRUE(dup.hasDiag(2627)) << describe(dup.diags);
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM Articulos"), "3");
    c.exec("SET IDENTITY_INSERT Articulos OFF");

    auto nulls = c.exec("INSERT INTO Articulos (Nombre) SELECT CASE WHEN Codigo = 3 THEN NULL ELSE 'x' END FROM Articulos");
    EXPECT_TRUE(nulls.hasDiag(515)) << describe(nulls.diags);
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM Articulos"), "3");
    ASSERT_TRUE(c.exec("INSERT INTO Articulos (Nombre) VALUES ('Abrigo')").ok);
    // The explicit values moved the identity to 13; 14 to 16 went to the rows
    // that were put back.
    EXPECT_EQ(scalar(c, "SELECT MAX(Codigo) FROM Articulos"), "17");

    auto upd = c.exec("UPDATE Copia SET Codigo = NULL");
    EXPECT_TRUE(upd.hasDiag(515));
    EXPECT_EQ(scalar(c, "SELECT Codigo FROM Copia"), "9");
}

TEST_F(Transactions, NestingCommitAndRollbackCountAsSqlServerDoes)
{
    auto c = till();
    EXPECT_EQ(errorText(c.exec("COMMIT"), 3902), "The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.");
    EXPECT_EQ(errorText(c.exec("ROLLBACK TRANSACTION"), 3903),
              "The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.");

    EXPECT_EQ(scalar(c, "BEGIN TRAN Carga BEGIN TRANSACTION SELECT @@TRANCOUNT"), "2");
    ASSERT_TRUE(c.exec("INSERT INTO Copia VALUES (1, 'Nueva')").ok);
    EXPECT_EQ(scalar(c, "COMMIT TRAN SELECT @@TRANCOUNT"), "1");
    // The inner commit kept nothing for good: the outer rollback takes it all.
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM Copia"), "2");
    EXPECT_EQ(errorText(c.exec("ROLLBACK TRAN Otra"), 6401),
              "Cannot roll back Otra. No transaction or savepoint of that name was found.");
    EXPECT_EQ(scalar(c, "SELECT @@TRANCOUNT"), "1");
    EXPECT_EQ(scalar(c, "ROLLBACK TRAN Carga SELECT @@TRANCOUNT"), "0");
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM Copia"), "1");

    ASSERT_TRUE(c.exec("BEGIN TRAN INSERT INTO Copia VALUES (2, 'Otra') COMMIT").ok);
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM Copia"), "2");
}

TEST_F(Transactions, DdlInsideATransactionIsRolledBackWithIt)
{
    auto c = till();
    ASSERT_TRUE(c.exec("BEGIN TRANSACTION").ok);
    ASSERT_TRUE(c.exec("CREATE TABLE Nueva (N int)").ok);
    ASSERT_TRUE(c.exec("INSERT INTO Nueva VALUES (1)").ok);
    ASSERT_TRUE(c.exec("SELECT * INTO Copia2 FROM Articulos").ok);
    ASSERT_TRUE(c.exec("TRUNCATE TABLE Articulos").ok);
    ASSERT_TRUE(c.exec("DROP TABLE Copia").ok);
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM Articulos"), "0");
    EXPECT_EQ(errorText(c.exec("CREATE DATABASE Otra"), 226),
              "CREATE DATABASE statement not allowed within multi-statement transaction.");
    ASSERT_TRUE(c.exec("ROLLBACK").ok);

    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM Articulos"), "3");
    EXPECT_EQ(scalar(c, "SELECT Nombre FROM Copia"), "Vieja");
    EXPECT_EQ(scalar(c, "SELECT object_id('Nueva')"), "NULL");
    EXPECT_EQ(scalar(c, "SELECT object_id('Copia2')"), "NULL");
    // The truncated table's identity goes on from where it was.
    ASSERT_TRUE(c.exec("INSERT INTO Articulos (Nombre) VALUES ('Abrigo')").ok);
    EXPECT_EQ(scalar(c, "SELECT MAX(Codigo) FROM Articulos"), "4");
}

TEST_F(Transactions, AnOpenTransactionOutlivesItsBatchAndDiesWithItsSession)
{
    {
        auto c = till();
        ASSERT_TRUE(c.exec("BEGIN TRAN DELETE FROM Articulos").ok);
        EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM Articulos"), "0");
        EXPECT_EQ(scalar(c, "SELECT @@TRANCOUNT"), "1");
    }
    auto other = till();
    EXPECT_EQ(scalar(other, "SELECT COUNT(*) FROM Articulos"), "3");
}

// XACT_ABORT OFF: a constraint error ends only its statement, the batch and
// the transaction go on. ON: it rolls the whole transaction back and ends the batch.
TEST_F(Transactions, XactAbortDecidesWhatAnErrorTakesWithIt)
{
    auto c = till();
    auto off = c.exec("BEGIN TRAN "
                      "INSERT INTO Copia VALUES (1, 'a') "
                      "INSERT INTO Copia VALUES (NULL, 'b') "
                      "INSERT INTO Copia VALUES (3, 'c')");
    EXPECT_TRUE(off.hasDiag(515));
    EXPECT_EQ(scalar(c, "SELECT @@TRANCOUNT"), "1");
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM Copia"), "3");
    ASSERT_TRUE(c.exec("COMMIT").ok);

    auto on = c.exec("SET XACT_ABORT ON "
                     "BEGIN TRAN "
                     "INSERT INTO Copia VALUES (4, 'd') "
                     "INSERT INTO Copia VALUES (NULL, 'e') "
                     "INSERT INTO Copia VALUES (6, 'f')");
    EXPECT_TRUE(on.hasDiag(515));
    EXPECT_EQ(scalar(c, "SELECT @@TRANCOUNT"), "0");
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM Copia"), "3");
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM Copia WHERE Codigo = 6"), "0");
}

// The proof that a client's time-out cannot leave half a copy: one million
// rows cancelled part-way leave the target as it was.
TEST_F(Transactions, AStatementCancelledByTheClientTimeOutIsRolledBack)
{
    auto c = till();
    c.setQueryTimeout(1);
    const std::string copy = "INSERT INTO Copia (Codigo, Nombre) "
                             "SELECT a.N + 10*b.N + 100*c.N + 1000*d.N + 10000*e.N + 100000*g.N, "
                             "LEFT(REPLICATE(CONVERT(varchar(10), a.N * b.N + c.N), 12) + 'articulo', 30) "
                             "FROM Digitos a, Digitos b, Digitos c, Digitos d, Digitos e, Digitos g "
                             "WHERE a.N + b.N + c.N + d.N + e.N + g.N >= 0 AND 'copia' LIKE '%pia'";
    auto r = c.exec(copy);
    EXPECT_FALSE(r.ok);
    bool timedOut = false;
    for (const auto& d : r.diags) timedOut = timedOut || d.sqlState == "HYT00";
    EXPECT_TRUE(timedOut) << describe(r.diags);
    c.setQueryTimeout(0);
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM Copia"), "1");
    for (const auto& e : f.sim->server("TPV19").journal().entries())
        if (e.text == copy) {
            EXPECT_FALSE(e.ok);
            EXPECT_EQ(e.errorMessage, "cancelled by the client");
        }

    // Inside a transaction the cancelled statement goes, what came before stays.
    c.setQueryTimeout(1);
    ASSERT_TRUE(c.exec("BEGIN TRAN INSERT INTO Copia VALUES (1, 'antes')").ok);
    EXPECT_FALSE(c.exec(copy).ok);
    c.setQueryTimeout(0);
    EXPECT_EQ(scalar(c, "SELECT @@TRANCOUNT"), "1");
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM Copia"), "2");
    ASSERT_TRUE(c.exec("ROLLBACK").ok);

    // Under XACT_ABORT the attention takes the whole transaction.
    c.setQueryTimeout(1);
    ASSERT_TRUE(c.exec("SET XACT_ABORT ON BEGIN TRAN INSERT INTO Copia VALUES (1, 'antes')").ok);
    EXPECT_FALSE(c.exec(copy).ok);
    c.setQueryTimeout(0);
    EXPECT_EQ(scalar(c, "SELECT @@TRANCOUNT"), "0");
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM Copia"), "1");
}

// Compiling a batch takes no lock on the rows: a column missing from a
// table another session is writing is refused at once, without waiting.
TEST_F(Transactions, AnUnboundColumnOfALockedTableIsRefusedWithoutWaiting)
{
    auto writer = till();
    auto reader = till();
    ASSERT_TRUE(writer.exec("BEGIN TRAN INSERT INTO Copia VALUES (1, 'sin confirmar')").ok);
    auto refused = reader.exec("SET LOCK_TIMEOUT 100 SELECT NoExiste FROM Copia");
    EXPECT_EQ(errorText(refused, 207), "Invalid column name 'NoExiste'.");
    EXPECT_EQ(errorText(reader.exec("SET LOCK_TIMEOUT 100 SELECT COUNT(*) FROM Copia"), 1222),
              "Lock request time out period exceeded.");
    ASSERT_TRUE(writer.exec("ROLLBACK").ok);
}

TEST_F(Transactions, ASecondSessionWaitsForTheTablesAnOpenTransactionWrote)
{
    auto writer = till();
    auto reader = till();
    ASSERT_TRUE(writer.exec("BEGIN TRAN INSERT INTO Copia VALUES (1, 'sin confirmar')").ok);

    auto timedOut = reader.exec("SET LOCK_TIMEOUT 100 SELECT COUNT(*) FROM Copia");
    EXPECT_EQ(errorText(timedOut, 1222), "Lock request time out period exceeded.");
    // A table the transaction only read, or never touched, is free.
    EXPECT_EQ(scalar(reader, "SELECT COUNT(*) FROM Articulos"), "3");

    // Without a lock time-out the reader waits until its client gives up...
    reader.setQueryTimeout(1);
    auto waited = reader.exec("SET LOCK_TIMEOUT -1 SELECT COUNT(*) FROM Copia");
    bool cancelled = false;
    for (const auto& d : waited.diags) cancelled = cancelled || d.sqlState == "HYT00";
    EXPECT_TRUE(cancelled) << describe(waited.diags);

    // ...or the transaction ends, and then it sees the committed rows.
    ASSERT_TRUE(writer.exec("COMMIT").ok);
    EXPECT_EQ(scalar(reader, "SELECT COUNT(*) FROM Copia"), "2");
}

TEST_F(Transactions, TwoTransactionsWaitingOnEachOtherEndInADeadlock)
{
    auto a = till();
    auto b = till();
    ASSERT_TRUE(a.exec("BEGIN TRAN UPDATE Copia SET Nombre = 'a'").ok);
    ASSERT_TRUE(b.exec("BEGIN TRAN UPDATE Articulos SET Nombre = 'b'").ok);
    // a waits for b on another thread while b asks for a's table.
    std::thread first([&] { a.exec("SELECT COUNT(*) FROM Articulos"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto victim = b.exec("SELECT COUNT(*) FROM Copia");
    first.join();
    EXPECT_EQ(errorText(victim, 1205), "Transaction (Process ID 51) was deadlocked on lock resources with another "
                                       "process and has been chosen as the deadlock victim. Rerun the transaction.");
    EXPECT_EQ(scalar(b, "SELECT @@TRANCOUNT"), "0");
    EXPECT_EQ(scalar(a, "SELECT @@TRANCOUNT"), "1");
    ASSERT_TRUE(a.exec("COMMIT").ok);
    EXPECT_EQ(scalar(b, "SELECT COUNT(*) FROM Articulos WHERE Nombre = 'b'"), "0");
    EXPECT_EQ(scalar(b, "SELECT COUNT(*) FROM Copia WHERE Nombre = 'a'"), "1");
}

// The tills have no distributed transaction coordinator: a linked server read
// inside a transaction cannot enlist the central server.
TEST_F(Transactions, ALinkedServerReadInsideATransactionIsRefusedWithoutACoordinator)
{
    const std::string copy = "INSERT INTO Copia (Codigo, Nombre) SELECT Codigo, Host FROM [CENTRAL].VexaDis.dbo.TPVS";
    struct Case {
        const char* server;
        const char* message;
    };
    const Case cases[] = {
        {"TPV19", "The operation could not be performed because OLE DB provider \"SQLNCLI11\" for linked server "
                  "\"CENTRAL\" was unable to begin a distributed transaction."},
        {"TPV00", "The operation could not be performed because the OLE DB provider 'SQLOLEDB' was unable to begin a "
                  "distributed transaction."},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.server);
        auto c = till(k.server, k.server == std::string("TPV00") ? "7.1" : "7.4");
        ASSERT_TRUE(c.exec("BEGIN TRAN").ok);
        auto refused = c.exec(copy);
        EXPECT_EQ(errorText(refused, 7391), k.message);
        // Even a read alone is promoted.
        EXPECT_TRUE(c.exec("SELECT COUNT(*) FROM [CENTRAL].VexaDis.dbo.TPVS").hasDiag(7391));
        ASSERT_TRUE(c.exec("ROLLBACK").ok);
        // Outside a transaction the same read works.
        ASSERT_TRUE(c.exec(copy).ok);
        EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM Copia"), "3");
    }
}

TEST_F(Transactions, ACoordinatorSwitchedOnLetsTheLinkedReadEnlist)
{
    auto setup = serverSetup("TPVDTC", kVersion2019, {kTill});
    setup.config.distributedTransactions = true;
    f.add(setup);
    auto c = till("TPVDTC");
    ASSERT_TRUE(c.exec("BEGIN TRAN INSERT INTO Copia SELECT Codigo, Host FROM [CENTRAL].VexaDis.dbo.TPVS").ok);
    ASSERT_TRUE(c.exec("ROLLBACK").ok);
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM Copia"), "1");
}

TEST_F(Transactions, TemporaryTablesArePrivateToTheirSessionAndGoWithIt)
{
    auto c = till();
    ASSERT_TRUE(c.exec("CREATE TABLE #Pendientes (Codigo int NOT NULL)").ok);
    ASSERT_TRUE(c.exec("INSERT INTO #Pendientes SELECT Codigo FROM Articulos").ok);
    ASSERT_TRUE(c.exec("SELECT Codigo, Host INTO #Cajas FROM [CENTRAL].VexaDis.dbo.TPVS").ok);
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM #Pendientes"), "3");
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM #Cajas"), "2");
    EXPECT_NE(scalar(c, "SELECT object_id('tempdb..#Pendientes')"), "NULL");
    EXPECT_EQ(scalar(c, "SELECT object_id('#Pendientes')"), "NULL");  // only through tempdb
    EXPECT_EQ(errorText(c.exec("CREATE TABLE #Cajas (N int)"), 2714), "There is already an object named '#Cajas' in the database.");

    auto other = till();
    EXPECT_EQ(errorText(other.exec("SELECT * FROM #Pendientes"), 208), "Invalid object name '#Pendientes'.");
    EXPECT_EQ(scalar(other, "SELECT object_id('tempdb..#Pendientes')"), "NULL");
    ASSERT_TRUE(other.exec("CREATE TABLE #Pendientes (Otra varchar(5))").ok);  // a table of its own

    ASSERT_TRUE(c.exec("DROP TABLE #Cajas").ok);
    EXPECT_TRUE(c.exec("SELECT * FROM #Cajas").hasDiag(208));
    const std::string left = "SELECT COUNT(*) FROM tempdb.INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME LIKE '#Pendientes%'";
    EXPECT_EQ(scalar(other, left), "2");
    c.close();
    // The server notices the closed connection on its own thread.
    std::string count;
    for (int i = 0; i < 100 && (count = scalar(other, left)) != "1"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(count, "1");
}

// From TDS 7.2 on the client learns the transaction's descriptor from an
// ENVCHANGE and sends it back in the headers of each request of it.
TEST_F(Transactions, TheClientCarriesTheTransactionDescriptorItWasGiven)
{
    for (const char* tds : {"7.1", "7.4"}) {
        SCOPED_TRACE(tds);
        f.sim->server("TPV19").journal().clear();
        auto c = till("TPV19", tds);
        ASSERT_TRUE(c.exec("BEGIN TRAN").ok);
        ASSERT_TRUE(c.exec("SELECT 1").ok);
        ASSERT_TRUE(c.exec("COMMIT").ok);
        ASSERT_TRUE(c.exec("SELECT 2").ok);
        std::vector<uint64_t> sent;
        for (const auto& e : f.sim->server("TPV19").journal().entries())
            if (e.kind == sqlsim::JournalEntry::Kind::Batch) sent.push_back(e.transaction);
        ASSERT_EQ(sent.size(), 4u);
        EXPECT_EQ(sent[0], 0u);
        EXPECT_EQ(sent[3], 0u);
        if (std::string(tds) == "7.1") {
            EXPECT_EQ(sent[1], 0u);
        } else {
            EXPECT_NE(sent[1], 0u);
            EXPECT_EQ(sent[2], sent[1]);
        }
    }
}

// ODBC's own transactions: from 7.2 on FreeTDS begins, commits and rolls back
// with transaction manager requests.
TEST_F(Transactions, TheDriversManualCommitModeRollsBack)
{
    for (const char* tds : {"7.1", "7.4"}) {
        SCOPED_TRACE(tds);
        auto c = till("TPV19", tds);
        ASSERT_TRUE(c.setAutocommit(false));
        ASSERT_TRUE(c.exec("DELETE FROM Copia").ok);
        EXPECT_EQ(scalar(c, "SELECT @@TRANCOUNT"), "1");
        ASSERT_TRUE(c.endTransaction(false));
        EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM Copia"), "1");
        ASSERT_TRUE(c.exec("INSERT INTO Copia VALUES (2, 'b')").ok);
        ASSERT_TRUE(c.endTransaction(true));
        ASSERT_TRUE(c.setAutocommit(true));
        EXPECT_EQ(scalar(c, "SELECT @@TRANCOUNT"), "0");
        EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM Copia"), "2");
        ASSERT_TRUE(c.exec("DELETE FROM Copia WHERE Codigo = 2").ok);
    }
}

// A database cannot go while another session's transaction holds what it
// wrote there, a table it dropped included.
TEST_F(Transactions, DroppingADatabaseWaitsForTheTransactionsThatWroteToIt)
{
    auto a = f.connect("TPV19", "master");
    auto b = f.connect("TPV19", "master");
    ASSERT_TRUE(a.exec("BEGIN TRAN DROP TABLE Caja.dbo.Copia").ok);
    auto refused = b.exec("SET LOCK_TIMEOUT 100 DROP DATABASE Caja");
    EXPECT_TRUE(refused.hasDiag(1222)) << describe(refused.diags);
    ASSERT_TRUE(a.exec("ROLLBACK").ok);
    EXPECT_EQ(scalar(a, "SELECT COUNT(*) FROM Caja.dbo.Copia"), "1");
    auto dropped = b.exec("DROP DATABASE Caja");
    EXPECT_TRUE(dropped.ok) << describe(dropped.diags);
}

TEST_F(Transactions, AKeyDisabledInsideARolledBackTransactionChecksAgain)
{
    for (const char* server : {"TPV19", "TPV00"}) {
        SCOPED_TRACE(server);
        auto c = till(server, server == std::string("TPV00") ? "7.1" : "7.4");
        ASSERT_TRUE(c.exec("CREATE TABLE Lineas (Articulo int NOT NULL CONSTRAINT FK_Lineas_Articulos "
                           "REFERENCES Articulos (Codigo))").ok);
        ASSERT_TRUE(c.exec("BEGIN TRAN ALTER TABLE Lineas NOCHECK CONSTRAINT ALL").ok);
        ASSERT_TRUE(c.exec("INSERT INTO Lineas VALUES (99)").ok);
        ASSERT_TRUE(c.exec("ROLLBACK").ok);
        EXPECT_EQ(scalar(c, "SELECT OBJECTPROPERTY(OBJECT_ID('FK_Lineas_Articulos'), 'CnstIsDisabled')"), "0");
        EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM Lineas"), "0");
        EXPECT_TRUE(c.exec("INSERT INTO Lineas VALUES (99)").hasDiag(547));
    }
}
