// Server semantics the support tool depends on, checked in-process.

#include "engine_fixture.h"

#include "engine/journal.h"

#include <gtest/gtest.h>

using namespace enginetest;
using sqlsim::TypeKind;

namespace {

class Semantics : public ::testing::Test {
protected:
    void SetUp() override
    {
        central = &dir.add("CENTRAL");
        till = &dir.add("TPV01", "Microsoft SQL Server 2005 - 9.00.5000.00 (Intel X86)");
        central->runScript("CREATE DATABASE Origen\nGO\nUSE Origen\n"
                           "CREATE TABLE Art (Id int IDENTITY(10,5) PRIMARY KEY, Nombre varchar(20) NOT NULL, "
                           "Total AS Id * 2, Sello rowversion)\n"
                           "INSERT INTO Art (Nombre) VALUES ('a'), ('b')\n"
                           "CREATE TABLE Otra (Id int IDENTITY(1,1), X int)\n",
                           "sa");
        till->runScript("CREATE DATABASE Destino", "sa");
        s = central->openSession("sa", "Origen");
    }

    Directory dir;
    sqlsim::VirtualServer* central = nullptr;
    sqlsim::VirtualServer* till = nullptr;
    std::unique_ptr<sqlsim::Session> s;
};

} // namespace

TEST_F(Semantics, IdentityInsertIsPerSessionAndOneTableAtATime)
{
    EXPECT_EQ(errorOf(run(*s, "SET IDENTITY_INSERT Art ON")), 0);
    auto second = run(*s, "SET IDENTITY_INSERT Otra ON");
    EXPECT_EQ(errorOf(second), 8107);
    EXPECT_EQ(second.errors[0].text,
              "IDENTITY_INSERT is already ON for table 'Origen.dbo.Art'. Cannot perform SET operation for table 'Origen.dbo.Otra'.");
    // Another session is not affected.
    auto other = central->openSession("sa", "Origen");
    EXPECT_EQ(errorOf(run(*other, "INSERT INTO Art (Id, Nombre) VALUES (99, 'x')")), 544);
    EXPECT_EQ(errorOf(run(*s, "INSERT INTO Art (Id, Nombre) VALUES (99, 'x')")), 0);
    EXPECT_EQ(errorOf(run(*s, "INSERT INTO Art (Nombre) VALUES ('y')")), 545);
    EXPECT_EQ(errorOf(run(*s, "SET IDENTITY_INSERT Art OFF")), 0);
    EXPECT_EQ(errorOf(run(*s, "INSERT INTO Art (Nombre) VALUES ('z')")), 0);
    EXPECT_EQ(scalar(run(*s, "SELECT MAX(Id) FROM Art")), "104");
}

TEST_F(Semantics, TruncateResetsIdentityAndDeleteDoesNot)
{
    run(*s, "DELETE FROM Art");
    run(*s, "INSERT INTO Art (Nombre) VALUES ('c')");
    EXPECT_EQ(scalar(run(*s, "SELECT Id FROM Art")), "20");
    run(*s, "TRUNCATE TABLE Art");
    run(*s, "INSERT INTO Art (Nombre) VALUES ('d')");
    EXPECT_EQ(scalar(run(*s, "SELECT Id FROM Art")), "10");
}

TEST_F(Semantics, SelectIntoCarriesIdentityLocallyButNotKeysDefaultsOrComputedness)
{
    auto r = run(*s, "SELECT * INTO Copia FROM Art");
    ASSERT_EQ(errorOf(r), 0);
    EXPECT_EQ(r.lastCount(), 2u);
    auto cols = run(*s, "SELECT COLUMN_NAME, (SELECT columnproperty (object_id ('dbo.Copia' ),Column_name, 'IsIdentity')), "
                        "columnproperty(object_id('dbo.Copia'), COLUMN_NAME, 'IsComputed'), DATA_TYPE "
                        "FROM Information_Schema.Columns WHERE table_name = 'Copia'");
    ASSERT_EQ(cols.results.back().rows.size(), 4u);
    const auto& rows = cols.results.back().rows;
    EXPECT_EQ(sqlsim::toDisplayText(rows[0][1]), "1");  // Id keeps IDENTITY
    EXPECT_EQ(sqlsim::toDisplayText(rows[2][2]), "0");  // Total is a plain column now
    EXPECT_EQ(sqlsim::toDisplayText(rows[2][3]), "int");
    EXPECT_EQ(sqlsim::toDisplayText(rows[3][3]), "timestamp");
    // No primary key came along: duplicates are accepted.
    EXPECT_EQ(errorOf(run(*s, "SET IDENTITY_INSERT Copia ON INSERT INTO Copia (Id, Nombre, Total) VALUES (10, 'dup', 0)")), 0);

    // Through a linked server the IDENTITY property is lost.
    auto t = till->openSession("sa", "Destino");
    run(*t, "EXEC sp_addlinkedserver 'CENTRAL'");
    ASSERT_EQ(errorOf(run(*t, "SELECT * INTO Remota FROM [CENTRAL].Origen.dbo.Art WHERE 1=2")), 0);
    EXPECT_EQ(scalar(run(*t, "SELECT columnproperty(object_id('dbo.Remota'), 'Id', 'IsIdentity')")), "0");
}

