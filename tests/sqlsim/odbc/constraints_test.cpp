// Foreign keys switched off and on, the statements they refuse, the key
// catalog and DBCC CHECKIDENT, on a SQL Server 2000 and a 2019, through the
// FreeTDS ODBC driver: what the support tool sees while it refreshes a till.

#include "support/sim_fixture.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// What SQL Server adds after an error that ends an INSERT, UPDATE or DELETE.
const std::pair<int, std::string> kTerminated{3621, "The statement has been terminated."};

const std::string kShop = R"(
CREATE DATABASE Tienda
GO
USE Tienda
CREATE TABLE Familias (Cod_Familia smallint NOT NULL CONSTRAINT PK_Familias PRIMARY KEY, Nombre nvarchar(40) NULL)
INSERT INTO Familias VALUES (1, N'Ropa')
INSERT INTO Familias VALUES (2, N'Calzado')
CREATE TABLE Subfamilias (
  Cod_Subfamilia int IDENTITY(1,1) NOT NULL CONSTRAINT PK_Subfamilias PRIMARY KEY,
  Cod_Familia smallint NOT NULL CONSTRAINT FK_Subfamilias_Familias REFERENCES Familias (Cod_Familia),
  Nombre varchar(30) NULL)
INSERT INTO Subfamilias (Cod_Familia, Nombre) VALUES (1, 'Camisas')
INSERT INTO Subfamilias (Cod_Familia, Nombre) VALUES (2, 'Botas')
GO
CREATE VIEW VistaFamilias AS SELECT Cod_Familia, Nombre FROM Familias
)";

// What differs between the releases, message by message.
struct Release {
    const char* server;
    const char* version;
    bool is2000;
    const char* alterConflict;    // WITH CHECK CHECK CONSTRAINT over an orphan row
    const char* insertConflict;   // INSERT of an orphan row
    const char* deleteConflict;   // DELETE of a referenced parent row
    const char* updateConflict;   // UPDATE of a referenced parent key
    const char* truncateMissing;  // TRUNCATE TABLE NoHay
    const char* alterMissing;     // ALTER TABLE NoHay NOCHECK CONSTRAINT ALL
    const char* checkidentMissing;
    bool reseedShowsColumn;       // RESEED, n reports the column's value too (until SQL Server 2016)
};

const Release kReleases[] = {
    {"TPV00", kVersion2000, true,
     "ALTER TABLE statement conflicted with COLUMN FOREIGN KEY constraint 'FK_Subfamilias_Familias'. The conflict "
     "occurred in database 'Tienda', table 'Familias', column 'Cod_Familia'.",
     "INSERT statement conflicted with COLUMN FOREIGN KEY constraint 'FK_Subfamilias_Familias'. The conflict occurred "
     "in database 'Tienda', table 'Familias', column 'Cod_Familia'.",
     "DELETE statement conflicted with COLUMN REFERENCE constraint 'FK_Subfamilias_Familias'. The conflict occurred in "
     "database 'Tienda', table 'Subfamilias', column 'Cod_Familia'.",
     "UPDATE statement conflicted with COLUMN REFERENCE constraint 'FK_Subfamilias_Familias'. The conflict occurred in "
     "database 'Tienda', table 'Subfamilias', column 'Cod_Familia'.",
     "Cannot truncate table 'NoHay' because this table does not exist in database 'Tienda'.",
     "Cannot alter table 'NoHay' because this table does not exist in database 'Tienda'.",
     "Could not find a table or object named 'NoHay'. Check sysobjects.", true},
    {"TPV05", kVersion2005, false,
     "The ALTER TABLE statement conflicted with the FOREIGN KEY constraint \"FK_Subfamilias_Familias\". The conflict "
     "occurred in database \"Tienda\", table \"dbo.Familias\", column 'Cod_Familia'.",
     "The INSERT statement conflicted with the FOREIGN KEY constraint \"FK_Subfamilias_Familias\". The conflict "
     "occurred in database \"Tienda\", table \"dbo.Familias\", column 'Cod_Familia'.",
     "The DELETE statement conflicted with the REFERENCE constraint \"FK_Subfamilias_Familias\". The conflict occurred "
     "in database \"Tienda\", table \"dbo.Subfamilias\", column 'Cod_Familia'.",
     "The UPDATE statement conflicted with the REFERENCE constraint \"FK_Subfamilias_Familias\". The conflict occurred "
     "in database \"Tienda\", table \"dbo.Subfamilias\", column 'Cod_Familia'.",
     "Cannot find the object \"NoHay\" because it does not exist or you do not have permissions.",
     "Cannot find the object \"NoHay\" because it does not exist or you do not have permissions.",
     "Cannot find a table or object with the name \"NoHay\". Check the system catalog.", true},
    {"CENTRAL", kVersion2019, false,
     "The ALTER TABLE statement conflicted with the FOREIGN KEY constraint \"FK_Subfamilias_Familias\". The conflict "
     "occurred in database \"Tienda\", table \"dbo.Familias\", column 'Cod_Familia'.",
     "The INSERT statement conflicted with the FOREIGN KEY constraint \"FK_Subfamilias_Familias\". The conflict "
     "occurred in database \"Tienda\", table \"dbo.Familias\", column 'Cod_Familia'.",
     "The DELETE statement conflicted with the REFERENCE constraint \"FK_Subfamilias_Familias\". The conflict occurred "
     "in database \"Tienda\", table \"dbo.Subfamilias\", column 'Cod_Familia'.",
     "The UPDATE statement conflicted with the REFERENCE constraint \"FK_Subfamilias_Familias\". The conflict occurred "
     "in database \"Tienda\", table \"dbo.Subfamilias\", column 'Cod_Familia'.",
     "Cannot find the object \"NoHay\" because it does not exist or you do not have permissions.",
     "Cannot find the object \"NoHay\" because it does not exist or you do not have permissions.",
     "Cannot find a table or object with the name \"NoHay\". Check the system catalog.", false},
};

