// A batch of several statements read to its end through the driver: every
// result before an error, the error itself, and what the driver lets be
// known of the results after it.

#include "db_fixture.h"

#include "platform/error.h"

using namespace dbtest;

namespace {

const std::string kShop = R"(
CREATE DATABASE Tienda
GO
USE Tienda
CREATE TABLE Cajas (Codigo int PRIMARY KEY, Nombre nvarchar(20) NULL)
INSERT INTO Cajas VALUES (1, N'uno')
INSERT INTO Cajas VALUES (2, N'dos')
)";

class Batches : public DbTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        f.add(testsupport::serverSetup("CAJA", GetParam(), {kShop}));
        c = open("CAJA", QStringLiteral("Tienda"));
    }

    int32_t cajas()
    {
        auto rs = c->Execute(QStringLiteral("SELECT COUNT(*) FROM Cajas"));
        return rs->Fields(0).Value.toLong();
    }

    std::unique_ptr<Connection> c;
};

// "rows 1" for a result set (its first value), "count 2" for a row count.
std::vector<std::string> described(const BatchAnswer& answer)
{
    std::vector<std::string> out;
    for (const BatchResult& r : answer.results)
        out.push_back(r.hasRows ? "rows " + (r.rows.empty() ? std::string("none") : r.rows[0][0].toString().toStdString())
                                : "count " + std::to_string(r.recordsAffected));
    return out;
}

const char* kDuplicate = "INSERT INTO Cajas VALUES (1, N'otra')";
const char* kThird = "INSERT INTO Cajas VALUES (3, N'tres')";

TEST_P(Batches, EveryResultBeforeTheErrorAndTheErrorWhereverItComes)
{
    struct Case {
        const char* what;
        std::vector<std::string> statements;  // after SET XACT_ABORT
        bool xactAbort;
        std::vector<std::string> results;
        int32_t error;  // the server's number, 0 for none
        int32_t before;
        bool restUnknown;
        int32_t cajasAfter;  // what the server ran
    };
    const std::vector<Case> cases = {
        {"no error", {"SELECT 1 AS a", kThird, "SELECT COUNT(*) FROM Cajas"}, true, {"rows 1", "count 1", "rows 3"}, 0, -1,
         false, 3},
        // The driver gives nothing after a first error: the rest ran unseen.
        {"first, off", {kDuplicate, kThird, "SELECT 2 AS b"}, false, {}, 2627, 0, true, 3},
        {"first, on", {kDuplicate, kThird, "SELECT 2 AS b"}, true, {}, 2627, 0, true, 2},
        {"middle, off", {"SELECT 1 AS a", kDuplicate, kThird, "SELECT 2 AS b"}, false, {"rows 1", "count 1", "rows 2"}, 2627,
         1, false, 3},
        {"middle, on", {"SELECT 1 AS a", kDuplicate, kThird, "SELECT 2 AS b"}, true, {"rows 1"}, 2627, 1, false, 2},
        {"after a count, off", {"UPDATE Cajas SET Nombre = Nombre", kDuplicate, "SELECT 3 AS c"}, false, {"count 2", "rows 3"},
         2627, 1, false, 2},
        {"after a count, on", {"UPDATE Cajas SET Nombre = Nombre", kDuplicate, "SELECT 3 AS c"}, true, {"count 2"}, 2627, 1,
         false, 2},
        // A missing column fails the batch as it is compiled: nothing runs.
        {"compiled, off", {"SELECT 1 AS a", "SELECT NoHay FROM Cajas", kThird}, false, {}, 207, 0, true, 2},
        {"compiled, on", {"SELECT 1 AS a", "SELECT NoHay FROM Cajas", kThird}, true, {}, 207, 0, true, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c->Execute(QStringLiteral("DELETE FROM Cajas WHERE Codigo = 3"));
        QStringList lines{k.xactAbort ? QStringLiteral("SET XACT_ABORT ON") : QStringLiteral("SET XACT_ABORT OFF")};
        for (const std::string& s : k.statements) lines << q(s);
        const BatchAnswer answer = c->ExecuteBatch(lines.join(QLatin1Char('\n')));
        EXPECT_EQ(described(answer), k.results);
        ASSERT_EQ(answer.failed(), k.error != 0);
        if (answer.error) {
            EXPECT_EQ(answer.error->number(), platform::errors::kCommandFailed);
            EXPECT_EQ(answer.error->nativeError(), k.error);
            EXPECT_FALSE(answer.error->description().isEmpty());
            EXPECT_EQ(answer.error->resultsBefore(), k.before);
        }
        EXPECT_EQ(answer.restUnknown, k.restUnknown);
        EXPECT_EQ(c->State(), adStateOpen);
        c->Execute(QStringLiteral("SET XACT_ABORT OFF"));
        EXPECT_EQ(cajas(), k.cajasAfter);
    }
}

// Execute keeps raising the first error, with the results before it counted.
TEST_P(Batches, ExecuteRaisesTheFirstErrorAfterItsResults)
{
    const QString sql = QStringLiteral("SELECT 1 AS a\nUPDATE Cajas SET Nombre = Nombre\n") + q(kDuplicate);
    const platform::Error e = raised([&] { c->Execute(sql); });
    EXPECT_EQ(e.nativeError(), 2627);
    EXPECT_EQ(e.resultsBefore(), 2);
}

TEST_P(Batches, ALostConnectionIsTheAnswersErrorAndClosesTheConnection)
{
    f.sim->stop("CAJA");
    const BatchAnswer answer = c->ExecuteBatch(QStringLiteral("SELECT 1 AS a\nSELECT 2 AS b"));
    ASSERT_TRUE(answer.failed());
    EXPECT_EQ(answer.error->number(), platform::errors::kProvider);
    EXPECT_EQ(c->State(), adStateClosed);
    EXPECT_EQ(raised([&] { c->ExecuteBatch(QStringLiteral("SELECT 1")); }).number(), platform::errors::kObjectClosed);
}

INSTANTIATE_TEST_SUITE_P(Releases, Batches, ::testing::Values(testsupport::kVersion2000, testsupport::kVersion2008));

} // namespace
