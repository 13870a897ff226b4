// A statement that fails inside BEGIN...END, through FreeTDS's ODBC driver
// and through tedious, on each release: with XACT_ABORT off an error that ends
// only its statement sets @@ERROR and the rest of the block and of the batch
// runs; an error that ends the batch skips both; with XACT_ABORT ON the error
// ends the batch and takes the transaction back.

#include "clients_fixture.h"

using namespace clienttest;
using namespace testsupport;

namespace {

constexpr const char* kSchema =
    "CREATE TABLE Ventas (Id int NOT NULL CONSTRAINT PK_Ventas PRIMARY KEY, Nombre varchar(10) NOT NULL)\n"
    "CREATE TABLE Lineas (Id int NOT NULL, Venta int NOT NULL CONSTRAINT FK_Lineas_Ventas REFERENCES Ventas (Id))\n"
    "CREATE TABLE Errores (Paso varchar(10) NOT NULL, Numero int NOT NULL)\n"
    "INSERT INTO Ventas VALUES (1, 'uno')";

// The block: its failing statement is on line 3; @@ERROR is kept right after
// it and after the last statement of the block.
std::string blockWith(const std::string& failing)
{
    return "BEGIN\n"
           "  INSERT INTO Ventas VALUES (2, 'dos')\n"
           "  " + failing + "\n"
           "  INSERT INTO Errores VALUES ('tras', @@ERROR)\n"
           "  INSERT INTO Ventas VALUES (9, 'fin')\n"
           "END\n"
           "INSERT INTO Errores VALUES ('lote', @@ERROR)";
}

struct StatementError {
    const char* what;
    const char* failing;
    int number2000, number2019;  // 2000 to 2008 R2, then 2019
    const char* messageStart;    // every release's message starts so
};

const StatementError kStatementErrors[] = {
    {"duplicate key", "INSERT INTO Ventas VALUES (1, 'otra')", 2627, 2627,
     "Violation of PRIMARY KEY constraint 'PK_Ventas'. Cannot insert duplicate key in object '"},
    {"NULL", "INSERT INTO Ventas VALUES (5, NULL)", 515, 515,
     "Cannot insert the value NULL into column 'Nombre', table 'Tienda.dbo.Ventas'; column does not allow nulls. INSERT "
     "fails."},
    {"truncation", "INSERT INTO Ventas VALUES (6, 'demasiado largo')", 8152, 2628, "String or binary data would be truncated"},
    {"foreign key", "INSERT INTO Lineas VALUES (1, 99)", 547, 547, ""},
};

class BlockErrors : public EachRelease {
protected:
    bool on2019() const { return std::string(release().server) == "CENTRAL"; }
    int numberOf(const StatementError& e) const { return on2019() ? e.number2019 : e.number2000; }

    // What the server ends with, read on a connection of its own.
    std::vector<Row> rows(const std::string& sql)
    {
        auto c = odbc();
        Result r = c.exec(sql);
        EXPECT_TRUE(r.ok) << describe(r.diags);
        return r.rows;
    }
    std::vector<Row> ventas() { return rows("SELECT Id FROM Ventas ORDER BY Id"); }
    std::vector<Row> errores() { return rows("SELECT Paso, Numero FROM Errores ORDER BY Paso DESC"); }

    void schema()
    {
        auto c = odbc();
        Result r = c.exec(kSchema);
        ASSERT_TRUE(r.ok) << describe(r.diags);
    }
};

Row row(std::initializer_list<const char*> values)
{
    Row r;
    for (const char* v : values) r.push_back(std::string(v));
    return r;
}

TEST_P(BlockErrors, AStatementErrorEndsOnlyItsStatementThroughTheDriver)
{
    for (const StatementError& e : kStatementErrors) {
        SCOPED_TRACE(e.what);
        schema();
        {
            auto c = odbc();
            Result r = c.exec(blockWith(e.failing));
            ASSERT_TRUE(r.hasDiag(numberOf(e))) << describe(r.diags);
            for (const Diag& d : r.diags) {
                if (d.nativeError == numberOf(e)) {
                    EXPECT_EQ(serverMessage(d).rfind(e.messageStart, 0), 0u) << serverMessage(d);
                }
            }
        }
        EXPECT_EQ(ventas(), (std::vector<Row>{row({"1"}), row({"2"}), row({"9"})}));
        EXPECT_EQ(errores(), (std::vector<Row>{row({"tras", std::to_string(numberOf(e)).c_str()}), row({"lote", "0"})}));
        auto c = odbc();
        ASSERT_TRUE(c.exec("DROP TABLE Lineas DROP TABLE Ventas DROP TABLE Errores").ok);
    }
}

TEST_P(BlockErrors, AStatementErrorEndsOnlyItsStatementThroughTedious)
{
    auto script = tedious();
    script.batch(kSchema).batch(blockWith("INSERT INTO Ventas VALUES (1, 'otra')")).batch(
        "SELECT Id FROM Ventas ORDER BY Id SELECT Paso, Numero FROM Errores ORDER BY Paso DESC");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 4u) << run.diagnostic();
    const auto& errors = run.step(2)["errors"];
    ASSERT_EQ(errors.size(), 1u) << run.step(2).dump();
    EXPECT_EQ(errors[0]["number"], 2627);
    EXPECT_EQ(errors[0]["lineNumber"], 3);
    EXPECT_EQ(rowsOf(run.step(3), 0), nlohmann::json::parse("[[1], [2], [9]]"));
    EXPECT_EQ(rowsOf(run.step(3), 1), nlohmann::json::parse(R"([["tras", 2627], ["lote", 0]])"));
}

