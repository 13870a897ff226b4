// sp_columns, sp_datatype_info and sp_server_info, which drivers call for
// SQLColumns, SQLGetTypeInfo and what they tell of the server: through an RPC,
// in a batch and through FreeTDS's own catalog calls, with each release's rows.

#include "clients_fixture.h"

#include "core/collation.h"

#include <map>

using namespace clienttest;
using namespace testsupport;

namespace {

const char* kArticulos =
    "CREATE TABLE Articulos (Codigo int IDENTITY(1,1) NOT NULL, Nombre varchar(20) NULL DEFAULT 'x', "
    "Precio decimal(9,2) NOT NULL, Alta datetime NULL, Texto nvarchar(10) NOT NULL)";

class CatalogDescription : public EachRelease {
protected:
    static std::vector<std::string> firstColumn(const nlohmann::json& rows)
    {
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(r[0]);
        return out;
    }
    int major() const
    {
        const std::string s = release().server;
        return s == "TPV00" ? 8 : s == "TPV05" ? 9 : s == "TPV08" ? 10 : 15;
    }
};

TEST_P(CatalogDescription, ColumnsAreDescribedInOdbcTermsOfEitherVersion)
{
    auto script = tedious();
    script.batch(kArticulos)
        .batch("CREATE VIEW VistaArticulos AS SELECT Codigo, Nombre FROM Articulos")
        .proc("sp_columns", {{"table_name", "NVarChar", "Articulos"}})
        .batch("EXEC sp_columns @table_name = 'Articulos', @ODBCVer = 3")
        .batch("EXEC sp_columns 'Vista%', @column_name = 'Nom%'")
        .batch("EXEC sp_columns Ninguna")
        .batch("EXEC sp_columns Articulos, @table_qualifier = 'master'")
        .batch("EXEC sp_columns Articulos, @fUsePattern = 0");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 9u) << run.diagnostic();
    for (size_t i = 1; i < 7; ++i) ASSERT_TRUE(run.step(i)["ok"]) << i << ": " << run.step(i).dump();

