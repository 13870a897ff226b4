// Statements and recordsets over an open connection, as the engine uses them.

#include "db_fixture.h"

#include "platform/error.h"

#include <QDateTime>

#include <chrono>
#include <ctime>
#include <functional>

using namespace dbtest;

namespace {

const std::string kShop = R"(
CREATE DATABASE Tienda
GO
USE Tienda
CREATE TABLE Articulos (Codigo int PRIMARY KEY, Nombre nvarchar(40) NULL, Precio money NULL,
  Peso decimal(10,3) NULL, Activo bit NULL, Alta datetime NULL, Stock smallint NULL, Grande bigint NULL,
  Ratio float NULL, Foto varbinary(10) NULL, Ascii varchar(20) NULL)
INSERT INTO Articulos VALUES (1, N'Camisa Ñandú €', 12.5, 1.25, 1, '2026-03-04 05:06:07.123', -7, 9000000000, 0.5,
  0x0102FF, 'Peña')
INSERT INTO Articulos (Codigo, Nombre, Ascii) VALUES (2, N'', '')
INSERT INTO Articulos (Codigo) VALUES (3)
CREATE TABLE Cajas (Codigo int PRIMARY KEY, Nombre nvarchar(20) NULL)
)";

class Statements : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        f.add(testsupport::serverSetup("CENTRAL", testsupport::kVersion2019, {kShop}));
        c = open("CENTRAL", QStringLiteral("Tienda"), QStringLiteral("vexa"));
    }

    const sqlsim::JournalEntry lastStatement()
    {
        auto entries = f.sim->server("CENTRAL").journal().entries();
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            if (it->kind == sqlsim::JournalEntry::Kind::Batch || it->kind == sqlsim::JournalEntry::Kind::Rpc)
                return *it;
        return {};
    }

    int32_t count(const QString& table)
    {
        auto rs = c->Execute(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        return rs->Fields(0).Value.toLong();
    }

    std::unique_ptr<Connection> c;
};

} // namespace

TEST_F(Statements, RecordsAffectedIsTheCountTheServerReported)
{
    struct Case {
        const char* sql;
        int32_t affected;
    };
    const Case cases[] = {
        {"INSERT INTO Cajas (Codigo) VALUES (10), (11), (12)", 3},
        {"UPDATE Cajas SET Nombre = N'Caja' WHERE Codigo >= 11", 2},
        {"UPDATE Cajas SET Nombre = N'Nadie' WHERE Codigo = 99", 0},
        {"DELETE FROM Cajas WHERE Codigo = 12", 1},
        {"SELECT * INTO Copia FROM Cajas", 2},
        {"CREATE TABLE Nueva (Id int)", -1},
        {"SELECT Codigo FROM Cajas", -1},
        {"SET NOCOUNT ON UPDATE Cajas SET Nombre = N'Otra'", -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sql);
        int32_t affected = 12345;
        c->Execute(QString::fromUtf8(k.sql), &affected, adOptionUnspecified);
        EXPECT_EQ(affected, k.affected);
        sqlsim::JournalEntry sent = lastStatement();
        EXPECT_EQ(sent.text, k.sql);
        EXPECT_TRUE(sent.ok);
        if (k.affected >= 0) {
            EXPECT_EQ(sent.rowCount, std::optional<int64_t>(k.affected));
        }
    }
    EXPECT_EQ(count(QStringLiteral("Copia")), 2);
    EXPECT_EQ(count(QStringLiteral("Cajas")), 2);
}