void PrintTo(const Release& r, std::ostream* os) { *os << r.server; }

// The newest protocol the release speaks.
std::string tdsFor(const char* version)
{
    return version == kVersion2000 ? "7.1" : version == kVersion2005 ? "7.2" : "7.4";
}

class Constraints : public ::testing::TestWithParam<Release> {
protected:
    void SetUp() override
    {
        f.add(serverSetup(GetParam().server, GetParam().version, {kShop}));
        c = std::make_unique<OdbcConnection>(f.connect(GetParam().server, "Tienda", "sa", tdsFor(GetParam().version)));
        ASSERT_TRUE(c->connected()) << describe(c->diags());
    }

    // The first column of the first row; nullopt for NULL. Fails the test on an error.
    std::optional<std::string> scalar(const std::string& sql)
    {
        Result r = c->exec(sql);
        EXPECT_TRUE(r.ok) << sql << "\n" << describe(r.diags);
        if (r.rows.empty() || r.rows[0].empty()) {
            ADD_FAILURE() << "no row from " << sql;
            return std::nullopt;
        }
        return r.rows[0][0];
    }

    std::vector<std::string> column(const std::string& sql)
    {
        Result r = c->exec(sql);
        EXPECT_TRUE(r.ok) << sql << "\n" << describe(r.diags);
        std::vector<std::string> out;
        for (const auto& row : r.rows) out.push_back(row[0].value_or("NULL"));
        return out;
    }

    void ok(const std::string& sql)
    {
        Result r = c->exec(sql);
        EXPECT_TRUE(r.ok) << sql << "\n" << describe(r.diags);
    }

    // The statement fails with exactly this error (and these before it, in order).
    void refused(const std::string& sql, std::vector<std::pair<int, std::string>> errors)
    {
        Result r = c->exec(sql);
        EXPECT_FALSE(r.ok) << sql;
        std::vector<std::pair<int, std::string>> got;
        for (const auto& d : r.diags) got.emplace_back(int(d.nativeError), serverMessage(d));
        EXPECT_EQ(got, errors) << sql;
    }

    std::vector<std::string> infos(const std::string& sql)
    {
        Result r = c->exec(sql);
        EXPECT_TRUE(r.ok) << sql << "\n" << describe(r.diags);
        std::vector<std::string> out;
        for (const auto& d : r.diags) out.push_back(std::to_string(d.nativeError) + " " + serverMessage(d));
        return out;
    }

    std::string disabled() { return scalar("SELECT OBJECTPROPERTY(OBJECT_ID('FK_Subfamilias_Familias'), 'CnstIsDisabled')").value_or("NULL"); }
    std::optional<std::string> notTrusted()
    {
        return scalar("SELECT OBJECTPROPERTY(OBJECT_ID('FK_Subfamilias_Familias'), 'CnstIsNotTrusted')");
    }
    // is_disabled, is_not_trusted as sys.foreign_keys shows them (2005 and later).
    std::string catalogFlags()
    {
        Result r = c->exec("SELECT is_disabled, is_not_trusted FROM sys.foreign_keys WHERE name = 'FK_Subfamilias_Familias'");
        EXPECT_TRUE(r.ok) << describe(r.diags);
        if (r.rows.size() != 1) return "rows: " + std::to_string(r.rows.size());
        return r.rows[0][0].value_or("NULL") + " " + r.rows[0][1].value_or("NULL");
    }