TEST_F(Semantics, InsertWithoutColumnListSkipsComputedColumns)
{
    run(*s, "CREATE TABLE Contador (Fecha datetime, Codigo int, Ejercicio AS YEAR(Fecha))");
    EXPECT_EQ(errorOf(run(*s, "INSERT INTO Contador SELECT '01/01/'+CONVERT(VARCHAR,2026), 7")), 0);
    EXPECT_EQ(scalar(run(*s, "SELECT Ejercicio FROM Contador")), "2026");
    EXPECT_EQ(errorOf(run(*s, "INSERT INTO Contador SELECT '01/01/2026', 7, 2026")), 213);
}

TEST_F(Semantics, DropDatabaseRefusedWhileAnotherSessionUsesIt)
{
    auto user = central->openSession("sa", "Origen");
    auto admin = central->openSession("sa", "master");
    s.reset();
    EXPECT_EQ(errorOf(run(*admin, "DROP DATABASE Origen")), 3702);
    user.reset();
    EXPECT_EQ(errorOf(run(*admin, "DROP DATABASE Origen")), 0);
    EXPECT_EQ(errorOf(run(*admin, "DROP DATABASE Origen")), 3701);
}

TEST_F(Semantics, UseAnswersWithEnvChangeAndItsMessage)
{
    auto r = run(*s, "USE master");
    EXPECT_EQ(r.database, "master");
    ASSERT_FALSE(r.infos.empty());
    EXPECT_EQ(r.infos[0].number, 5701);
    EXPECT_EQ(r.infos[0].text, "Changed database context to 'master'.");
    EXPECT_EQ(errorOf(run(*s, "USE NoHay")), 911);
}

TEST_F(Semantics, CorrelatedAndUncorrelatedSubqueries)
{
    run(*s, "CREATE TABLE Lineas (ArtId int, Cant int)");
    run(*s, "INSERT INTO Lineas VALUES (10, 1), (10, 2), (15, 5)");
    auto r = run(*s, "SELECT Nombre, (SELECT SUM(Cant) FROM Lineas WHERE ArtId = Art.Id) AS Cant FROM Art ORDER BY Nombre DESC");
    ASSERT_EQ(errorOf(r), 0);
    ASSERT_EQ(r.results.back().rows.size(), 2u);
    EXPECT_EQ(sqlsim::toDisplayText(r.results.back().rows[0][1]), "5");
    EXPECT_EQ(sqlsim::toDisplayText(r.results.back().rows[1][1]), "3");
    EXPECT_EQ(r.results.back().columns[1].name, "Cant");
    EXPECT_EQ(scalar(run(*s, "SELECT COUNT(*) FROM Art WHERE Id IN (SELECT ArtId FROM Lineas WHERE Cant > 1)")), "2");
    EXPECT_EQ(scalar(run(*s, "SELECT COUNT(*) FROM Art WHERE NOT Id IN (10, 11)")), "1");
    EXPECT_EQ(errorOf(run(*s, "SELECT (SELECT ArtId FROM Lineas)")), 512);
}

TEST_F(Semantics, CollationConflictBetweenColumnsIsRefusedAndCollateSettlesIt)
{
    run(*s, "CREATE TABLE Cs (N varchar(10) COLLATE Modern_Spanish_CS_AS)");
    run(*s, "CREATE TABLE Ci (N varchar(10))");
    run(*s, "INSERT INTO Cs VALUES ('Abc') INSERT INTO Ci VALUES ('abc')");
    EXPECT_EQ(errorOf(run(*s, "SELECT COUNT(*) FROM Cs, Ci WHERE Cs.N = Ci.N")), 468);
    EXPECT_EQ(scalar(run(*s, "SELECT COUNT(*) FROM Cs, Ci WHERE Cs.N COLLATE Modern_Spanish_CI_AS = Ci.N")), "1");
    EXPECT_EQ(scalar(run(*s, "SELECT COUNT(*) FROM Cs WHERE N = 'abc'")), "0");
    EXPECT_EQ(scalar(run(*s, "SELECT COUNT(*) FROM Ci WHERE N = 'ABC  '")), "1");
}

