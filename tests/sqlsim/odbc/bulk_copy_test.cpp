// freebcp out of and into sqlsim: the SELECT it reads with, the INSERT BULK
// statement and the bulk load message (packet type 7: COLMETADATA, then a ROW
// token per row) it writes with, and what the server keeps of them.

#include "support/freebcp_runner.h"
#include "support/sim_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace testsupport;

namespace {

const std::string kShop = R"(
CREATE DATABASE Tienda
GO
USE Tienda
CREATE TABLE Familias (Familia int NOT NULL CONSTRAINT PK_Familias PRIMARY KEY, Nombre nvarchar(20) NULL)
INSERT INTO Familias VALUES (1, N'Ropa')
CREATE TABLE Articulos (Codigo int NOT NULL CONSTRAINT PK_Articulos PRIMARY KEY, Nombre varchar(30) NULL,
  Texto nvarchar(40) NULL, Precio money NULL, Alta datetime NULL, Peso decimal(9,3) NULL, Activo bit NULL,
  Familia int NULL CONSTRAINT FK_Articulos_Familias REFERENCES Familias (Familia))
INSERT INTO Articulos VALUES (1, 'uno', N'Ñandú €', 1.5, '2026-01-02 10:00:00', 1.250, 1, 1)
INSERT INTO Articulos VALUES (2, 'dos', NULL, NULL, NULL, NULL, 0, NULL)
INSERT INTO Articulos VALUES (3, 'tres, con coma', N'', -12.3456, '1999-12-31 23:59:59.997', -0.5, NULL, 1)
CREATE TABLE Copia (Codigo int NOT NULL CONSTRAINT PK_Copia PRIMARY KEY, Nombre varchar(30) NULL,
  Texto nvarchar(40) NULL, Precio money NULL, Alta datetime NULL, Peso decimal(9,3) NULL, Activo bit NULL,
  Familia int NULL CONSTRAINT FK_Copia_Familias REFERENCES Familias (Familia))
CREATE TABLE Tickets (Id int IDENTITY(1,1) NOT NULL PRIMARY KEY, Caja varchar(10) NULL DEFAULT 'CAJA1')
)";

class BulkCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.add(serverSetup("TPV09", kVersion2019, {kShop}));
        dir = std::filesystem::temp_directory_path() / ("sqlsim_bcp_" + std::to_string(::getpid()) + "_" +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        c = std::make_unique<OdbcConnection>(f.connect("TPV09", "Tienda"));
        ASSERT_TRUE(c->connected()) << describe(c->diags());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    FreebcpResult bcp(const std::string& table, const std::string& direction, const std::string& file,
                      std::vector<std::string> extra = {})
    {
        FreebcpRun run;
        run.table = "Tienda.dbo." + table;
        run.direction = direction;
        run.file = (dir / file).string();
        run.port = f.sim->port("TPV09");
        run.user = "sa";
        run.password = kSaPassword;
        run.extra = std::move(extra);
        return runFreebcp(run);
    }
    std::string read(const std::string& file)
    {
        std::ifstream in(dir / file);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void write(const std::string& file, const std::string& text) { std::ofstream(dir / file) << text; }
    std::vector<Row> rows(const std::string& sql)
    {
        auto r = c->exec(sql);
        EXPECT_TRUE(r.ok) << sql << "\n" << describe(r.diags);
        return r.rows;
    }
    std::vector<sqlsim::JournalEntry> bulkLoads()
    {
        std::vector<sqlsim::JournalEntry> out;
        for (const auto& e : f.sim->server("TPV09").journal().entries())
            if (e.kind == sqlsim::JournalEntry::Kind::BulkLoad) out.push_back(e);
        return out;
    }

    SimFixture f;
    std::filesystem::path dir;
    std::unique_ptr<OdbcConnection> c;
};

const std::string kColumns = "SELECT Codigo, Nombre, Texto, Precio, Alta, Peso, Activo, Familia FROM ";

} // namespace