    SimFixture f;
    std::unique_ptr<OdbcConnection> c;
};

} // namespace

TEST_P(Constraints, DisabledKeyChecksNothingAndWithCheckRefusesTheOrphansItLetIn)
{
    const Release& rel = GetParam();
    ok("ALTER TABLE Subfamilias NOCHECK CONSTRAINT FK_Subfamilias_Familias");
    EXPECT_EQ(disabled(), "1");
    EXPECT_EQ(column("SELECT OBJECT_NAME(id) + '.' + OBJECT_NAME(constid) FROM sysconstraints "
                     "WHERE OBJECTPROPERTY(constid, 'CnstIsDisabled') = 1"),
              (std::vector<std::string>{"Subfamilias.FK_Subfamilias_Familias"}));
    ok("INSERT INTO Subfamilias (Cod_Familia, Nombre) VALUES (9, 'Huerfana')");
    ok("UPDATE Subfamilias SET Cod_Familia = 8 WHERE Nombre = 'Botas'");
    ok("DELETE FROM Familias WHERE Cod_Familia = 1");
    EXPECT_EQ(column("SELECT Cod_Familia FROM Subfamilias ORDER BY Cod_Subfamilia"), (std::vector<std::string>{"1", "8", "9"}));

    refused("ALTER TABLE Subfamilias WITH CHECK CHECK CONSTRAINT FK_Subfamilias_Familias", {{547, rel.alterConflict}});
    refused("ALTER TABLE Subfamilias WITH CHECK CHECK CONSTRAINT ALL", {{547, rel.alterConflict}});
    EXPECT_EQ(disabled(), "1") << "a failed WITH CHECK leaves the key off";
    int refusals = 0;
    for (const auto& e : f.sim->server(rel.server).journal().entries())
        if (e.text.find("WITH CHECK CHECK CONSTRAINT") != std::string::npos) {
            ++refusals;
            EXPECT_FALSE(e.ok);
            EXPECT_EQ(e.errorNumber, 547);
            EXPECT_EQ(e.errorMessage, rel.alterConflict);
        }
    EXPECT_EQ(refusals, 2);
    if (rel.is2000) {
        EXPECT_EQ(notTrusted(), std::nullopt) << "SQL Server 2000 has no CnstIsNotTrusted";
        EXPECT_EQ(scalar("SELECT status FROM sysobjects WHERE name = 'FK_Subfamilias_Familias'"), "2304");
    } else {
        EXPECT_EQ(catalogFlags(), "1 1");
    }

    // Plain CHECK CONSTRAINT turns the key on without looking at the rows: not trusted.
    ok("ALTER TABLE Subfamilias CHECK CONSTRAINT FK_Subfamilias_Familias");
    EXPECT_EQ(disabled(), "0");
    if (rel.is2000) {
        EXPECT_EQ(scalar("SELECT status FROM sysobjects WHERE name = 'FK_Subfamilias_Familias'"), "2048");
    } else {
        EXPECT_EQ(notTrusted(), "1");
        EXPECT_EQ(catalogFlags(), "0 1");
    }
    refused("INSERT INTO Subfamilias (Cod_Familia, Nombre) VALUES (7, 'Otra')", {{547, rel.insertConflict}, kTerminated});
    ok("UPDATE Subfamilias SET Nombre = 'Huerfana 2' WHERE Cod_Familia = 9");  // the key's column is not set

    ok("DELETE FROM Subfamilias WHERE Cod_Familia <> 2");
    ok("ALTER TABLE Subfamilias WITH CHECK CHECK CONSTRAINT ALL");
    EXPECT_EQ(disabled(), "0");
    if (!rel.is2000) {
        EXPECT_EQ(notTrusted(), "0");
        EXPECT_EQ(catalogFlags(), "0 0");
    }
    EXPECT_EQ(column("SELECT Nombre FROM Subfamilias"), (std::vector<std::string>{}));
}

