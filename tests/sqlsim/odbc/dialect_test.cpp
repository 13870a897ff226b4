// Each release speaks its own dialect: a statement goes through the FreeTDS
// ODBC driver to a SQL Server 2000, 2005, 2008 R2 and 2019, and each answers
// as that release does, with its number and message, changing nothing when it
// refuses. The PRELOGIN answer of a 2000 has no MARS option.

#include "support/sim_fixture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <string>

using namespace testsupport;

namespace {

constexpr int kReleases = 4;
const std::array<const char*, kReleases> kServers = {"TPV00", "TPV05", "TPV08", "CENTRAL"};
const std::array<const char*, kReleases> kVersions = {kVersion2000, kVersion2005, kVersion2008, kVersion2019};

// Written in the 2000 dialect, so that every release takes it.
const std::string kSeed = R"(
CREATE DATABASE Tienda
GO
CREATE DATABASE Averiada
GO
USE Tienda
CREATE TABLE Filas (Codigo int NOT NULL, Nombre varchar(20) NULL)
INSERT INTO Filas (Codigo, Nombre) VALUES (1, 'uno')
INSERT INTO Filas (Codigo, Nombre) VALUES (2, 'dos')
CREATE TABLE Lineas (Codigo int NOT NULL, Nombre varchar(20) NULL)
CREATE TABLE Lineas2 (Codigo int NOT NULL, Nombre varchar(20) NULL)
CREATE TABLE Sobrante (Codigo int NULL)
GO
CREATE PROCEDURE Existente AS SELECT 1
)";

struct Outcome {
    enum class Kind { Accepted, Refused, NotSimulated };
    Kind kind = Kind::Accepted;
    int number = 0;
    std::string message;
    std::string after;  // first cell of the case's check query afterwards; empty: not run
};

Outcome ok(std::string after = "") { return {Outcome::Kind::Accepted, 0, "", std::move(after)}; }
Outcome refused(int number, std::string message, std::string after = "")
{
    return {Outcome::Kind::Refused, number, std::move(message), std::move(after)};
}
// The release has it but sqlsim does not simulate it: nothing to assert there.
Outcome notSimulated() { return {Outcome::Kind::NotSimulated, 0, "", ""}; }

// A syntax error away from a keyword: 170 with the line on 2000, 102 later.
Outcome syntax2000(const std::string& token, int line = 1, std::string after = "")
{
    return refused(170, "Line " + std::to_string(line) + ": Incorrect syntax near '" + token + "'.", std::move(after));
}
// A 2000 object whose owner is no user of the database; nothing is made.
Outcome missingOwner2000(const std::string& owner)
{
    return refused(2760, "Specified owner name '" + owner + "' either does not exist or you do not have permission to use it.", "0");
}
Outcome syntax(const std::string& token, std::string after = "")
{
    return refused(102, "Incorrect syntax near '" + token + "'.", std::move(after));
}
Outcome nearKeyword(const std::string& keyword, std::string after = "")
{
    return refused(156, "Incorrect syntax near the keyword '" + keyword + "'.", std::move(after));
}

struct Case {
    const char* name;
    const char* sql;
    std::string check;  // run on the same connection when an outcome has `after`
    std::array<Outcome, kReleases> on;  // 2000, 2005, 2008 R2, 2019
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const char* kTableExists = "SELECT COUNT(*) FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = ";

std::string tableExists(const std::string& name) { return std::string(kTableExists) + "'" + name + "'"; }

class Dialect : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite()
    {
        f = std::make_unique<SimFixture>();
        for (int r = 0; r < kReleases; ++r) f->add(serverSetup(kServers[r], kVersions[r], {kSeed}));
    }
    static void TearDownTestSuite() { f.reset(); }
    static std::unique_ptr<SimFixture> f;
};

std::unique_ptr<SimFixture> Dialect::f;