TEST_F(Semantics, JournalMasksPasswordsWhereverTheyAppear)
{
    EXPECT_EQ(sqlsim::maskPasswords("EXEC sp_addlinkedsrvlogin 'X', 'false', NULL, 'vexa', 'secreto'"),
              "EXEC sp_addlinkedsrvlogin 'X', 'false', NULL, 'vexa', ***");
    EXPECT_EQ(sqlsim::maskPasswords("sp_addlinkedsrvlogin @rmtsrvname='X', @rmtpassword = N'it''s'"),
              "sp_addlinkedsrvlogin @rmtsrvname='X', @rmtpassword = ***");
    EXPECT_EQ(sqlsim::maskPasswords("CREATE LOGIN u WITH PASSWORD = 'p'"), "CREATE LOGIN u WITH PASSWORD = ***");
    run(*s, "EXEC sp_addlinkedserver 'TPV01'");
    run(*s, "EXEC sp_addlinkedsrvlogin 'TPV01', 'false', NULL, 'vexa', '1234abcdefg1234'");
    for (const auto& e : central->journal().entries())
        EXPECT_EQ(e.text.find("1234abcdefg1234"), std::string::npos) << e.text;
}

TEST_F(Semantics, LoopbackNameOfTheServerItselfIsUsableButItsOwnNameIsNot)
{
    // The directory of this fixture resolves names only; register the server under a second name.
    run(*s, "EXEC sp_addlinkedserver @server = 'OTRO', @srvproduct = '', @provider = 'SQLNCLI', @datasrc = 'CENTRAL'");
    EXPECT_EQ(scalar(run(*s, "SELECT COUNT(*) FROM OTRO.Origen.dbo.Art")), "2");
    auto own = run(*s, "SELECT COUNT(*) FROM CENTRAL.Origen.dbo.Art");
    EXPECT_EQ(errorOf(own), 7411);
    EXPECT_EQ(own.errors[0].text, "Server 'CENTRAL' is not configured for DATA ACCESS.");
    run(*s, "EXEC sp_serveroption 'CENTRAL', 'data access', 'true'");
    EXPECT_EQ(scalar(run(*s, "SELECT COUNT(*) FROM CENTRAL.Origen.dbo.Art")), "2");
}

TEST_F(Semantics, ColumnPropertiesOfAViewAreThoseOfPlainColumns)
{
    run(*s, "CREATE VIEW Nombres AS SELECT Id, Nombre FROM Art");
    EXPECT_EQ(scalar(run(*s, "SELECT columnproperty(object_id('dbo.Nombres'), 'Id', 'IsIdentity')")), "0");
    EXPECT_EQ(scalar(run(*s, "SELECT columnproperty(object_id('dbo.Nombres'), 'Nombre', 'IsComputed')")), "0");
    EXPECT_EQ(scalar(run(*s, "SELECT columnproperty(object_id('dbo.Nombres'), 'Nada', 'IsComputed')")), "NULL");
    EXPECT_EQ(scalar(run(*s, "SELECT COUNT(*) FROM Information_Schema.Columns WHERE table_name = 'Nombres'")), "2");
}

TEST_F(Semantics, SysnameIsNvarchar128)
{
    ASSERT_EQ(errorOf(run(*s, "CREATE TABLE Nombres2 (N sysname)")), 0);
    EXPECT_EQ(scalar(run(*s, "SELECT CHARACTER_MAXIMUM_LENGTH FROM Information_Schema.Columns WHERE TABLE_NAME = 'Nombres2'")),
              "128");
    EXPECT_EQ(scalar(run(*s, "SELECT DATA_TYPE FROM Information_Schema.Columns WHERE TABLE_NAME = 'Nombres2'")), "nvarchar");
}

TEST_F(Semantics, QuotenameDelimitsAndDoublesTheClosingCharacter)
{
    struct Caso {
        const char* expr;
        const char* esperado;  // "NULL" for NULL
    } casos[] = {
        {"QUOTENAME('Art')", "[Art]"},
        {"QUOTENAME('a]b')", "[a]]b]"},
        {"QUOTENAME('a]b', ']')", "[a]]b]"},
        {"QUOTENAME('it''s', '''')", "'it''s'"},
        {"QUOTENAME('a\"b', '\"')", "\"a\"\"b\""},
        {"QUOTENAME('x', '|')", "NULL"},
        {"QUOTENAME(NULL)", "NULL"},
        {"QUOTENAME(REPLICATE('n', 129))", "NULL"},
        {"CONVERT(varchar, LEN(QUOTENAME(REPLICATE('n', 128))))", "130"},
        {"CONVERT(varchar, OBJECT_ID('dbo.' + QUOTENAME('Art')) - OBJECT_ID('Art'))", "0"},
    };
    for (const auto& c : casos) {
        auto r = run(*s, std::string("SELECT ISNULL(") + c.expr + ", 'NULL')");
        EXPECT_EQ(scalar(r), c.esperado) << c.expr;
    }
}