TEST_P(Constraints, EnabledKeyRefusesDeletingOrRekeyingAReferencedRow)
{
    const Release& rel = GetParam();
    refused("DELETE FROM Familias WHERE Cod_Familia = 1", {{547, rel.deleteConflict}, kTerminated});
    refused("UPDATE Familias SET Cod_Familia = 7 WHERE Cod_Familia = 2", {{547, rel.updateConflict}, kTerminated});
    ok("UPDATE Familias SET Nombre = N'Zapatos' WHERE Cod_Familia = 2");
    EXPECT_EQ(column("SELECT Cod_Familia FROM Familias ORDER BY Cod_Familia"), (std::vector<std::string>{"1", "2"}));

    // WITH NOCHECK ADD leaves the rows there alone, and the key untrusted.
    ok("ALTER TABLE Subfamilias NOCHECK CONSTRAINT ALL");
    ok("INSERT INTO Subfamilias (Cod_Familia, Nombre) VALUES (5, 'Suelta')");
    ok("ALTER TABLE Subfamilias DROP CONSTRAINT FK_Subfamilias_Familias");
    ok("ALTER TABLE Subfamilias WITH NOCHECK ADD CONSTRAINT FK_Subfamilias_Familias FOREIGN KEY (Cod_Familia) "
       "REFERENCES Familias (Cod_Familia)");
    EXPECT_EQ(disabled(), "0");
    if (!rel.is2000) {
        EXPECT_EQ(catalogFlags(), "0 1");
    }
    refused("DELETE FROM Familias WHERE Cod_Familia = 2", {{547, rel.deleteConflict}, kTerminated});
}

TEST_P(Constraints, SelfReferencingAndCompositeKeys)
{
    const Release& rel = GetParam();
    ok("CREATE TABLE Nodos (Id int NOT NULL PRIMARY KEY, Padre int NULL CONSTRAINT FK_Nodos_Padre REFERENCES Nodos (ID))");
    ok("INSERT INTO Nodos VALUES (1, NULL)");
    ok("INSERT INTO Nodos VALUES (2, 1)");
    ok("INSERT INTO Nodos VALUES (3, 3)");  // its own parent, in the same statement
    // The message names the column as the table has it, not as the key was written.
    refused("INSERT INTO Nodos VALUES (4, 99)",
            {{547, rel.is2000 ? "INSERT statement conflicted with COLUMN FOREIGN KEY constraint 'FK_Nodos_Padre'. The conflict "
                                "occurred in database 'Tienda', table 'Nodos', column 'Id'."
                              : "The INSERT statement conflicted with the FOREIGN KEY constraint \"FK_Nodos_Padre\". The conflict "
                                "occurred in database \"Tienda\", table \"dbo.Nodos\", column 'Id'."}, kTerminated});
    refused("DELETE FROM Nodos WHERE Id = 1",
            {{547, rel.is2000 ? "DELETE statement conflicted with COLUMN REFERENCE constraint 'FK_Nodos_Padre'. The conflict "
                                "occurred in database 'Tienda', table 'Nodos', column 'Padre'."
                              : "The DELETE statement conflicted with the REFERENCE constraint \"FK_Nodos_Padre\". The conflict "
                                "occurred in database \"Tienda\", table \"dbo.Nodos\", column 'Padre'."}, kTerminated});
    ok("DELETE FROM Nodos WHERE Id = 3");
    // From 2005 on a key that references its own table does not stop TRUNCATE.
    if (rel.is2000)
        refused("TRUNCATE TABLE Nodos",
                {{4712, "Cannot truncate table 'Nodos' because it is being referenced by a FOREIGN KEY constraint."}});
    else
        ok("TRUNCATE TABLE Nodos");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Nodos"), rel.is2000 ? "2" : "0");

    // A key of two columns names no column; a row with one of them NULL is not checked.
    ok("CREATE TABLE Precios (Tarifa int NOT NULL, Articulo int NOT NULL, CONSTRAINT PK_Precios PRIMARY KEY (Tarifa, Articulo))");
    ok("CREATE TABLE Lineas (Id int, Tarifa int, Articulo int, "
       "CONSTRAINT FK_Lineas_Precios FOREIGN KEY (Tarifa, Articulo) REFERENCES Precios (Tarifa, Articulo))");
    ok("INSERT INTO Precios VALUES (1, 2)");
    ok("INSERT INTO Lineas VALUES (1, 1, 2)");
    ok("INSERT INTO Lineas VALUES (2, 1, NULL)");
    refused("INSERT INTO Lineas VALUES (3, 2, 1)",
            {{547, rel.is2000 ? "INSERT statement conflicted with TABLE FOREIGN KEY constraint 'FK_Lineas_Precios'. The "
                                "conflict occurred in database 'Tienda', table 'Precios'."
                              : "The INSERT statement conflicted with the FOREIGN KEY constraint \"FK_Lineas_Precios\". The "
                                "conflict occurred in database \"Tienda\", table \"dbo.Precios\"."}, kTerminated});
    EXPECT_EQ(column("SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.KEY_COLUMN_USAGE WHERE CONSTRAINT_NAME = 'FK_Lineas_Precios' "
                     "ORDER BY ORDINAL_POSITION"),
              (std::vector<std::string>{"Tarifa", "Articulo"}));
    EXPECT_EQ(column("SELECT fkey FROM sysforeignkeys WHERE constid = OBJECT_ID('FK_Lineas_Precios') ORDER BY keyno"),
              (std::vector<std::string>{"2", "3"}));
    EXPECT_EQ(column("SELECT Id FROM Lineas ORDER BY Id"), (std::vector<std::string>{"1", "2"}));
}