TEST_F(Statements, ValuesKeepTheirTypesAndNullIsNotEmpty)
{
    auto rs = c->Execute(QStringLiteral("SELECT Codigo, Nombre, Precio, Peso, Activo, Alta, Stock, Grande, Ratio, "
                                        "Foto, Ascii FROM Articulos ORDER BY Codigo"));
    ASSERT_EQ(rs->State(), adStateOpen);
    ASSERT_EQ(rs->FieldCount(), 11);

    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields(0).Value.value().typeId(), QMetaType::Int);
    EXPECT_EQ(rs->Fields(0).Value.toLong(), 1);
    EXPECT_EQ(rs->Fields(1).Value.toString(), QStringLiteral("Camisa Ñandú €"));
    // Decimal and money: the exact digits, read as numbers on demand.
    EXPECT_EQ(rs->Fields(2).Value.value().typeId(), QMetaType::QString);
    EXPECT_DOUBLE_EQ(rs->Fields(2).Value.toDouble(), 12.5);
    EXPECT_EQ(rs->Fields(2).Value.toLong(), 12);  // 12.5 rounds to even
    EXPECT_EQ(rs->Fields(3).Value.toString(), QStringLiteral("1.250"));
    EXPECT_EQ(rs->Fields(4).Value, platform::Variant(true));
    EXPECT_EQ(rs->Fields(5).Value.value().toDateTime().date(), QDate(2026, 3, 4));
    EXPECT_EQ(rs->Fields(5).Value.value().toDateTime().time(), QTime(5, 6, 7, 123));
    EXPECT_EQ(rs->Fields(5).Value.toString(), QStringLiteral("04/03/2026 5:06:07"));
    EXPECT_EQ(rs->Fields(6).Value, platform::Variant(int32_t(-7)));
    EXPECT_EQ(rs->Fields(7).Value, platform::Variant(int64_t(9000000000)));
    EXPECT_EQ(rs->Fields(7).Value.value().typeId(), QMetaType::LongLong);
    EXPECT_EQ(rs->Fields(8).Value, platform::Variant(0.5));
    EXPECT_EQ(rs->Fields(9).Value.value().toByteArray(), QByteArray("\x01\x02\xFF", 3));
    EXPECT_EQ(rs->Fields(10).Value.toString(), QStringLiteral("Peña"));

    rs->MoveNext();
    EXPECT_FALSE(rs->Fields(1).Value.isNull());
    EXPECT_EQ(rs->Fields(1).Value.toString(), QString());
    EXPECT_FALSE(rs->Fields(10).Value.isNull());
    EXPECT_EQ(rs->Fields(10).Value.toString(), QString());
    EXPECT_TRUE(rs->Fields(2).Value.isNull());

    rs->MoveNext();
    for (int32_t i = 1; i < rs->FieldCount(); ++i)
        EXPECT_TRUE(rs->Fields(i).Value.isNull()) << "column " << i;
    EXPECT_EQ(raised([&] { rs->Fields(1).Value.toString(); }).number(), platform::errors::kInvalidUseOfNull);

    rs->MoveNext();
    EXPECT_TRUE(rs->Eof());
}

// A datetime is the server's wall-clock value, whatever the workstation's zone:
// the hour a change to summer time skips in Madrid is read as a valid time.
TEST_F(Statements, DatetimesAreReadAsTheServerHoldsThem)
{
    const QByteArray antes = qgetenv("TZ");
    qputenv("TZ", "Europe/Madrid");
    tzset();
    auto rs = c->Execute(QStringLiteral("SELECT CONVERT(datetime, '2026-03-29 02:30:00'), CONVERT(datetime, '2026-10-25 02:30:00')"));
    const QString salto = rs->Fields(0).Value.toString();
    const bool valida = rs->Fields(0).Value.value().toDateTime().isValid();
    const QString repetida = rs->Fields(1).Value.toString();
    if (antes.isNull()) qunsetenv("TZ");
    else qputenv("TZ", antes);
    tzset();
    EXPECT_EQ(salto, QStringLiteral("29/03/2026 2:30:00"));
    EXPECT_TRUE(valida);
    EXPECT_EQ(repetida, QStringLiteral("25/10/2026 2:30:00"));
}

