// sqlsim as real clients see it: the FreeTDS ODBC driver and tsql.

#include "support/sim_fixture.h"
#include "support/tsql_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace testsupport;

namespace {

const std::string kShop = R"(
CREATE DATABASE Tienda
GO
USE Tienda
CREATE TABLE Tipos (
  Id int IDENTITY(1,1) PRIMARY KEY, Pequeno smallint, Grande bigint, Marca bit, Texto nvarchar(20), Ascii varchar(20),
  Fijo char(4), Fecha datetime, Importe decimal(10,2), Dinero money, Real float, Sello rowversion)
INSERT INTO Tipos (Pequeno, Grande, Marca, Texto, Ascii, Fijo, Fecha, Importe, Dinero, Real)
  VALUES (-7, 9000000000, 1, N'Ñandú €', 'Peña', 'ab', '2026-03-04 05:06:07.123', 1234.56, -12.3456, 0.5)
INSERT INTO Tipos (Pequeno) VALUES (NULL)
)";

class Clients : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.add(serverSetup("CENTRAL", kVersion2019, {kShop}));
        f.add(serverSetup("TPV05", kVersion2005, {kShop}));
        f.add(serverSetup("TPV00", kVersion2000, {kShop}));
    }
    SimFixture f;
};

} // namespace

TEST_F(Clients, LoginAcceptedRefusedAndMissingDatabase)
{
    auto ok = f.connect("CENTRAL", "Tienda");
    ASSERT_TRUE(ok.connected()) << describe(ok.diags());
    EXPECT_EQ(ok.serverName(), "CENTRAL");

    auto bad = OdbcConnection::open("127.0.0.1", f.sim->port("CENTRAL"), "sa", "wrong", "master");
    EXPECT_FALSE(bad.connected());
    bool found = false;
    for (const auto& d : bad.diags())
        if (d.nativeError == 18456) {
            found = true;
            EXPECT_EQ(serverMessage(d), "Login failed for user 'sa'.");
        }
    EXPECT_TRUE(found) << describe(bad.diags());

    auto missing = f.connect("CENTRAL", "NoHay");
    EXPECT_FALSE(missing.connected());
    bool db = false;
    for (const auto& d : missing.diags()) db = db || d.nativeError == 4060;
    EXPECT_TRUE(db) << describe(missing.diags());

    auto entries = f.sim->server("CENTRAL").journal().entries();
    ASSERT_GE(entries.size(), 3u);
    for (const auto& e : entries) EXPECT_EQ(e.text.find("wrong"), std::string::npos) << "a password reached the journal";
}

TEST_F(Clients, EveryTypeAndNullsOnEachProtocolVersion)
{
    for (auto [server, tds] : {std::pair{"CENTRAL", "7.4"}, {"TPV05", "7.2"}, {"TPV00", "7.1"}}) {
        SCOPED_TRACE(server);
        auto c = f.connect(server, "Tienda", "sa", tds);
        ASSERT_TRUE(c.connected()) << describe(c.diags());
        auto r = c.exec("SELECT Id, Pequeno, Grande, Marca, Texto, Ascii, Fijo, Fecha, Importe, Dinero, Real, Sello FROM Tipos ORDER BY Id");
        ASSERT_TRUE(r.ok) << describe(r.diags);
        ASSERT_EQ(r.rows.size(), 2u);
        const Row& a = r.rows[0];
        EXPECT_EQ(a[0], "1");
        EXPECT_EQ(a[1], "-7");
        EXPECT_EQ(a[2], "9000000000");
        EXPECT_EQ(a[3], "1");
        EXPECT_EQ(a[4], "Ñandú €");
        EXPECT_EQ(a[5], "Peña");
        EXPECT_EQ(a[6], "ab  ");
        EXPECT_EQ(a[7], "2026-03-04 05:06:07.123");
        EXPECT_EQ(a[8], "1234.56");
        EXPECT_EQ(a[9], "-12.3456");
        EXPECT_EQ(a[10], "0.5");
        ASSERT_TRUE(a[11].has_value());
        EXPECT_EQ(a[11]->size(), 16u);  // eight bytes as hex
        const Row& b = r.rows[1];
        for (size_t i = 1; i <= 10; ++i) EXPECT_FALSE(b[i].has_value()) << "column " << i;
        EXPECT_EQ(r.columns[0].sqlType, SQL_INTEGER);
        EXPECT_EQ(r.columns[1].sqlType, SQL_SMALLINT);
        EXPECT_EQ(r.columns[2].sqlType, SQL_BIGINT);
        EXPECT_EQ(r.columns[3].sqlType, SQL_BIT);
        EXPECT_EQ(r.columns[4].sqlType, SQL_WVARCHAR);
        EXPECT_EQ(r.columns[5].sqlType, SQL_VARCHAR);
        EXPECT_EQ(r.columns[6].sqlType, SQL_CHAR);
        EXPECT_EQ(r.columns[7].sqlType, SQL_TYPE_TIMESTAMP);
        EXPECT_TRUE(r.columns[1].nullable);
        EXPECT_FALSE(r.columns[0].nullable);
    }
}