    const auto& odbc2 = run.step(3)["results"][0];
    EXPECT_EQ(columnNames(odbc2),
              (std::vector<std::string>{"TABLE_QUALIFIER", "TABLE_OWNER", "TABLE_NAME", "COLUMN_NAME", "DATA_TYPE",
                                        "TYPE_NAME", "PRECISION", "LENGTH", "SCALE", "RADIX", "NULLABLE", "REMARKS",
                                        "COLUMN_DEF", "SQL_DATA_TYPE", "SQL_DATETIME_SUB", "CHAR_OCTET_LENGTH",
                                        "ORDINAL_POSITION", "IS_NULLABLE", "SS_DATA_TYPE"}));
    EXPECT_EQ(odbc2["rows"], nlohmann::json::parse(R"j([
        ["Tienda", "dbo", "Articulos", "Codigo", 4, "int identity", 10, 4, 0, 10, 0, null, null, 4, null, null, 1, "NO", 56],
        ["Tienda", "dbo", "Articulos", "Nombre", 12, "varchar", 20, 20, null, null, 1, null, "('x')", 12, null, 20, 2, "YES", 39],
        ["Tienda", "dbo", "Articulos", "Precio", 3, "decimal", 9, 11, 2, 10, 0, null, null, 3, null, null, 3, "NO", 55],
        ["Tienda", "dbo", "Articulos", "Alta", 11, "datetime", 23, 16, 3, null, 1, null, null, 11, null, null, 4, "YES", 111],
        ["Tienda", "dbo", "Articulos", "Texto", -9, "nvarchar", 10, 20, null, null, 0, null, null, -9, null, 20, 5, "NO", 39]])j"));
    EXPECT_EQ(run.step(3)["returnStatus"], 0);
    // ODBC 3 numbers the date types apart and gives their subcode.
    EXPECT_EQ(rowsOf(run.step(4))[3], nlohmann::json::parse(R"j(
        ["Tienda", "dbo", "Articulos", "Alta", 93, "datetime", 23, 16, 3, null, 1, null, null, 9, 3, null, 4, "YES", 111])j"));
    EXPECT_EQ(rowsOf(run.step(5)), nlohmann::json::parse(R"j([
        ["Tienda", "dbo", "VistaArticulos", "Nombre", 12, "varchar", 20, 20, null, null, 1, null, null, 12, null, 20, 2, "YES", 39]])j"));
    EXPECT_EQ(rowsOf(run.step(6)), nlohmann::json::array());

    ASSERT_FALSE(run.step(7)["errors"].empty()) << run.step(7).dump();
    EXPECT_EQ(run.step(7)["errors"][0]["number"], 15250);
    // 2000's sp_columns has no @fUsePattern.
    if (on2000()) {
        ASSERT_FALSE(run.step(8)["errors"].empty()) << run.step(8).dump();
        EXPECT_EQ(run.step(8)["errors"][0]["number"], 8145);
        EXPECT_EQ(run.step(8)["errors"][0]["message"], "@fUsePattern is not a parameter for procedure sp_columns.");
    } else {
        EXPECT_EQ(rowsOf(run.step(8)).size(), 5u) << run.step(8).dump();
    }
}

TEST_P(CatalogDescription, TypesAreListedAsTheReleaseHasThem)
{
    auto script = tedious();
    script.proc("sp_datatype_info")
        .batch("EXEC sp_datatype_info 12")
        .batch("EXEC sp_datatype_info 11")
        .batch("EXEC sp_datatype_info @data_type = 93, @ODBCVer = 3")
        .batch("EXEC sp_datatype_info -9")
        .batch("EXEC sp_datatype_info_90 -152")
        .batch("EXEC sp_datatype_info_100 91, 3");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 8u) << run.diagnostic();
    for (size_t i = 1; i < 6; ++i) ASSERT_TRUE(run.step(i)["ok"]) << i << ": " << run.step(i).dump();

