// Several tables refreshed in one batch, each in a transaction of its own
// under XACT_ABORT ON (no TRY/CATCH, which 2000 lacks), as SQL Server runs
// it: a failed table is rolled back and ends the batch, the tables before it
// stay committed, the ones after it never ran; IDENTITY_INSERT stays on
// after the rollback; a missing column fails the whole batch before any of it
// ran.

#include "clients_fixture.h"

using namespace clienttest;
using namespace testsupport;

namespace {

class TableBatches : public EachRelease {
protected:
    void SetUp() override
    {
        EachRelease::SetUp();
        c = std::make_unique<OdbcConnection>(odbc());
        ASSERT_TRUE(c->connected()) << describe(c->diags());
        for (const char* t : {"A", "B", "C"}) {
            const std::string n = t;
            ASSERT_TRUE(c->exec("CREATE TABLE " + n + " (Id int IDENTITY(1,1) PRIMARY KEY, Nombre varchar(10) NULL)\n"
                                "CREATE TABLE Origen" + n + " (Id int NOT NULL, Nombre varchar(10) NULL)\n"
                                "INSERT INTO " + n + " (Nombre) VALUES ('viejo')\n"
                                "INSERT INTO Origen" + n + " VALUES (1, 'nuevo')\n"
                                "INSERT INTO Origen" + n + " VALUES (2, 'nuevo')")
                            .ok);
        }
    }

    // One table's refresh as the batch holds it, with its temporary table numbered.
    static std::string refresh(const std::string& t, int n, const std::string& columns = "Id, Nombre")
    {
        const std::string temp = "#CopiaTabla" + std::to_string(n);
        return "SELECT " + columns + " INTO " + temp + " FROM Origen" + t + "\nBEGIN TRAN\nTRUNCATE TABLE " + t +
               "\nSELECT COUNT(*) FROM " + t + "\nSET IDENTITY_INSERT " + t + " ON\nINSERT INTO " + t + " (" + columns +
               ") SELECT " + columns + " FROM " + temp + "\nCOMMIT TRAN\nSELECT @@TRANCOUNT, COUNT(*) FROM " + t +
               "\nSET IDENTITY_INSERT " + t + " OFF\nDROP TABLE " + temp;
    }

    std::string rows(const std::string& t)
    {
        const auto r = c->exec("SELECT COUNT(*) FROM " + t + " WHERE Nombre = 'nuevo'");
        return r.rows.empty() ? "?" : r.rows[0][0].value_or("NULL");
    }

    std::unique_ptr<OdbcConnection> c;
};

TEST_P(TableBatches, AFailedTableKeepsItsRowsAndEndsTheBatchAfterTheTablesBeforeIt)
{
    // B's source repeats a key: its insertion fails inside its transaction.
    ASSERT_TRUE(c->exec("INSERT INTO OrigenB VALUES (1, 'nuevo')").ok);
    const auto r = c->exec("SET XACT_ABORT ON\n" + refresh("A", 1) + "\n" + refresh("B", 2) + "\n" + refresh("C", 3) +
                           "\nSET XACT_ABORT OFF");
    EXPECT_FALSE(r.ok);
    ASSERT_FALSE(r.diags.empty());
    EXPECT_EQ(r.diags[0].nativeError, 2627);
    // A's four results, then B's read and its emptied table read empty.
    ASSERT_EQ(r.sets.size(), 6u) << r.sets.size();
    EXPECT_EQ(r.sets[1].rows.at(0).at(0), std::optional<std::string>("0"));
    EXPECT_EQ(r.sets[3].rows.at(0).at(0), std::optional<std::string>("0"));
    EXPECT_EQ(r.sets[3].rows.at(0).at(1), std::optional<std::string>("2"));
    EXPECT_EQ(r.sets[5].rows.at(0).at(0), std::optional<std::string>("0"));
    EXPECT_EQ(rows("A"), "2");
    EXPECT_EQ(rows("B"), "0");
    EXPECT_EQ(c->exec("SELECT COUNT(*) FROM B").rows.at(0).at(0), std::optional<std::string>("1"));
    EXPECT_EQ(rows("C"), "0");
    EXPECT_EQ(c->exec("SELECT @@TRANCOUNT").rows.at(0).at(0), std::optional<std::string>("0"));
    // The rollback left B's insertion on: C's cannot start until it is off.
    const auto on = c->exec("SET IDENTITY_INSERT C ON");
    ASSERT_FALSE(on.ok);
    EXPECT_EQ(on.diags.at(0).nativeError, 8107);
    ASSERT_TRUE(c->exec("SET IDENTITY_INSERT B OFF\nSET XACT_ABORT OFF\n"
                        "IF OBJECT_ID('tempdb..#CopiaTabla2') IS NOT NULL DROP TABLE #CopiaTabla2").ok);
    // The rest of the batch, sent again, goes through.
    const auto rest = c->exec("SET XACT_ABORT ON\n" + refresh("C", 3) + "\nSET XACT_ABORT OFF");
    EXPECT_TRUE(rest.ok) << describe(rest.diags);
    EXPECT_EQ(rows("C"), "2");
}

TEST_P(TableBatches, AMissingColumnFailsTheWholeBatchBeforeAnyTableRan)
{
    const auto r = c->exec("SET XACT_ABORT ON\n" + refresh("A", 1) + "\n" + refresh("B", 2, "Id, Nombre, NoHay") + "\n" +
                           refresh("C", 3) + "\nSET XACT_ABORT OFF");
    EXPECT_FALSE(r.ok);
    ASSERT_FALSE(r.diags.empty());
    EXPECT_EQ(r.diags[0].nativeError, 207);
    EXPECT_TRUE(r.sets.empty());
    for (const char* t : {"A", "B", "C"}) EXPECT_EQ(rows(t), "0") << t;
    EXPECT_EQ(c->exec("SELECT OBJECT_ID('tempdb..#CopiaTabla1')").rows.at(0).at(0), std::nullopt);
}

TEST_P(TableBatches, ATemporaryTableOfItsOwnNamePerTable)
{
    std::string twice = refresh("A", 1) + "\n" + refresh("B", 1);
    const auto r = c->exec("SET XACT_ABORT ON\n" + twice + "\nSET XACT_ABORT OFF");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.diags.at(0).nativeError, 2714);
    EXPECT_EQ(rows("A"), "0");
    const auto ok = c->exec("SET XACT_ABORT ON\n" + refresh("A", 1) + "\n" + refresh("B", 2) + "\nSET XACT_ABORT OFF");
    EXPECT_TRUE(ok.ok) << describe(ok.diags);
    EXPECT_EQ(rows("A"), "2");
    EXPECT_EQ(rows("B"), "2");
}

INSTANTIATE_TEST_SUITE_P(Clients, TableBatches, testing::ValuesIn(kAllReleases), releaseName);

} // namespace