TEST_F(Clients, RowCountsAndErrorsAsSqlServerReportsThem)
{
    auto c = f.connect("CENTRAL", "Tienda");
    ASSERT_TRUE(c.connected());
    EXPECT_EQ(c.exec("INSERT INTO Tipos (Pequeno) VALUES (1), (2), (3)").rowCount, 3);
    EXPECT_EQ(c.exec("UPDATE Tipos SET Marca = 0 WHERE Pequeno IS NOT NULL").rowCount, 4);
    EXPECT_EQ(c.exec("DELETE FROM Tipos WHERE Pequeno > 1").rowCount, 2);
    EXPECT_EQ(c.exec("SELECT Id INTO Copia FROM Tipos").rowCount, 3);
    auto quiet = c.exec("SET NOCOUNT ON UPDATE Tipos SET Marca = 1");
    EXPECT_TRUE(quiet.ok);
    EXPECT_EQ(quiet.rowCount, -1);

    auto err = c.exec("SELECT * FROM NoExiste");
    EXPECT_FALSE(err.ok);
    ASSERT_FALSE(err.diags.empty());
    EXPECT_EQ(err.diags[0].nativeError, 208);
    EXPECT_EQ(serverMessage(err.diags[0]), "Invalid object name 'NoExiste'.");

    auto syntax = c.exec("SELECT * FORM Tipos");
    EXPECT_TRUE(syntax.hasDiag(102)) << describe(syntax.diags);
}

TEST_F(Clients, LinkedServerProcedureCallAndFourPartNames)
{
    auto c = f.connect("CENTRAL", "Tienda", "vexa");
    ASSERT_TRUE(c.connected());
    std::string tpv = f.sim->dataSource("TPV05");
    std::string copy = "INSERT INTO Tipos (Pequeno) SELECT Pequeno FROM [" + tpv + "].Tienda.dbo.Tipos";
    auto before = c.exec(copy);
    EXPECT_TRUE(before.hasDiag(7202)) << describe(before.diags);

    EXPECT_TRUE(c.callProcedure("sp_addlinkedserver", {ProcParam::ofText("@server", tpv)}).ok);
    auto again = c.callProcedure("sp_addlinkedserver", {ProcParam::ofText("@server", tpv)});
    EXPECT_TRUE(again.hasDiag(15028)) << describe(again.diags);
    EXPECT_TRUE(c.callProcedure("sp_addlinkedsrvlogin",
                                {ProcParam::ofText("@rmtsrvname", tpv), ProcParam::ofText("@useself", "false"),
                                 ProcParam::ofText("@locallogin", std::nullopt), ProcParam::ofText("@rmtuser", "vexa"),
                                 ProcParam::ofText("@rmtpassword", kVexaPassword)})
                    .ok);
    auto after = c.exec(copy);
    ASSERT_TRUE(after.ok) << describe(after.diags);
    EXPECT_EQ(after.rowCount, 2);

    // The journals: the procedure calls as received, with the password masked,
    // and the read on the linked server under the mapped login.
    auto journal = f.journal("CENTRAL");
    EXPECT_NE(std::find(journal.begin(), journal.end(), "EXEC sp_addlinkedsrvlogin N'" + tpv + "', N'false', NULL, N'vexa', ***"),
              journal.end());
    auto remote = f.sim->server("TPV05").journal().entries();
    ASSERT_FALSE(remote.empty());
    EXPECT_EQ(remote.back().kind, sqlsim::JournalEntry::Kind::Linked);
    EXPECT_EQ(remote.back().login, "vexa");
    EXPECT_EQ(remote.back().text, "[Tienda].[dbo].[Tipos]");

    // A mapping to a login the remote server refuses fails the statement.
    EXPECT_TRUE(c.callProcedure("sp_addlinkedsrvlogin",
                                {ProcParam::ofText("@rmtsrvname", tpv), ProcParam::ofText("@useself", "false"),
                                 ProcParam::ofText("@locallogin", std::nullopt), ProcParam::ofText("@rmtuser", "vexa"),
                                 ProcParam::ofText("@rmtpassword", "otra")})
                    .ok);
    EXPECT_TRUE(c.exec(copy).hasDiag(18456));

    // A linked server whose data source answers to nothing.
    EXPECT_TRUE(c.callProcedure("sp_addlinkedserver", {ProcParam::ofText("@server", "NADIE")}).ok);
    EXPECT_TRUE(c.exec("SELECT * FROM NADIE.Tienda.dbo.Tipos").hasDiag(53));
    // A stopped server is as good as absent.
    f.sim->stop("TPV05");
    EXPECT_TRUE(c.exec(copy).hasDiag(53));
}