// A conversion error ends the batch: nothing after it runs, in the block or
// after it, and what ran before it stays.
TEST_P(BlockErrors, AnErrorThatEndsTheBatchSkipsTheRestOfTheBlockAndTheBatch)
{
    schema();
    {
        auto c = odbc();
        Result r = c.exec(blockWith("INSERT INTO Ventas VALUES (CONVERT(int, 'siete'), 'siete')"));
        EXPECT_TRUE(r.hasDiag(245)) << describe(r.diags);
    }
    EXPECT_EQ(ventas(), (std::vector<Row>{row({"1"}), row({"2"})}));
    EXPECT_TRUE(errores().empty());
}

// Under XACT_ABORT ON the same statement error ends the batch and rolls the
// transaction back; with it off the transaction keeps both rows and commits.
TEST_P(BlockErrors, XactAbortDecidesWhetherTheErrorTakesTheTransactionBack)
{
    const std::string transaction = "BEGIN TRAN\n" + blockWith("INSERT INTO Ventas VALUES (1, 'otra')") + "\nCOMMIT TRAN";
    schema();
    {
        auto c = odbc();
        Result r = c.exec("SET XACT_ABORT ON\n" + transaction);
        EXPECT_TRUE(r.hasDiag(2627)) << describe(r.diags);
        EXPECT_EQ(c.exec("SELECT @@TRANCOUNT").rows, std::vector<Row>{row({"0"})});
    }
    EXPECT_EQ(ventas(), std::vector<Row>{row({"1"})});
    EXPECT_TRUE(errores().empty());
    {
        auto c = odbc();
        Result r = c.exec("SET XACT_ABORT OFF\n" + transaction);
        EXPECT_TRUE(r.hasDiag(2627)) << describe(r.diags);
        EXPECT_EQ(c.exec("SELECT @@TRANCOUNT").rows, std::vector<Row>{row({"0"})});
    }
    EXPECT_EQ(ventas(), (std::vector<Row>{row({"1"}), row({"2"}), row({"9"})}));
    EXPECT_EQ(errores(), (std::vector<Row>{row({"tras", "2627"}), row({"lote", "0"})}));
}

// A loop goes on past a statement error in its body, and @@ERROR tells each turn's.
TEST_P(BlockErrors, ALoopGoesOnPastAStatementError)
{
    schema();
    {
        auto c = odbc();
        Result r = c.exec("DECLARE @i int SET @i = 0\n"
                          "WHILE @i < 3\n"
                          "BEGIN\n"
                          "  SET @i = @i + 1\n"
                          "  INSERT INTO Ventas VALUES (@i, 'vuelta')\n"
                          "  INSERT INTO Errores VALUES (CONVERT(varchar(10), @i), @@ERROR)\n"
                          "END");
        EXPECT_TRUE(r.hasDiag(2627)) << describe(r.diags);
    }
    EXPECT_EQ(ventas(), (std::vector<Row>{row({"1"}), row({"2"}), row({"3"})}));
    EXPECT_EQ(rows("SELECT Paso, Numero FROM Errores ORDER BY Paso"),
              (std::vector<Row>{row({"1", "2627"}), row({"2", "0"}), row({"3", "0"})}));
}

INSTANTIATE_TEST_SUITE_P(Clients, BlockErrors, testing::ValuesIn(kAllReleases), releaseName);

} // namespace