    const auto& all = run.step(1)["results"][0];
    EXPECT_EQ(columnNames(all),
              (std::vector<std::string>{"TYPE_NAME", "DATA_TYPE", "PRECISION", "LITERAL_PREFIX", "LITERAL_SUFFIX",
                                        "CREATE_PARAMS", "NULLABLE", "CASE_SENSITIVE", "SEARCHABLE",
                                        "UNSIGNED_ATTRIBUTE", "MONEY", "AUTO_INCREMENT", "LOCAL_TYPE_NAME",
                                        "MINIMUM_SCALE", "MAXIMUM_SCALE", "SQL_DATA_TYPE", "SQL_DATETIME_SUB",
                                        "NUM_PREC_RADIX", "INTERVAL_PRECISION", "USERTYPE"}));
    const std::vector<std::string> names = firstColumn(all["rows"]);
    EXPECT_EQ(names.size(), major() == 8 ? 32u : major() == 9 ? 33u : 37u);
    EXPECT_EQ(std::count(names.begin(), names.end(), "xml"), major() >= 9 ? 1 : 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "datetime2"), major() >= 10 ? 1 : 0);
    // Ordered by DATA_TYPE: sql_variant (-150) first, ODBC 2's datetime (11) before varchar (12).
    EXPECT_EQ(names.front(), "sql_variant");
    EXPECT_EQ(names.back(), "varchar");

    EXPECT_EQ(rowsOf(run.step(2)), nlohmann::json::parse(R"j([
        ["varchar", 12, 8000, "'", "'", "max length", 1, 0, 3, null, 0, null, "varchar", null, null, 12, null, null, null, 2]])j"));
    EXPECT_EQ(rowsOf(run.step(3)), nlohmann::json::parse(R"j([
        ["datetime", 11, 23, "'", "'", null, 1, 0, 3, null, 0, null, "datetime", 3, 3, 11, null, null, null, 12],
        ["smalldatetime", 11, 16, "'", "'", null, 1, 0, 3, null, 0, null, "smalldatetime", 0, 0, 11, null, null, null, 22]])j"));
    EXPECT_EQ(rowsOf(run.step(4)), nlohmann::json::parse(R"j([
        ["datetime", 93, 23, "'", "'", null, 1, 0, 3, null, 0, null, "datetime", 3, 3, 9, 3, null, null, 12],
        ["smalldatetime", 93, 16, "'", "'", null, 1, 0, 3, null, 0, null, "smalldatetime", 0, 0, 9, 3, null, null, 22]])j"));
    // 2008's date types reach clients of older ODBC codes as the nvarchar that carries them.
    std::vector<std::string> wide = firstColumn(rowsOf(run.step(5)));
    const std::vector<std::string> expected =
        major() >= 10 ? std::vector<std::string>{"nvarchar", "sysname", "date", "time", "datetime2", "datetimeoffset"}
                      : std::vector<std::string>{"nvarchar", "sysname"};
    EXPECT_EQ(wide, expected);

    // The forms later drivers call name xml, then 2008's date types, by their own codes.
    if (major() < 9) {
        ASSERT_FALSE(run.step(6)["errors"].empty()) << run.step(6).dump();
        EXPECT_EQ(run.step(6)["errors"][0]["number"], 2812);
        EXPECT_EQ(run.step(6)["errors"][0]["message"], "Could not find stored procedure 'sp_datatype_info_90'.");
    } else {
        EXPECT_EQ(rowsOf(run.step(6)), nlohmann::json::parse(R"j([
            ["xml", -152, 0, "N'", "'", null, 1, 1, 0, null, 0, null, "xml", null, null, -152, null, null, null, 0]])j"));
    }
    if (major() < 10) {
        ASSERT_FALSE(run.step(7)["errors"].empty()) << run.step(7).dump();
        EXPECT_EQ(run.step(7)["errors"][0]["number"], 2812);
    } else {
        EXPECT_EQ(rowsOf(run.step(7)), nlohmann::json::parse(R"j([
            ["date", 91, 10, "'", "'", null, 1, 0, 3, null, 0, null, "date", null, 0, 9, 1, null, null, 0]])j"));
    }
}

TEST_P(CatalogDescription, ServerInfoTellsTheRelease)
{
    auto script = tedious();
    script.proc("sp_server_info", {{"attribute_id", "Int", 2}})
        .batch("EXEC sp_server_info 500")
        .batch("EXEC sp_server_info @attribute_id = 19")
        .batch("EXEC sp_server_info");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 5u) << run.diagnostic();
    for (size_t i = 1; i < 4; ++i) ASSERT_TRUE(run.step(i)["ok"]) << i << ": " << run.step(i).dump();

    const auto& ver = run.step(1)["results"][0];
    EXPECT_EQ(columnNames(ver), (std::vector<std::string>{"ATTRIBUTE_ID", "ATTRIBUTE_NAME", "ATTRIBUTE_VALUE"}));
    const char* dbmsVer = major() == 8    ? "Microsoft SQL Server  2000 - 8.00.2039"
                          : major() == 9  ? "Microsoft SQL Server 2005 - 9.00.5000.00"
                          : major() == 10 ? "Microsoft SQL Server 2008 R2 - 10.50.4000.0"
                                          : "Microsoft SQL Server 2019 - 15.0.2000.5";
    EXPECT_EQ(ver["rows"], nlohmann::json::array({nlohmann::json::array({2, "DBMS_VER", dbmsVer})}));
    const char* sprocVer = major() == 8 ? "8.00.2039" : major() == 9 ? "9.00.5000" : major() == 10 ? "10.50.4000" : "15.00.2000";
    EXPECT_EQ(rowsOf(run.step(2)), nlohmann::json::array({nlohmann::json::array({500, "SYS_SPROC_VERSION", sprocVer})}));
    EXPECT_EQ(rowsOf(run.step(3)), nlohmann::json::parse(R"j([[19, "SAVEPOINT_SUPPORT", "Y"]])j"));
    // The collation sequence of a Windows collation is not simulated: the whole list is refused, not half told.
    ASSERT_FALSE(run.step(4)["errors"].empty()) << run.step(4).dump();
    EXPECT_EQ(run.step(4)["errors"][0]["number"], 50000);
}