TEST_F(Clients, QueryTimeoutEndsWithAttentionAndTheConnectionGoesOn)
{
    auto c = f.connect("CENTRAL", "Tienda");
    ASSERT_TRUE(c.connected());
    f.sim->server("CENTRAL").addDelay("Lento", std::chrono::seconds(20));
    c.setQueryTimeout(1);
    auto slow = c.exec("SELECT 'Lento'");
    EXPECT_FALSE(slow.ok);
    bool timeout = false;
    for (const auto& d : slow.diags) timeout = timeout || d.sqlState == "HYT00";
    EXPECT_TRUE(timeout) << describe(slow.diags);
    auto next = c.exec("SELECT COUNT(*) FROM Tipos");
    ASSERT_TRUE(next.ok) << describe(next.diags);
    EXPECT_EQ(next.rows[0][0], "2");
}

TEST_F(Clients, InjectedFailureHitsOnlyTheNextMatchingStatement)
{
    auto c = f.connect("CENTRAL", "Tienda");
    f.sim->server("CENTRAL").failNext("Tipos", 1205, "Transaction (Process ID 52) was deadlocked.", 13);
    EXPECT_TRUE(c.exec("SELECT 1").ok);
    EXPECT_TRUE(c.exec("SELECT * FROM Tipos").hasDiag(1205));
    EXPECT_TRUE(c.exec("SELECT * FROM Tipos").ok);
}

