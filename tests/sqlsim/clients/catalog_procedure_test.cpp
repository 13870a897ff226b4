// The catalog procedures drivers call for metadata, through an RPC and in a
// batch: sp_tables, sp_pkeys, sp_fkeys, sp_columns, sp_datatype_info and
// sp_server_info with their result columns; the ones sqlsim does not run are
// refused as not supported, never answered wrongly.

#include "clients_fixture.h"

using namespace clienttest;
using namespace testsupport;

namespace {

class CatalogProcedures : public EachRelease {};

TEST_P(CatalogProcedures, TablesAndPrimaryKeysAreListed)
{
    auto script = tedious();
    script.batch("CREATE TABLE Articulos (Codigo int NOT NULL, Talla char(2) NOT NULL, Nombre varchar(20) NULL, "
                 "CONSTRAINT PK_Articulos PRIMARY KEY (Talla, Codigo)) "
                 "CREATE TABLE Marcas (Id int NOT NULL)")
        .batch("CREATE VIEW VistaMarcas AS SELECT Id FROM Marcas")
        .proc("sp_tables", {{"table_name", "NVarChar", "Articulos"}})
        .batch("EXEC sp_tables @table_type = \"'TABLE', 'VIEW'\"")
        .proc("sp_pkeys", {{"table_name", "NVarChar", "Articulos"}})
        .batch("EXEC sp_pkeys Marcas")
        .batch("EXEC sp_statistics Articulos");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 8u) << run.diagnostic();
    for (size_t i = 1; i < 7; ++i) ASSERT_TRUE(run.step(i)["ok"]) << i << ": " << run.step(i).dump();

    const auto& one = run.step(3)["results"][0];
    EXPECT_EQ(columnNames(one),
              (std::vector<std::string>{"TABLE_QUALIFIER", "TABLE_OWNER", "TABLE_NAME", "TABLE_TYPE", "REMARKS"}));
    EXPECT_EQ(one["rows"], nlohmann::json::parse(R"([["Tienda", "dbo", "Articulos", "TABLE", null]])"));
    EXPECT_EQ(run.step(3)["returnStatus"], 0);
    EXPECT_EQ(run.step(4)["results"][0]["rows"],
              nlohmann::json::parse(R"([["Tienda", "dbo", "Articulos", "TABLE", null],
                                        ["Tienda", "dbo", "Marcas", "TABLE", null],
                                        ["Tienda", "dbo", "VistaMarcas", "VIEW", null]])"));

    const auto& keys = run.step(5)["results"][0];
    EXPECT_EQ(columnNames(keys), (std::vector<std::string>{"TABLE_QUALIFIER", "TABLE_OWNER", "TABLE_NAME", "COLUMN_NAME",
                                                           "KEY_SEQ", "PK_NAME"}));
    EXPECT_EQ(keys["rows"], nlohmann::json::parse(R"([["Tienda", "dbo", "Articulos", "Talla", 1, "PK_Articulos"],
                                                     ["Tienda", "dbo", "Articulos", "Codigo", 2, "PK_Articulos"]])"));
    EXPECT_EQ(run.step(6)["results"][0]["rows"], nlohmann::json::array());

    EXPECT_EQ(run.step(7)["errors"][0]["number"], 50000);
    EXPECT_EQ(run.step(7)["errors"][0]["message"], "sqlsim does not support the procedure sp_statistics.");
}

TEST_P(CatalogProcedures, ForeignKeysAreListedFromEitherEnd)
{
    auto script = tedious();
    script.batch("CREATE TABLE Tallas (Talla char(2) NOT NULL, Codigo int NOT NULL, "
                 "CONSTRAINT PK_Tallas PRIMARY KEY (Talla, Codigo)) "
                 "CREATE TABLE Marcas (Id int NOT NULL CONSTRAINT UQ_Marcas UNIQUE) "
                 "CREATE TABLE Lineas (Linea int NOT NULL, Cod int NOT NULL, Tal char(2) NOT NULL, Marca int NULL, "
                 "CONSTRAINT FK_Lineas_Tallas FOREIGN KEY (Tal, Cod) REFERENCES Tallas (Talla, Codigo), "
                 "CONSTRAINT FK_Lineas_Marcas FOREIGN KEY (Marca) REFERENCES Marcas (Id))")
        .proc("sp_fkeys", {{"pktable_name", "NVarChar", "Tallas"}})
        .batch("EXEC sp_fkeys @fktable_name = 'Lineas'")
        .batch("EXEC sp_fkeys Marcas, @fktable_name = 'Tallas'")
        .batch("EXEC sp_fkeys");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 6u) << run.diagnostic();
    for (size_t i = 1; i < 5; ++i) ASSERT_TRUE(run.step(i)["ok"]) << i << ": " << run.step(i).dump();

    const auto& toTallas = run.step(2)["results"][0];
    EXPECT_EQ(columnNames(toTallas),
              (std::vector<std::string>{"PKTABLE_QUALIFIER", "PKTABLE_OWNER", "PKTABLE_NAME", "PKCOLUMN_NAME",
                                        "FKTABLE_QUALIFIER", "FKTABLE_OWNER", "FKTABLE_NAME", "FKCOLUMN_NAME", "KEY_SEQ",
                                        "UPDATE_RULE", "DELETE_RULE", "FK_NAME", "PK_NAME", "DEFERRABILITY"}));
    EXPECT_EQ(toTallas["rows"], nlohmann::json::parse(R"([
        ["Tienda", "dbo", "Tallas", "Talla", "Tienda", "dbo", "Lineas", "Tal", 1, 1, 1, "FK_Lineas_Tallas", "PK_Tallas", 7],
        ["Tienda", "dbo", "Tallas", "Codigo", "Tienda", "dbo", "Lineas", "Cod", 2, 1, 1, "FK_Lineas_Tallas", "PK_Tallas", 7]])"));
    EXPECT_EQ(run.step(2)["returnStatus"], 0);
    EXPECT_EQ(run.step(3)["results"][0]["rows"], nlohmann::json::parse(R"([
        ["Tienda", "dbo", "Marcas", "Id", "Tienda", "dbo", "Lineas", "Marca", 1, 1, 1, "FK_Lineas_Marcas", "UQ_Marcas", 7],
        ["Tienda", "dbo", "Tallas", "Talla", "Tienda", "dbo", "Lineas", "Tal", 1, 1, 1, "FK_Lineas_Tallas", "PK_Tallas", 7],
        ["Tienda", "dbo", "Tallas", "Codigo", "Tienda", "dbo", "Lineas", "Cod", 2, 1, 1, "FK_Lineas_Tallas", "PK_Tallas", 7]])"));
    // Both ends given: only keys from the second to the first.
    EXPECT_EQ(run.step(4)["results"][0]["rows"], nlohmann::json::array());

    ASSERT_FALSE(run.step(5)["errors"].empty()) << run.step(5).dump();
    EXPECT_EQ(run.step(5)["errors"][0]["number"], 15252);
    EXPECT_EQ(run.step(5)["errors"][0]["message"], "The primary or foreign key table name must be given.");
}

INSTANTIATE_TEST_SUITE_P(Clients, CatalogProcedures, testing::ValuesIn(kAllReleases), releaseName);

} // namespace