// Under a SQL collation the whole list is told, its case and sort order the server's.
TEST(ServerInfo, ASqlCollationsServerTellsEveryAttribute)
{
    SimFixture f;
    sqlsim::ServerSetup setup = serverSetup("CENTRAL", kVersion2019, {"CREATE DATABASE Tienda"});
    setup.config.collation = *sqlsim::findCollation("SQL_Latin1_General_CP1_CS_AS");
    f.add(setup);
    ClientScript script(f.sim->port("CENTRAL"));
    script.connect("sa", kSaPassword, "Tienda").batch("EXEC sp_server_info");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 2u) << run.diagnostic();
    ASSERT_TRUE(run.step(1)["ok"]) << run.step(1).dump();
    std::map<std::string, std::string> values;
    std::vector<int> ids;
    for (const auto& r : rowsOf(run.step(1))) {
        ids.push_back(r[0]);
        values[r[1]] = r[2];
    }
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22, 100, 101, 102, 103, 104, 105,
                                     106, 107, 108, 109, 110, 111, 112, 113, 500}));
    EXPECT_EQ(values["DBMS_NAME"], "Microsoft SQL Server");
    EXPECT_EQ(values["IDENTIFIER_CASE"], "SENSITIVE");
    EXPECT_EQ(values["COLLATION_SEQ"], "charset=iso_1 sort_order=dictionary_iso charset_num=1 sort_order_num=51");
    EXPECT_EQ(values["TX_ISOLATION"], "2");
    EXPECT_EQ(values["MAX_INDEX_COLS"], "16");
}

// FreeTDS's SQLColumns and SQLGetTypeInfo call the procedures themselves.
TEST_P(CatalogDescription, TheOdbcDriversCatalogCallsAreAnswered)
{
    f.sim->server(release().server).runScript(kArticulos, "sa", "Tienda");
    auto c = odbc();
    ASSERT_TRUE(c) << describe(c.diags());
    Result cols = c.columns("Articulos");
    ASSERT_TRUE(cols.ok) << describe(cols.diags);
    ASSERT_EQ(cols.rows.size(), 5u);
    EXPECT_EQ(cols.rows[1][3], "Nombre");
    EXPECT_EQ(cols.rows[1][4], "12");
    EXPECT_EQ(cols.rows[3][4], "93");   // the driver speaks ODBC 3
    Result types = c.typeInfo(SQL_VARCHAR);
    ASSERT_TRUE(types.ok) << describe(types.diags);
    ASSERT_EQ(types.rows.size(), 1u);
    EXPECT_EQ(types.rows[0][0], "varchar");
    Result dates = c.typeInfo(SQL_TYPE_DATE);
    ASSERT_TRUE(dates.ok) << describe(dates.diags);
    EXPECT_EQ(dates.rows.size(), major() >= 10 ? 1u : 0u);

    // What the driver sent: sp_columns in a batch, and the type listing of the release it met.
    std::vector<std::string> sent = f.journal(release().server);
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(sent[sent.size() - 3], "EXEC sp_columns @table_name=N'Articulos', @ODBCVer=3");
    const std::string listing = major() == 8 ? "sp_datatype_info" : major() == 9 ? "sp_datatype_info_90" : "sp_datatype_info_100";
    EXPECT_EQ(sent[sent.size() - 2], listing + " 12,3");
    EXPECT_EQ(sent.back(), listing + " 91,3");
}

INSTANTIATE_TEST_SUITE_P(Clients, CatalogDescription, testing::ValuesIn(kAllReleases), releaseName);

} // namespace