TEST_P(Dialect, EachReleaseAnswersAsSqlServerDoes)
{
    const Case& c = GetParam();
    for (int r = 0; r < kReleases; ++r) {
        const Outcome& want = c.on[size_t(r)];
        if (want.kind == Outcome::Kind::NotSimulated) continue;
        SCOPED_TRACE(kServers[size_t(r)]);
        auto conn = f->connect(kServers[size_t(r)], "Tienda");
        ASSERT_TRUE(conn.connected()) << describe(conn.diags());
        Result res = conn.exec(c.sql);
        if (want.kind == Outcome::Kind::Accepted) {
            EXPECT_TRUE(res.ok) << describe(res.diags);
        } else {
            EXPECT_FALSE(res.ok);
            ASSERT_FALSE(res.diags.empty());
            EXPECT_EQ(res.diags[0].nativeError, want.number);
            EXPECT_EQ(serverMessage(res.diags[0]), want.message);
        }
        auto entries = f->sim->server(kServers[size_t(r)]).journal().entries();
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.back().text, c.sql);
        EXPECT_EQ(entries.back().errorNumber, want.number);
        if (!want.after.empty()) {
            ASSERT_FALSE(c.check.empty());
            Result after = conn.exec(c.check);
            ASSERT_TRUE(after.ok) << describe(after.diags);
            ASSERT_FALSE(after.rows.empty());
            EXPECT_EQ(after.rows[0][0], want.after);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    RowConstructors, Dialect,
    ::testing::Values(
        Case{"MultiRowValues", "INSERT INTO Lineas (Codigo, Nombre) VALUES (1, 'uno'), (2, 'dos')",
             "SELECT COUNT(*) FROM Lineas",
             {syntax2000(",", 1, "0"), syntax(",", "0"), ok("2"), ok("2")}},
        Case{"InsertSelectUnionAll",
             "INSERT INTO Lineas2 (Codigo, Nombre) SELECT 1, 'uno' UNION ALL SELECT 2, 'dos'",
             "SELECT COUNT(*) FROM Lineas2", {ok("2"), ok("2"), ok("2"), ok("2")}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    MaxTypes, Dialect,
    ::testing::Values(
        Case{"VarcharMaxColumn", "CREATE TABLE Notas (Texto varchar(max))", tableExists("Notas"),
             {syntax2000("max", 1, "0"), ok("1"), ok("1"), ok("1")}},
        Case{"NvarcharMaxVariable", "DECLARE @t nvarchar(max) SET @t = N'x' SELECT @t", "",
             {syntax2000("max"), ok(), ok(), ok()}},
        Case{"VarbinaryMaxCast", "SELECT CAST(0x0102 AS varbinary(max))", "",
             {syntax2000("max"), ok(), ok(), ok()}},
        Case{"VarcharSized", "DECLARE @t varchar(8000) SET @t = 'x' SELECT @t", "", {ok(), ok(), ok(), ok()}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Top, Dialect,
    ::testing::Values(
        Case{"TopParenthesized", "SELECT TOP (1) Codigo FROM Filas ORDER BY Codigo", "",
             {syntax2000("("), ok(), ok(), ok()}},
        Case{"TopVariable", "DECLARE @n int SET @n = 1 SELECT TOP (@n) Codigo FROM Filas ORDER BY Codigo", "",
             {syntax2000("("), ok(), ok(), ok()}},
        Case{"TopNumber", "SELECT TOP 1 Codigo FROM Filas ORDER BY Codigo", "", {ok(), ok(), ok(), ok()}},
        Case{"TopPercent", "SELECT TOP 50 PERCENT Codigo FROM Filas ORDER BY Codigo", "",
             {ok(), ok(), ok(), ok()}},
        Case{"UpdateTop", "UPDATE TOP (1) Filas SET Nombre = Nombre", "",
             {nearKeyword("TOP"), ok(), ok(), ok()}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Schemas, Dialect,
    ::testing::Values(
        Case{"CreateSchema", "CREATE SCHEMA Ventas",
             "CREATE TABLE Ventas.Cierres (Id int) SELECT COUNT(*) FROM Ventas.Cierres",
             {syntax2000("Ventas"), ok("0"), ok("0"), ok("0")}},
        Case{"CreateSchemaNotFirst", "SELECT 1\nCREATE SCHEMA Compras", "",
             {syntax2000("Compras", 2), refused(111, "'CREATE SCHEMA' must be the first statement in a query batch."),
              refused(111, "'CREATE SCHEMA' must be the first statement in a query batch."),
              refused(111, "'CREATE SCHEMA' must be the first statement in a query batch.")}},
        Case{"TableInMissingSchema", "CREATE TABLE Almacen.Pedidos (Id int)", tableExists("Pedidos"),
             {missingOwner2000("Almacen"),
              refused(2760, "The specified schema name \"Almacen\" either does not exist or you do not have "
                            "permission to use it.", "0"),
              refused(2760, "The specified schema name \"Almacen\" either does not exist or you do not have "
                            "permission to use it.", "0"),
              refused(2760, "The specified schema name \"Almacen\" either does not exist or you do not have "
                            "permission to use it.", "0")}},
        Case{"SelectIntoMissingSchema", "SELECT Codigo INTO Almacen.Copia FROM Filas", tableExists("Copia"),
             {missingOwner2000("Almacen"),
              refused(2760, "The specified schema name \"Almacen\" either does not exist or you do not have "
                            "permission to use it.", "0"),
              refused(2760, "The specified schema name \"Almacen\" either does not exist or you do not have "
                            "permission to use it.", "0"),
              refused(2760, "The specified schema name \"Almacen\" either does not exist or you do not have "
                            "permission to use it.", "0")}},
        Case{"SchemaThatExists", "CREATE SCHEMA dbo", "",
             {syntax2000("dbo"), refused(2714, "There is already an object named 'dbo' in the database."),
              refused(2714, "There is already an object named 'dbo' in the database."),
              refused(2714, "There is already an object named 'dbo' in the database.")}},
        // On 2000 a table's owner is a database user or role; later, a user owns no schema by being made.
        Case{"TableOwnedByAUserOfTheDatabase", "EXEC sp_grantdbaccess 'vexa', 'cajero'",
             "CREATE TABLE cajero.Turnos (Id int) SELECT COUNT(*) FROM cajero.Turnos", {ok("0"), ok(), ok(), ok()}},
        Case{"TableOwnedByARole", "EXEC sp_addrole 'hist'",
             "CREATE TABLE hist.Ventas (Id int) SELECT COUNT(*) FROM hist.Ventas", {ok("0"), ok(), ok(), ok()}},
        Case{"UserForAMissingLogin", "EXEC sp_grantdbaccess 'nadie'", "",
             {refused(15007, "The login 'nadie' does not exist."),
              refused(15007, "'nadie' is not a valid login or you do not have permission."),
              refused(15007, "'nadie' is not a valid login or you do not have permission."),
              refused(15007, "'nadie' is not a valid login or you do not have permission.")}},
        Case{"RoleThatExists", "EXEC sp_addrole 'dbo'", "",
             {refused(15023, "User or role 'dbo' already exists in the current database."),
              refused(15023, "User or role 'dbo' already exists in the current database."),
              refused(15023, "User or role 'dbo' already exists in the current database."),
              refused(15023, "User or role 'dbo' already exists in the current database.")}}),
    [](const auto& info) { return std::string(info.param.name); });

// sqlsim runs neither TRY/CATCH nor OUTPUT: 2000 refuses them as it does,
// later releases as not supported, so no statement that relies on them passes
// here and none is told a syntax error a real server would not give.
INSTANTIATE_TEST_SUITE_P(
    NotSimulated, Dialect,
    ::testing::Values(
        Case{"TryCatch", "BEGIN TRY SELECT 1 END TRY BEGIN CATCH SELECT 2 END CATCH", "",
             {syntax2000("TRY"), refused(50000, "sqlsim does not support TRY...CATCH."),
              refused(50000, "sqlsim does not support TRY...CATCH."), refused(50000, "sqlsim does not support TRY...CATCH.")}},
        Case{"OutputClause", "INSERT INTO Filas (Codigo) OUTPUT inserted.Codigo VALUES (9)",
             "SELECT COUNT(*) FROM Filas",
             {syntax2000("OUTPUT", 1, "2"), refused(50000, "sqlsim does not support the OUTPUT clause.", "2"),
              refused(50000, "sqlsim does not support the OUTPUT clause.", "2"),
              refused(50000, "sqlsim does not support the OUTPUT clause.", "2")}},
        Case{"OutputOfADelete", "DELETE FROM Filas OUTPUT deleted.Codigo WHERE Codigo = 1", "SELECT COUNT(*) FROM Filas",
             {syntax2000("OUTPUT", 1, "2"), refused(50000, "sqlsim does not support the OUTPUT clause.", "2"),
              refused(50000, "sqlsim does not support the OUTPUT clause.", "2"),
              refused(50000, "sqlsim does not support the OUTPUT clause.", "2")}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    CatalogViews, Dialect,
    ::testing::Values(
        Case{"SysDatabases", "SELECT name FROM sys.databases WHERE name = 'Tienda'", "",
             {refused(208, "Invalid object name 'sys.databases'."), ok(), ok(), ok()}},
        Case{"SysServers", "SELECT name FROM sys.servers", "",
             {refused(208, "Invalid object name 'sys.servers'."), ok(), ok(), ok()}},
        Case{"SysCompatibilityView", "SELECT name FROM master.sys.sysdatabases", "",
             {refused(208, "Invalid object name 'master.sys.sysdatabases'."), ok(), ok(), ok()}},
        Case{"DboSysdatabases", "SELECT name FROM master.dbo.sysdatabases WHERE name = 'Tienda'", "",
             {ok(), ok(), ok(), ok()}}),
    [](const auto& info) { return std::string(info.param.name); });

// The 2008 types: unknown to 2000 and 2005, each in its own words.
INSTANTIATE_TEST_SUITE_P(
    DateTypes, Dialect,
    ::testing::Values(
        Case{"DateVariable", "DECLARE @d date", "",
             {refused(2715, "Column or parameter #1: Cannot find data type date."),
              refused(2715, "Column, parameter, or variable #1: Cannot find data type date."), ok(), ok()}},
        Case{"TimeSecondVariable", "DECLARE @n int, @t time", "",
             {refused(2715, "Column or parameter #2: Cannot find data type time."),
              refused(2715, "Column, parameter, or variable #2: Cannot find data type time."), ok(), ok()}},
        Case{"Datetime2Column", "CREATE TABLE Momentos (Id int, Momento datetime2)", tableExists("Momentos"),
             {refused(2715, "Column or parameter #2: Cannot find data type datetime2.", "0"),
              refused(2715, "Column, parameter, or variable #2: Cannot find data type datetime2.", "0"),
              ok("1"), ok("1")}},
        Case{"DatetimeoffsetCast", "SELECT CAST('2026-01-01' AS datetimeoffset)", "",
             {refused(243, "Type datetimeoffset is not a defined system type."),
              refused(243, "Type datetimeoffset is not a defined system type."), ok(), ok()}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    OtherSyntax, Dialect,
    ::testing::Values(
        Case{"Emergency", "ALTER DATABASE Averiada SET EMERGENCY", "SELECT DATABASEPROPERTYEX('Averiada', 'Status')",
             {syntax2000("EMERGENCY", 1, "ONLINE"), ok("EMERGENCY"), ok("EMERGENCY"), ok("EMERGENCY")}},
        // 2016 SP1 on; an existing procedure is altered, a missing one made.
        Case{"CreateOrAlter", "CREATE OR ALTER PROCEDURE Existente AS SELECT 2", "EXEC Existente",
             {nearKeyword("OR", "1"), nearKeyword("OR", "1"), nearKeyword("OR", "1"), ok("2")}},
        Case{"Persisted", "CREATE TABLE Calculos (a int, b AS a * 2 PERSISTED)", tableExists("Calculos"),
             {syntax2000("PERSISTED", 1, "0"), ok("1"), ok("1"), ok("1")}},
        Case{"IndexOptionList", "CREATE INDEX IX_Filas ON Filas (Codigo) WITH (FILLFACTOR = 80)", "",
             {syntax2000("("), ok(), ok(), ok()}},
        Case{"IndexFillfactor", "CREATE INDEX IX_Filas_Nombre ON Filas (Nombre) WITH FILLFACTOR = 80", "",
             {ok(), ok(), ok(), ok()}},
        Case{"DropIfExists", "DROP TABLE IF EXISTS Sobrante", tableExists("Sobrante"),
             {nearKeyword("IF", "1"), nearKeyword("IF", "1"), nearKeyword("IF", "1"), ok("0")}},
        Case{"PivotAsAlias", "SELECT 1 AS pivot", "",
             {ok(), nearKeyword("pivot"), nearKeyword("pivot"), nearKeyword("pivot")}},
        Case{"MergeAsAlias", "SELECT 1 AS merge", "",
             {ok(), ok(), nearKeyword("merge"), nearKeyword("merge")}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    SyntaxErrors, Dialect,
    ::testing::Values(
        Case{"NearAWord", "SELECT * FORM Filas", "",
             {syntax2000("FORM"), syntax("FORM"), syntax("FORM"), syntax("FORM")}},
        Case{"OnALaterLine", "SELECT Codigo\nFROM Filas\nWHERE Codigo = 1 1", "",
             {syntax2000("1", 3), syntax("1"), syntax("1"), syntax("1")}},
        Case{"NearAKeyword", "SELECT * FROM", "",
             {nearKeyword("FROM"), nearKeyword("FROM"), nearKeyword("FROM"), nearKeyword("FROM")}},
        Case{"UnclosedQuote", "SELECT 'abc", "",
             {refused(105, "Unclosed quotation mark before the character string 'abc'."),
              refused(105, "Unclosed quotation mark after the character string 'abc'."),
              refused(105, "Unclosed quotation mark after the character string 'abc'."),
              refused(105, "Unclosed quotation mark after the character string 'abc'.")}}),
    [](const auto& info) { return std::string(info.param.name); });

// 195 in each release's words.
Outcome unknownFunction(int release, const std::string& name)
{
    if (release == 0) return refused(195, "'" + name + "' is not a recognized function name.");
    return refused(195, "'" + name + "' is not a recognized built-in function name.");
}

// A later release's functions and clauses: each earlier release refuses the
// whole batch as it reads it, so nothing before them runs either.
INSTANTIATE_TEST_SUITE_P(
    LaterFunctions, Dialect,
    ::testing::Values(
        Case{"Sysdatetime", "INSERT INTO Sobrante VALUES (7) SELECT DATEPART(year, SYSDATETIME())",
             "SELECT COUNT(*) FROM Sobrante WHERE Codigo = 7",
             {refused(195, "'SYSDATETIME' is not a recognized function name.", "0"),
              refused(195, "'SYSDATETIME' is not a recognized built-in function name.", "0"), ok("1"), ok("1")}},
        Case{"Iif", "SELECT IIF(1 > 0, 'si', 'no')", "",
             {unknownFunction(0, "IIF"), unknownFunction(1, "IIF"), unknownFunction(2, "IIF"), ok()}},
        Case{"Concat", "SELECT CONCAT('a', NULL, 1)", "",
             {unknownFunction(0, "CONCAT"), unknownFunction(1, "CONCAT"), unknownFunction(2, "CONCAT"), ok()}},
        Case{"TryConvert", "SELECT TRY_CONVERT(int, 'x')", "",
             {unknownFunction(0, "TRY_CONVERT"), unknownFunction(1, "TRY_CONVERT"), unknownFunction(2, "TRY_CONVERT"),
              ok()}},
        Case{"Format", "SELECT FORMAT(1, 'N')", "",
             {unknownFunction(0, "FORMAT"), unknownFunction(1, "FORMAT"), unknownFunction(2, "FORMAT"), ok()}},
        Case{"WrittenInLowerCase", "SELECT iif(1 > 0, 1, 0)", "",
             {unknownFunction(0, "iif"), unknownFunction(1, "iif"), unknownFunction(2, "iif"), ok()}},
        Case{"UnknownEverywhere", "SELECT NOHAY(1)", "",
             {unknownFunction(0, "NOHAY"), unknownFunction(1, "NOHAY"), unknownFunction(2, "NOHAY"),
              unknownFunction(3, "NOHAY")}},
        Case{"ValuesAsATable", "SELECT SUM(x) FROM (VALUES (1), (2)) AS v (x)", "",
             {nearKeyword("VALUES"), nearKeyword("VALUES"), ok(), ok()}},
        Case{"OffsetFetch", "SELECT Codigo FROM Filas ORDER BY Codigo OFFSET 1 ROWS FETCH NEXT 1 ROWS ONLY", "",
             {syntax2000("OFFSET"), syntax("OFFSET"), syntax("OFFSET"), ok()}}),
    [](const auto& info) { return std::string(info.param.name); });

// The option table of the server's PRELOGIN answer, read over a bare socket.
std::vector<uint8_t> preloginOptions(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (fd >= 0) close(fd);
        return {};
    }
    // VERSION only, then the terminator.
    const std::string payload("\x00\x00\x06\x00\x06\xFF\x0F\x00\x07\xD0\x00\x00", 12);
    std::string packet("\x12\x01", 2);
    uint16_t length = uint16_t(8 + payload.size());
    packet += char(length >> 8);
    packet += char(length & 0xFF);
    packet += std::string("\x00\x00\x01\x00", 4) + payload;
    send(fd, packet.data(), packet.size(), 0);
    std::string in;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) break;
        char buf[512];
        ssize_t k = recv(fd, buf, sizeof buf, 0);
        if (k <= 0) break;
        in.append(buf, size_t(k));
        if (in.size() >= 8 && in.size() >= (size_t(uint8_t(in[2])) << 8 | uint8_t(in[3]))) break;
    }
    close(fd);
    std::vector<uint8_t> options;
    for (size_t i = 8; i < in.size() && uint8_t(in[i]) != 0xFF; i += 5) options.push_back(uint8_t(in[i]));
    return options;
}

TEST(Prelogin, MarsOptionOnlyFrom2005On)
{
    SimFixture f;
    f.add(serverSetup("TPV00", kVersion2000));
    f.add(serverSetup("TPV05", kVersion2005));
    f.add(serverSetup("CENTRAL", kVersion2019));
    constexpr uint8_t kMars = 4;
    auto old = preloginOptions(f.sim->port("TPV00"));
    auto from2005 = preloginOptions(f.sim->port("TPV05"));
    auto current = preloginOptions(f.sim->port("CENTRAL"));
    EXPECT_EQ(old, (std::vector<uint8_t>{0, 1, 2, 3}));
    EXPECT_EQ(from2005, (std::vector<uint8_t>{0, 1, 2, 3, kMars}));
    EXPECT_EQ(current, (std::vector<uint8_t>{0, 1, 2, 3, kMars}));
    // The drivers still log in to a 2000 that names no MARS option.
    EXPECT_TRUE(f.connect("TPV00").connected());
}

} // namespace