TEST_F(BulkCopy, OutAndBackInKeepsEveryValueAndNull)
{
    auto out = bcp("Articulos", "out", "articulos.txt");
    ASSERT_EQ(out.exitCode, 0) << out.output;
    EXPECT_NE(out.output.find("3 rows copied"), std::string::npos) << out.output;
    // bcp writes NULL as an empty field, and an empty string as a NUL character.
    EXPECT_EQ(read("articulos.txt"),
              std::string("1\tuno\tÑandú €\t1.5000\t2026-01-02 10:00:00.000\t1.250\t1\t1\n"
                          "2\tdos\t\t\t\t\t0\t\n"
                          "3\ttres, con coma\t") + '\0' + "\t-12.3456\t1999-12-31 23:59:59.997\t-0.500\t\t1\n");

    auto in = bcp("Copia", "in", "articulos.txt");
    ASSERT_EQ(in.exitCode, 0) << in.output;
    EXPECT_EQ(rows(kColumns + "Copia ORDER BY Codigo"), rows(kColumns + "Articulos ORDER BY Codigo"));

    auto statements = f.journal("TPV09");
    bool insertBulk = false;
    for (const auto& s : statements) insertBulk = insertBulk || s.rfind("insert bulk Tienda.dbo.Copia (", 0) == 0;
    EXPECT_TRUE(insertBulk);
    auto loads = bulkLoads();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].text, "(bulk load of 3 rows into Tienda.dbo.Copia)");
    EXPECT_TRUE(loads[0].ok);
    EXPECT_EQ(loads[0].rowCount, 3);
}

TEST_F(BulkCopy, ADuplicateKeyLoadsNoneOfTheRows)
{
    write("dup.txt", "7\tsiete\t\t\t\t\t\t\n1\tuno otra vez\t\t\t\t\t\t\n");
    ASSERT_TRUE(c->exec("INSERT INTO Copia (Codigo, Nombre) VALUES (1, 'uno')").ok);
    auto in = bcp("Copia", "in", "dup.txt");
    EXPECT_NE(in.output.find("Violation of PRIMARY KEY constraint 'PK_Copia'. Cannot insert duplicate key in object "
                             "'dbo.Copia'. The duplicate key value is (1)."),
              std::string::npos)
        << in.output;
    EXPECT_EQ(rows("SELECT Codigo, Nombre FROM Copia"), (std::vector<Row>{{"1", "uno"}}));
    auto loads = bulkLoads();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_FALSE(loads[0].ok);
    EXPECT_EQ(loads[0].errorNumber, 2627);
}

TEST_F(BulkCopy, IdentityValuesAreTheServersUnlessKeptAndEmptyFieldsTakeDefaults)
{
    write("tickets.txt", "10\tCAJA2\n20\t\n");
    auto numbered = bcp("Tickets", "in", "tickets.txt");
    ASSERT_EQ(numbered.exitCode, 0) << numbered.output;
    EXPECT_EQ(rows("SELECT Id, Caja FROM Tickets ORDER BY Id"), (std::vector<Row>{{"1", "CAJA2"}, {"2", "CAJA1"}}));

    auto kept = bcp("Tickets", "in", "tickets.txt", {"-E"});
    ASSERT_EQ(kept.exitCode, 0) << kept.output;
    EXPECT_EQ(rows("SELECT Id, Caja FROM Tickets ORDER BY Id"),
              (std::vector<Row>{{"1", "CAJA2"}, {"2", "CAJA1"}, {"10", "CAJA2"}, {"20", "CAJA1"}}));
    bool identityInsert = false;
    for (const auto& s : f.journal("TPV09")) identityInsert = identityInsert || s == "set identity_insert Tienda.dbo.Tickets on";
    EXPECT_TRUE(identityInsert);
}

TEST_F(BulkCopy, ForeignKeysAreCheckedOnlyWhenAsked)
{
    write("huerfanos.txt", "8\tocho\t\t\t\t\t\t99\n");
    auto checked = bcp("Copia", "in", "huerfanos.txt", {"-h", "CHECK_CONSTRAINTS"});
    EXPECT_NE(checked.output.find("The INSERT statement conflicted with the FOREIGN KEY constraint \"FK_Copia_Familias\"."),
              std::string::npos)
        << checked.output;
    EXPECT_TRUE(rows("SELECT Codigo FROM Copia").empty());
    EXPECT_EQ(rows("SELECT is_not_trusted FROM sys.foreign_keys WHERE name = 'FK_Copia_Familias'"), (std::vector<Row>{{"0"}}));

    // As SQL Server does, rows loaded without the check stay, and the key is no longer trusted.
    auto unchecked = bcp("Copia", "in", "huerfanos.txt");
    ASSERT_EQ(unchecked.exitCode, 0) << unchecked.output;
    EXPECT_EQ(rows("SELECT Codigo, Familia FROM Copia"), (std::vector<Row>{{"8", "99"}}));
    EXPECT_EQ(rows("SELECT is_not_trusted FROM sys.foreign_keys WHERE name = 'FK_Copia_Familias'"), (std::vector<Row>{{"1"}}));
}