TEST_P(Constraints, TruncateRefusesReferencedTablesViewsAndMissingNames)
{
    const Release& rel = GetParam();
    const std::string referenced = "Cannot truncate table 'Familias' because it is being referenced by a FOREIGN KEY constraint.";
    refused("TRUNCATE TABLE Familias", {{4712, referenced}});
    ok("ALTER TABLE Subfamilias NOCHECK CONSTRAINT ALL");
    refused("TRUNCATE TABLE Familias", {{4712, referenced}});
    refused("TRUNCATE TABLE [dbo].[Familias]",
            {{4712, "Cannot truncate table 'dbo.Familias' because it is being referenced by a FOREIGN KEY constraint."}});
    refused("TRUNCATE TABLE NoHay", {{4701, rel.truncateMissing}});
    refused("TRUNCATE TABLE VistaFamilias", {{4708, "Could not truncate object 'VistaFamilias' because it is not a table."}});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Familias"), "2");

    ok("TRUNCATE TABLE Subfamilias");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Subfamilias"), "0");
    EXPECT_EQ(scalar("SELECT IDENT_CURRENT('Subfamilias')"), "1");
}

TEST_P(Constraints, MissingConstraintOrTableIsRefusedAndTheOtherKeysStayAsTheyWere)
{
    const Release& rel = GetParam();
    refused("ALTER TABLE Subfamilias NOCHECK CONSTRAINT FK_Subfamilias_Familias, FK_NoHay",
            {{4917, "Constraint 'FK_NoHay' does not exist."},
             {4916, "Could not enable or disable the constraint. See previous errors."}});
    EXPECT_EQ(disabled(), "0");
    refused("ALTER TABLE Subfamilias DROP CONSTRAINT FK_NoHay",
            {{3728, "'FK_NoHay' is not a constraint."}, {3727, "Could not drop constraint. See previous errors."}});
    refused("ALTER TABLE NoHay NOCHECK CONSTRAINT ALL", {{4902, rel.alterMissing}});
    if (!rel.is2000)
        refused("ALTER TABLE Subfamilias NOCHECK CONSTRAINT PK_Subfamilias",
                {{11415, "Object 'PK_Subfamilias' cannot be disabled or enabled. This action applies only to foreign key "
                         "and check constraints."},
                 {4916, "Could not enable or disable the constraint. See previous errors."}});
}