TEST_F(Clients, InjectedFaultsHitTheMatchingStatementOfABatch)
{
    auto c = f.connect("CENTRAL", "Tienda");
    // Under XACT_ABORT the statement's failure takes the transaction and the rest of the batch.
    f.sim->server("CENTRAL").failNext("^INSERT INTO Tipos", 547, "The INSERT statement conflicted with the CHECK constraint.");
    auto r = c.exec("SET XACT_ABORT ON\nBEGIN TRAN\nDELETE FROM Tipos\nINSERT INTO Tipos (Pequeno) VALUES (1)\nCOMMIT TRAN");
    ASSERT_TRUE(r.hasDiag(547)) << describe(r.diags);
    auto after = c.exec("SET XACT_ABORT OFF SELECT @@TRANCOUNT, COUNT(*) FROM Tipos");
    ASSERT_TRUE(after.ok) << describe(after.diags);
    EXPECT_EQ(after.rows[0], (Row{"0", "2"}));
    // Without it, an error that ends only its statement lets the batch go on.
    f.sim->server("CENTRAL").failNext("^INSERT INTO Tipos", 8152, "String or binary data would be truncated.");
    r = c.exec("BEGIN TRAN\nINSERT INTO Tipos (Pequeno) VALUES (1)\nINSERT INTO Tipos (Pequeno) VALUES (2)\nCOMMIT TRAN");
    EXPECT_TRUE(r.hasDiag(8152));
    EXPECT_EQ(c.exec("SELECT Pequeno FROM Tipos WHERE Pequeno IN (1, 2)").rows, (std::vector<Row>{{"2"}}));
    // A statement held back by a delay leaves the other sessions free and the statements before it done.
    f.sim->server("CENTRAL").addDelay("^SELECT 'despues'$", std::chrono::milliseconds(300));
    auto other = f.connect("CENTRAL", "Tienda");
    std::thread slow([&] { c.exec("UPDATE Tipos SET Texto = N'antes' WHERE Pequeno = 2\nSELECT 'despues'"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto meanwhile = other.exec("SELECT 1");
    slow.join();
    EXPECT_TRUE(meanwhile.ok);
    f.sim->server("CENTRAL").clearDelays();
    EXPECT_EQ(other.exec("SELECT Texto FROM Tipos WHERE Pequeno = 2").rows, (std::vector<Row>{{"antes"}}));
    // The error carries the statement's line of the batch, as tsql shows it (the ODBC driver does not pass it on).
    f.sim->server("CENTRAL").failNext("^DELETE FROM Tipos WHERE", 547, "The DELETE statement conflicted with the REFERENCE constraint.");
    TsqlOptions o;
    o.port = f.sim->port("CENTRAL");
    o.user = "sa";
    o.password = kSaPassword;
    o.database = "Tienda";
    auto t = runTsql(o, {"SELECT 1\nSELECT 2\nDELETE FROM Tipos WHERE Id = 0"});
    EXPECT_NE(t.output.find("Msg 547 (severity 16, state 1) from CENTRAL Line 3"), std::string::npos) << t.output;
}

TEST_F(Clients, CatalogOf2000DiffersFrom2005)
{
    auto old = f.connect("TPV00");
    auto newer = f.connect("TPV05");
    ASSERT_TRUE(old.connected() && newer.connected());
    EXPECT_TRUE(old.exec("SELECT name FROM master.sys.sysdatabases").hasDiag(208));
    EXPECT_TRUE(old.exec("SELECT name FROM master.dbo.sysdatabases").ok);
    EXPECT_TRUE(newer.exec("SELECT name FROM master.sys.sysdatabases").ok);
    EXPECT_TRUE(newer.exec("SELECT name FROM master.dbo.sysdatabases").ok);
    EXPECT_TRUE(old.exec("SELECT srvname FROM master.sys.sysservers").hasDiag(208));
    auto version = old.exec("SELECT @@VERSION");
    ASSERT_TRUE(version.ok);
    EXPECT_EQ(version.rows[0][0], kVersion2000);
}

TEST_F(Clients, TsqlSeesResultsAndErrors)
{
    TsqlOptions o;
    o.port = f.sim->port("CENTRAL");
    o.user = "sa";
    o.password = kSaPassword;
    o.database = "Tienda";
    auto r = runTsql(o, {"SELECT Ascii FROM Tipos WHERE Id = 1", "SELECT * FROM NoExiste"});
    EXPECT_FALSE(r.timedOut);
    EXPECT_NE(r.output.find("Peña"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Invalid object name 'NoExiste'"), std::string::npos) << r.output;

    o.port = f.sim->port("TPV00");
    o.tdsVersion = "7.1";
    auto old = runTsql(o, {"SELECT @@VERSION"});
    EXPECT_NE(old.output.find("Microsoft SQL Server  2000"), std::string::npos) << old.output;
}

TEST_F(Clients, JournalHoldsExactlyWhatTheClientSent)
{
    f.sim->server("CENTRAL").journal().clear();
    auto c = f.connect("CENTRAL", "Tienda", "vexa");
    ASSERT_TRUE(c.connected());
    c.exec("SELECT COUNT(*) FROM Tipos");
    c.exec("SELECT * FROM NoExiste");
    auto entries = f.sim->server("CENTRAL").journal().entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].kind, sqlsim::JournalEntry::Kind::Login);
    EXPECT_EQ(entries[0].login, "vexa");
    EXPECT_EQ(entries[1].text, "SELECT COUNT(*) FROM Tipos");
    EXPECT_EQ(entries[1].database, "Tienda");
    EXPECT_TRUE(entries[1].ok);
    EXPECT_EQ(entries[1].rowCount, 1);
    EXPECT_FALSE(entries[2].ok);
    EXPECT_EQ(entries[2].errorNumber, 208);
    EXPECT_EQ(entries[2].errorMessage, "Invalid object name 'NoExiste'.");
}