TEST_F(Statements, FieldsByNameWithoutRegardToCaseAndNavigationErrors)
{
    Recordset rs;
    EXPECT_EQ(rs.State(), adStateClosed);
    rs.Open(QStringLiteral("SELECT Codigo, Nombre FROM Articulos WHERE Codigo <= 2 ORDER BY Codigo"), *c,
            adOpenForwardOnly, adLockOptimistic, adOptionUnspecified);
    ASSERT_EQ(rs.State(), adStateOpen);
    EXPECT_EQ(rs.Fields(QStringLiteral("CODIGO")).Value.toLong(), 1);
    EXPECT_EQ(rs.Fields(QStringLiteral("nombre")).Name, QStringLiteral("Nombre"));
    EXPECT_EQ(raised([&] { rs.Fields(QStringLiteral("Precio")); }).number(), platform::errors::kItemNotFound);
    EXPECT_EQ(raised([&] { rs.Fields(2); }).number(), platform::errors::kItemNotFound);
    EXPECT_EQ(raised([&] { rs.Open(QStringLiteral("SELECT 1"), *c); }).number(), platform::errors::kObjectOpen);

    rs.MoveNext();
    EXPECT_EQ(rs.Fields(QStringLiteral("codigo")).Value.toLong(), 2);
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(raised([&] { rs.Fields(0); }).number(), platform::errors::kEofOrBof);
    EXPECT_EQ(raised([&] { rs.MoveNext(); }).number(), platform::errors::kEofOrBof);

    rs.Close();
    EXPECT_EQ(rs.State(), adStateClosed);
    EXPECT_EQ(raised([&] { rs.Close(); }).number(), platform::errors::kObjectClosed);
    EXPECT_EQ(raised([&] { rs.Eof(); }).number(), platform::errors::kObjectClosed);
    EXPECT_EQ(raised([&] { rs.MoveNext(); }).number(), platform::errors::kObjectClosed);
    EXPECT_EQ(raised([&] { rs.Fields(0); }).number(), platform::errors::kObjectClosed);

    // Opened again on a query without rows: open, and at its end at once.
    rs.Open(QStringLiteral("SELECT Codigo FROM Articulos WHERE 1 = 2"), *c);
    EXPECT_TRUE(rs.Eof());
    rs.Close();
}

TEST_F(Statements, RowsAreReadAtOnceSoTheConnectionServesTheNextStatement)
{
    auto outer = c->Execute(QStringLiteral("SELECT Codigo FROM Articulos ORDER BY Codigo"));
    int32_t seen = 0;
    while (!outer->Eof()) {
        int32_t affected = -1;
        c->Execute(QStringLiteral("INSERT INTO Cajas (Codigo) VALUES (%1)").arg(outer->Fields(0).Value.toLong()),
                   &affected);
        EXPECT_EQ(affected, 1);
        outer->MoveNext();
        ++seen;
    }
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(count(QStringLiteral("Cajas")), 3);
}