TEST_P(Constraints, KeyCatalogOfTheRelease)
{
    const Release& rel = GetParam();
    Result tc = c->exec("SELECT * FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS WHERE TABLE_NAME = 'Subfamilias' ORDER BY CONSTRAINT_NAME");
    ASSERT_TRUE(tc.ok) << describe(tc.diags);
    std::vector<std::string> names;
    for (const auto& col : tc.columns) names.push_back(col.name);
    EXPECT_EQ(names, (std::vector<std::string>{"CONSTRAINT_CATALOG", "CONSTRAINT_SCHEMA", "CONSTRAINT_NAME", "TABLE_CATALOG",
                                               "TABLE_SCHEMA", "TABLE_NAME", "CONSTRAINT_TYPE", "IS_DEFERRABLE",
                                               "INITIALLY_DEFERRED"}));
    ASSERT_EQ(tc.rows.size(), 2u);
    EXPECT_EQ(tc.rows[0], (Row{"Tienda", "dbo", "FK_Subfamilias_Familias", "Tienda", "dbo", "Subfamilias", "FOREIGN KEY", "NO", "NO"}));
    EXPECT_EQ(tc.rows[1], (Row{"Tienda", "dbo", "PK_Subfamilias", "Tienda", "dbo", "Subfamilias", "PRIMARY KEY", "NO", "NO"}));

    Result rc = c->exec("SELECT * FROM INFORMATION_SCHEMA.REFERENTIAL_CONSTRAINTS");
    ASSERT_TRUE(rc.ok) << describe(rc.diags);
    ASSERT_EQ(rc.rows.size(), 1u);
    EXPECT_EQ(rc.rows[0], (Row{"Tienda", "dbo", "FK_Subfamilias_Familias", "Tienda", "dbo", "PK_Familias", "SIMPLE", "NO ACTION", "NO ACTION"}));

    Result kcu = c->exec("SELECT CONSTRAINT_NAME, TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION FROM INFORMATION_SCHEMA.KEY_COLUMN_USAGE "
                         "ORDER BY TABLE_NAME, CONSTRAINT_NAME");
    ASSERT_TRUE(kcu.ok) << describe(kcu.diags);
    EXPECT_EQ(kcu.rows, (std::vector<Row>{{"PK_Familias", "Familias", "Cod_Familia", "1"},
                                          {"FK_Subfamilias_Familias", "Subfamilias", "Cod_Familia", "1"},
                                          {"PK_Subfamilias", "Subfamilias", "Cod_Subfamilia", "1"}}));
    Result ccu = c->exec("SELECT * FROM INFORMATION_SCHEMA.CONSTRAINT_COLUMN_USAGE WHERE CONSTRAINT_NAME = 'FK_Subfamilias_Familias'");
    ASSERT_TRUE(ccu.ok) << describe(ccu.diags);
    ASSERT_EQ(ccu.rows.size(), 1u);
    EXPECT_EQ(ccu.rows[0], (Row{"Tienda", "dbo", "Subfamilias", "Cod_Familia", "Tienda", "dbo", "FK_Subfamilias_Familias"}));

    // The SQL Server 2000 system tables, on every release.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM sysforeignkeys WHERE constid = OBJECT_ID('FK_Subfamilias_Familias') "
                     "AND fkeyid = OBJECT_ID('Subfamilias') AND rkeyid = OBJECT_ID('Familias') AND fkey = 2 AND rkey = 1 AND keyno = 1"),
              "1");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM sysreferences WHERE constid = OBJECT_ID('FK_Subfamilias_Familias') "
                     "AND fkeyid = OBJECT_ID('Subfamilias') AND rkeyid = OBJECT_ID('Familias') AND keycnt = 1 AND fkey1 = 2 "
                     "AND rkey1 = 1 AND fkey2 = 0"),
              "1");
    Result so = c->exec("SELECT name, xtype, type FROM sysobjects WHERE parent_obj = OBJECT_ID('Subfamilias') ORDER BY name");
    ASSERT_TRUE(so.ok) << describe(so.diags);
    EXPECT_EQ(so.rows, (std::vector<Row>{{"FK_Subfamilias_Familias", "F ", "F "}, {"PK_Subfamilias", "PK", "K "}}));
    EXPECT_EQ(column("SELECT xtype FROM sysobjects WHERE name IN ('Subfamilias', 'VistaFamilias') ORDER BY name"),
              (std::vector<std::string>{"U ", "V "}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM sysobjects WHERE id = OBJECT_ID('FK_Subfamilias_Familias') AND xtype = 'F' "
                     "AND id <> OBJECT_ID('Subfamilias')"),
              "1");
    EXPECT_EQ(scalar("SELECT OBJECTPROPERTY(OBJECT_ID('PK_Subfamilias'), 'IsPrimaryKey')"), "1");
    EXPECT_EQ(scalar("SELECT OBJECT_ID('dbo.FK_Subfamilias_Familias', 'F')"), scalar("SELECT OBJECT_ID('FK_Subfamilias_Familias')"));
    EXPECT_EQ(scalar("SELECT OBJECT_ID('FK_Subfamilias_Familias', 'U')"), std::nullopt);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM sysconstraints WHERE constid = OBJECT_ID('FK_Subfamilias_Familias') "
                     "AND id = OBJECT_ID('Subfamilias') AND colid = 2 AND status = 19"),
              "1");
    EXPECT_EQ(scalar("SELECT OBJECTPROPERTY(OBJECT_ID('Familias'), 'TableHasForeignRef')"), "1");
    EXPECT_EQ(column("SELECT OBJECT_NAME(constid) + ' ' + OBJECT_NAME(fkeyid) + ' ' + OBJECT_NAME(rkeyid) FROM sysforeignkeys"),
              (std::vector<std::string>{"FK_Subfamilias_Familias Subfamilias Familias"}));

    if (rel.is2000) {
        for (const char* view : {"sys.foreign_keys", "sys.foreign_key_columns", "sys.sysobjects"})
            refused(std::string("SELECT * FROM ") + view, {{208, std::string("Invalid object name '") + view + "'."}});
        return;
    }
    Result fk = c->exec("SELECT * FROM sys.foreign_keys");
    ASSERT_TRUE(fk.ok) << describe(fk.diags);
    names.clear();
    for (const auto& col : fk.columns) names.push_back(col.name);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "name", "object_id", "principal_id", "schema_id", "parent_object_id", "type", "type_desc",
                         "create_date", "modify_date", "is_ms_shipped", "is_published", "is_schema_published",
                         "referenced_object_id", "key_index_id", "is_disabled", "is_not_for_replication", "is_not_trusted",
                         "delete_referential_action", "delete_referential_action_desc", "update_referential_action",
                         "update_referential_action_desc", "is_system_named"}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM sys.foreign_keys WHERE name = 'FK_Subfamilias_Familias' AND object_id = "
                     "OBJECT_ID('FK_Subfamilias_Familias') AND parent_object_id = OBJECT_ID('Subfamilias') AND "
                     "referenced_object_id = OBJECT_ID('Familias') AND schema_id = 1 AND type = 'F' AND is_disabled = 0 "
                     "AND is_not_trusted = 0 AND is_system_named = 0"),
              "1");
    Result fkc = c->exec("SELECT * FROM sys.foreign_key_columns");
    ASSERT_TRUE(fkc.ok) << describe(fkc.diags);
    ASSERT_EQ(fkc.rows.size(), 1u);
    EXPECT_EQ(fkc.rows[0][0], scalar("SELECT OBJECT_ID('FK_Subfamilias_Familias')"));
    EXPECT_EQ(fkc.rows[0][1], "1");
    EXPECT_EQ(fkc.rows[0][3], "2");
    EXPECT_EQ(fkc.rows[0][5], "1");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM sys.sysobjects WHERE xtype = 'F'"), "1");
}

TEST_P(Constraints, CheckIdentReportsAndReseedsAsTheReleaseDoes)
{
    const Release& rel = GetParam();
    const std::string done = "2528 DBCC execution completed. If DBCC printed error messages, contact your system administrator.";
    EXPECT_EQ(infos("DBCC CHECKIDENT (Subfamilias, NORESEED)"),
              (std::vector<std::string>{"7998 Checking identity information: current identity value '2', current column value '2'.", done}));

    // After DELETE the next row takes the new value plus the increment.
    ok("DELETE FROM Subfamilias");
    EXPECT_EQ(infos("DBCC CHECKIDENT ('Subfamilias', RESEED, 0)"),
              (std::vector<std::string>{rel.reseedShowsColumn ? "7998 Checking identity information: current identity value '2', current column value 'NULL'."
                                                              : "7998 Checking identity information: current identity value '2'.",
                                        done}));
    EXPECT_EQ(scalar("SELECT IDENT_CURRENT('Subfamilias')"), "0");
    ok("INSERT INTO Subfamilias (Cod_Familia, Nombre) VALUES (1, 'a')");
    EXPECT_EQ(scalar("SELECT MAX(Cod_Subfamilia) FROM Subfamilias"), "1");

    // After TRUNCATE (or on a new table) it takes the new value itself.
    ok("TRUNCATE TABLE Subfamilias");
    EXPECT_EQ(infos("DBCC CHECKIDENT ('dbo.Subfamilias', NORESEED)"),
              (std::vector<std::string>{"7998 Checking identity information: current identity value 'NULL', current column value 'NULL'.", done}));
    EXPECT_EQ(infos("DBCC CHECKIDENT (Subfamilias, RESEED, 10) WITH NO_INFOMSGS"), (std::vector<std::string>{}));
    EXPECT_EQ(scalar("SELECT IDENT_CURRENT('Subfamilias')"), "10");
    ok("INSERT INTO Subfamilias (Cod_Familia, Nombre) VALUES (1, 'b')");
    EXPECT_EQ(scalar("SELECT MAX(Cod_Subfamilia) FROM Subfamilias"), "10");

    // RESEED without a value moves a current value that fell behind up to the column's.
    ok("DBCC CHECKIDENT (Subfamilias, RESEED, 3)");
    EXPECT_EQ(infos("DBCC CHECKIDENT (Subfamilias)"),
              (std::vector<std::string>{"7998 Checking identity information: current identity value '3', current column value '10'.", done}));
    ok("INSERT INTO Subfamilias (Cod_Familia, Nombre) VALUES (1, 'c')");
    EXPECT_EQ(column("SELECT Cod_Subfamilia FROM Subfamilias ORDER BY Cod_Subfamilia"), (std::vector<std::string>{"10", "11"}));

    // A new table starts at its seed; RESEED before its first row makes that row take the value itself.
    ok("CREATE TABLE Nueva (Id int IDENTITY(100, 5) NOT NULL, x int NULL)");
    EXPECT_EQ(scalar("SELECT IDENT_CURRENT('Nueva')"), "100");
    // The seed and increment as declared, whatever the table has given since; NULL without an identity.
    EXPECT_EQ(scalar("SELECT CONVERT(varchar, IDENT_SEED('dbo.Nueva')) + '/' + CONVERT(varchar, IDENT_INCR('Nueva'))"), "100/5");
    EXPECT_EQ(scalar("SELECT IDENT_SEED('Familias')"), std::nullopt);
    EXPECT_EQ(scalar("SELECT IDENT_INCR('NoHay')"), std::nullopt);
    EXPECT_EQ(infos("DBCC CHECKIDENT (Nueva, RESEED, 50)"),
              (std::vector<std::string>{rel.reseedShowsColumn ? "7998 Checking identity information: current identity value 'NULL', current column value 'NULL'."
                                                              : "7998 Checking identity information: current identity value 'NULL'.",
                                        done}));
    EXPECT_EQ(scalar("SELECT IDENT_CURRENT('Nueva')"), "50");
    ok("INSERT INTO Nueva (x) VALUES (1)");
    ok("INSERT INTO Nueva (x) VALUES (2)");
    EXPECT_EQ(column("SELECT Id FROM Nueva ORDER BY Id"), (std::vector<std::string>{"50", "55"}));

    refused("DBCC CHECKIDENT (Familias, RESEED, 0)", {{7997, "'Familias' does not contain an identity column."}});
    refused("DBCC CHECKIDENT ('NoHay')", {{2501, rel.checkidentMissing}});
    EXPECT_EQ(scalar("SELECT IDENT_CURRENT('NoHay')"), std::nullopt);
    EXPECT_EQ(scalar("SELECT IDENT_CURRENT('Familias')"), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Releases, Constraints, ::testing::ValuesIn(kReleases),
                         [](const auto& info) {
                             return std::string(info.param.is2000                          ? "Sql2000"
                                                : info.param.version == kVersion2005 ? "Sql2005"
                                                                                     : "Sql2019");
                         });

// Reads of a linked server's table by its four-part name: counts and TOP.
TEST(LinkedServerReads, CountAndTopOverFourPartNames)
{
    SimFixture f;
    f.add(serverSetup("TPV00", kVersion2000, {kShop}));
    f.add(serverSetup("CENTRAL", kVersion2019, {kShop}));
    struct Case {
        const char* local;
        const char* remote;
        const char* tds;
        bool topInParentheses;
    };
    for (const Case& k : {Case{"CENTRAL", "TPV00", "7.4", true}, Case{"TPV00", "CENTRAL", "7.1", false}}) {
        SCOPED_TRACE(k.local);
        auto c = f.connect(k.local, "Tienda", "sa", k.tds);
        ASSERT_TRUE(c.connected()) << describe(c.diags());
        std::string remote = "[" + f.sim->dataSource(k.remote) + "]";
        ASSERT_TRUE(c.exec("EXEC sp_addlinkedserver @server = N'" + f.sim->dataSource(k.remote) + "'").ok);
        f.sim->server(k.remote).journal().clear();

        std::string table = remote + ".Tienda.dbo.Subfamilias";
        std::vector<std::pair<std::string, std::string>> reads = {
            {"SELECT COUNT(*) FROM " + table, "2"},
            {"SELECT COUNT_BIG(*) FROM " + table + " WHERE Cod_Familia = 2", "1"},
            {"SELECT TOP 1 Nombre FROM " + table + " ORDER BY Cod_Subfamilia DESC", "Botas"},
        };
        if (k.topInParentheses) reads.push_back({"SELECT TOP (1) Nombre FROM " + table + " ORDER BY Cod_Subfamilia", "Camisas"});
        for (const auto& [sql, expected] : reads) {
            Result r = c.exec(sql);
            ASSERT_TRUE(r.ok) << sql << "\n" << describe(r.diags);
            ASSERT_EQ(r.rows.size(), 1u) << sql;
            EXPECT_EQ(r.rows[0][0], expected) << sql;
        }
        auto entries = f.sim->server(k.remote).journal().entries();
        ASSERT_EQ(entries.size(), reads.size());
        for (const auto& e : entries) {
            EXPECT_EQ(e.kind, sqlsim::JournalEntry::Kind::Linked);
            EXPECT_EQ(e.text, "[Tienda].[dbo].[Subfamilias]");
            EXPECT_TRUE(e.ok);
        }
    }
}