TEST_F(Statements, StatementsWithoutRowsGiveAClosedRecordset)
{
    auto rs = c->Execute(QStringLiteral("UPDATE Cajas SET Nombre = N'x'"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->State(), adStateClosed);
    EXPECT_EQ(raised([&] { rs->Eof(); }).number(), platform::errors::kObjectClosed);

    Recordset byOpen;
    byOpen.Open(QStringLiteral("DELETE FROM Cajas"), *c);
    EXPECT_EQ(byOpen.State(), adStateClosed);

    Connection closed;
    Recordset none;
    EXPECT_EQ(raised([&] { none.Open(QStringLiteral("SELECT 1"), closed); }).number(),
              platform::errors::kConnectionInvalid);
}

TEST_F(Statements, ServerErrorsCarryTheServersMessageAndTheConnectionGoesOn)
{
    const char* failing[] = {
        "SELECT * FROM NoExiste",
        "SELECT * FORM Articulos",
        "INSERT INTO Articulos (Codigo) VALUES (1)",
        "SELECT Codigo FROM Articulos; SELECT * FROM NoExiste",  // after a first result
        "UPDATE Cajas SET Nombre = N'x'; SELECT * FROM NoExiste; SELECT 1",
    };
    for (const char* sql : failing) {
        SCOPED_TRACE(sql);
        platform::Error e = raised([&] { c->Execute(QString::fromUtf8(sql)); });
        sqlsim::JournalEntry sent = lastStatement();
        EXPECT_FALSE(sent.ok);
        EXPECT_EQ(e.number(), platform::errors::kCommandFailed);
        EXPECT_EQ(e.description().toStdString(), sent.errorMessage);
        EXPECT_FALSE(e.description().startsWith(QLatin1Char('['))) << e.what();
        EXPECT_EQ(count(QStringLiteral("Articulos")), 3);
    }
    EXPECT_EQ(raised([&] { c->Execute(QStringLiteral("SELECT * FROM NoExiste")); }).description(),
              QStringLiteral("Invalid object name 'NoExiste'."));

    // An error the server raises for a statement it would otherwise run.
    f.sim->server("CENTRAL").failNext("Cajas", 1205, "Transaction (Process ID 52) was deadlocked.", 13);
    Recordset rs;
    platform::Error deadlock = raised([&] { rs.Open(QStringLiteral("SELECT * FROM Cajas"), *c); });
    EXPECT_EQ(deadlock.description(), QStringLiteral("Transaction (Process ID 52) was deadlocked."));
    EXPECT_EQ(rs.State(), adStateClosed);
}

TEST_F(Statements, CommandTimeoutEndsASlowStatementAndTheConnectionGoesOn)
{
    f.sim->server("CENTRAL").addDelay("Lento", std::chrono::seconds(5));
    c->CommandTimeout = 1;
    platform::Error e = raised([&] { c->Execute(QStringLiteral("SELECT 'Lento'")); });
    EXPECT_EQ(e.number(), platform::errors::kTimeout);
    EXPECT_EQ(c->State(), adStateOpen);
    EXPECT_EQ(count(QStringLiteral("Articulos")), 3);

    Recordset rs;
    EXPECT_EQ(raised([&] { rs.Open(QStringLiteral("SELECT 'Lento'"), *c); }).number(), platform::errors::kTimeout);
    EXPECT_EQ(count(QStringLiteral("Articulos")), 3);
}

TEST_F(Statements, CommandTimeoutZeroWaitsAsLongAsTheStatementTakes)
{
    f.sim->server("CENTRAL").addDelay("Lento", std::chrono::milliseconds(1500));
    c->CommandTimeout = 0;
    auto rs = c->Execute(QStringLiteral("SELECT 'Lento' AS Respuesta"));
    EXPECT_EQ(rs->Fields(QStringLiteral("Respuesta")).Value.toString(), QStringLiteral("Lento"));
}

TEST_F(Statements, ALostConnectionRaisesAProviderError)
{
    f.sim->stop("CENTRAL");
    platform::Error e = raised([&] { c->Execute(QStringLiteral("SELECT 1")); });
    EXPECT_EQ(e.number(), platform::errors::kProvider);
    EXPECT_EQ(e.description(), QStringLiteral("[DBNETLIB][ConnectionRead (recv()).]General network error. "
                                              "Check your network documentation."));
}

// Every way a statement reaches the server sees the loss the same way: the
// connection reads closed afterwards, so its owner knows to open it again.
TEST_F(Statements, AConnectionLostUnderAStatementIsClosedAndOpensAgain)
{
    struct Case {
        const char* how;
        std::function<void(Connection&)> send;
    };
    const std::vector<Case> cases = {
        {"Execute", [](Connection& cn) { cn.Execute(QStringLiteral("SELECT 1")); }},
        {"Recordset", [](Connection& cn) {
             Recordset rs;
             rs.Open(QStringLiteral("SELECT Codigo FROM Cajas"), cn);
         }},
        {"Command", [](Connection& cn) {
             Command cmd;
             cmd.CommandType = adCmdStoredProc;
             cmd.CommandText = QStringLiteral("sp_helpdb");
             cmd.ActiveConnection = &cn;
             cmd.Execute(nullptr, adOptionUnspecified);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.how);
        auto cn = open("CENTRAL", QStringLiteral("Tienda"), QStringLiteral("vexa"));
        // The server goes away and is back before the next statement.
        f.sim->stop("CENTRAL");
        f.sim->start("CENTRAL");
        const size_t before = f.sim->server("CENTRAL").journal().entries().size();

        platform::Error e = raised([&] { k.send(*cn); });
        EXPECT_EQ(e.number(), platform::errors::kProvider);
        EXPECT_EQ(e.description(), QStringLiteral("[DBNETLIB][ConnectionRead (recv()).]General network error. "
                                                  "Check your network documentation."));
        EXPECT_EQ(cn->State(), adStateClosed);
        EXPECT_EQ(raised([&] { cn->Execute(QStringLiteral("SELECT 1")); }).number(), platform::errors::kObjectClosed);
        EXPECT_EQ(f.sim->server("CENTRAL").journal().entries().size(), before) << "the lost statement never arrived";

        // Opened again with the settings it had, it logs in anew and serves statements.
        cn->Open();
        EXPECT_EQ(cn->State(), adStateOpen);
        auto rs = cn->Execute(QStringLiteral("SELECT COUNT(*) FROM Cajas"));
        EXPECT_EQ(rs->Fields(0).Value.toLong(), 0);
        auto entries = f.sim->server("CENTRAL").journal().entries();
        ASSERT_EQ(entries.size(), before + 2);
        EXPECT_EQ(entries[before].kind, sqlsim::JournalEntry::Kind::Login);
        EXPECT_EQ(entries[before].database, "Tienda");
        EXPECT_EQ(entries[before + 1].text, "SELECT COUNT(*) FROM Cajas");
    }
}
