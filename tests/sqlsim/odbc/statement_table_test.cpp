// Every statement template the support tool sends, filled in with sample
// names and numbers, sent through the FreeTDS ODBC driver to seeded virtual
// servers in the order the tool sends them, each with the outcome SQL Server
// gives.

#include "support/sim_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <map>

using namespace testsupport;

namespace {

// The year of the moment the fixture's servers stand at.
std::string currentYear() { return std::string(kMomentoPrueba).substr(0, 4); }

std::string replaceAll(std::string s, const std::string& from, const std::string& to)
{
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
}

const std::string kCentral = R"(
CREATE DATABASE VexaDis
GO
USE VexaDis
CREATE TABLE TPVS (Codigo smallint NOT NULL, Host varchar(100) NOT NULL, Almacen smallint NOT NULL, Descripcion varchar(100) NULL)
INSERT INTO TPVS  VALUES (2, 'TPV02', 1, 'Caja 2')
INSERT INTO TPVS  VALUES (1, 'TPV01', 1, 'Caja 1')
INSERT INTO TPVS  VALUES (1, 'TPV03', 2, 'Caja tienda 2')
CREATE TABLE Articulos_ToPos (Cod_Articulo int NOT NULL, Act int NOT NULL DEFAULT 0, Act2 int NOT NULL DEFAULT 0)
INSERT INTO Articulos_ToPos (Cod_Articulo) VALUES (1)
INSERT INTO Articulos_ToPos (Cod_Articulo) VALUES (2)
CREATE TABLE TPV_Tickets (Cod_Empresa smallint, Cod_Almacen smallint, Caja smallint, Codigo int, Fecha datetime)
INSERT INTO TPV_Tickets  VALUES (1, 2, 3, 100, getdate() - 1)
INSERT INTO TPV_Tickets  VALUES (1, 2, 3, 90, getdate() - 3)
INSERT INTO TPV_Tickets  VALUES (1, 2, 3, 80, getdate() - 30)
INSERT INTO TPV_Tickets  VALUES (1, 5, 3, 120, '06/15/YEAR')
INSERT INTO TPV_Tickets  VALUES (1, 5, 4, 500, '06/15/YEAR')
INSERT INTO TPV_Tickets  VALUES (1, 5, 3, 999, '06/15/2001')
CREATE TABLE TPV_control (Cod_Empresa smallint, Cod_Almacen smallint, Cod_Ejercicio smallint, Caja smallint, Cajero smallint, Control int)
INSERT INTO TPV_control  VALUES (1, 2, YEAR, 3, 7, 55)
INSERT INTO TPV_control  VALUES (1, 2, YEAR, 3, 8, 66)
INSERT INTO TPV_control  VALUES (1, 2, 2001, 3, 7, 11)
CREATE TABLE TPV_Controlcaja (cod_empresa smallint, cod_almacen smallint, cod_ejercicio smallint, caja smallint, control int)
INSERT INTO TPV_Controlcaja VALUES (1, 2, YEAR, 3, 77)
CREATE TABLE TPV_Tickets_Vales (Num_Vale int, Cod_Empresa smallint, Cod_Almacen smallint, Caja smallint, Fecha datetime, Importe money)
INSERT INTO TPV_Tickets_Vales  VALUES (4711, 1, 2, 3, '03/01/YEAR', -5.5)
INSERT INTO TPV_Tickets_Vales  VALUES (4712, 1, 2, 3, '03/02/YEAR', 10)
INSERT INTO TPV_Tickets_Vales  VALUES (4000, 1, 2, 3, '03/02/YEAR', -1)
)";

// The till that serves as the source.
const std::string kSourceTill = R"(
CREATE DATABASE VexaDis_TPV
GO
USE VexaDis_TPV
CREATE TABLE Articulos (Codigo int IDENTITY(1,1) PRIMARY KEY, Descripcion varchar(50) NOT NULL, Precio money NULL)
INSERT INTO Articulos (Descripcion, Precio) VALUES ('Camisa', 19.95)
INSERT INTO Articulos (Descripcion, Precio) VALUES ('Pantalón', 35)
INSERT INTO Articulos (Descripcion, Precio) VALUES ('Calcetines', NULL)
CREATE TABLE Familias (Cod_Familia smallint NOT NULL, Nombre nvarchar(40) NULL)
INSERT INTO Familias  VALUES (1, N'Ropa')
INSERT INTO Familias  VALUES (2, N'Calzado')
CREATE TABLE Agentes (Cod_Agente int, Nombre varchar(30))
CREATE TABLE Contador_Vales (Cod_Ejercicio smallint, Codigo varchar(12))
CREATE TABLE TPV_Init (Almacen smallint, NroCaja smallint, Descripcion varchar(50))
INSERT INTO TPV_Init VALUES (9, 9, 'origen')
CREATE TABLE TPV_Control (Cod_Empresa smallint, Cod_Almacen smallint, Cod_Ejercicio smallint, Caja smallint, Cajero smallint, Control int, Codigo int NULL)
CREATE TABLE TPV_ControlCaja (cod_empresa smallint, cod_almacen smallint, cod_ejercicio smallint, caja smallint, control int)
CREATE TABLE TPV_Contador_Ticket_Caja (Fecha datetime, Codigo int, Cod_Ejercicio AS YEAR(Fecha))
CREATE TABLE sysdiagramas (x int)
CREATE TABLE _borrar (x int)
)";

// The till being rebuilt: its schema exists, its data is stale.
const std::string kTargetTill = R"(
CREATE DATABASE VexaDis_TPV
GO
USE VexaDis_TPV
CREATE TABLE Articulos (Codigo int IDENTITY(1,1) PRIMARY KEY, Descripcion varchar(50) NOT NULL, Precio money NULL)
INSERT INTO Articulos (Descripcion, Precio) VALUES ('viejo', 1)
CREATE TABLE TPV_Init (Almacen smallint, NroCaja smallint, Descripcion varchar(50))
CREATE TABLE TPV_Tickets (Cod_Empresa smallint, Cod_Almacen smallint, Caja smallint, Codigo int, Fecha datetime)
CREATE TABLE TPV_Contador_Ticket_Caja (Fecha datetime, Codigo int, Cod_Ejercicio AS YEAR(Fecha))
CREATE TABLE TPV_Control (Cod_Empresa smallint, Cod_Almacen smallint, Cod_Ejercicio smallint, Caja smallint, Cajero smallint, Control int, Codigo int NULL)
CREATE TABLE TPV_ControlCaja (cod_empresa smallint, cod_almacen smallint, cod_ejercicio smallint, caja smallint, control int)
CREATE TABLE Contador_Vales (Cod_Ejercicio smallint, Codigo varchar(12))
)";

const std::string kOldTill = R"(
CREATE DATABASE VexaDis_TPV
GO
USE VexaDis_TPV
CREATE TABLE Articulos (Codigo int NOT NULL, Descripcion varchar(50))
INSERT INTO Articulos VALUES (1, 'uno')
)";

struct Step {
    std::string server;
    std::string database;
    std::string sql;
    enum class Expect { Rows, Count, Ok, Error } expect;
    long long value = 0;  // rows returned, row count, or error number
};

using E = Step::Expect;

class StatementTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        year = currentYear();
        f.add(serverSetup("CENTRAL", kVersion2019, {replaceAll(kCentral, "YEAR", year)}));
        f.add(serverSetup("TPV01", kVersion2005, {kSourceTill}));
        f.add(serverSetup("TPV02", kVersion2008, {kTargetTill}));
        f.add(serverSetup("TPV03", kVersion2000, {kOldTill}));
    }

    // Names in the templates: SRC is the source till as the target knows it.
    std::string fill(std::string sql)
    {
        sql = replaceAll(sql, "<SRC>", f.sim->dataSource("TPV01"));
        sql = replaceAll(sql, "<YEAR>", year);
        return sql;
    }

    OdbcConnection& connection(const std::string& server, const std::string& db)
    {
        auto key = server + "/" + db;
        auto it = connections.find(key);
        if (it == connections.end()) {
            it = connections.emplace(key, f.connect(server, db, "vexa")).first;
            EXPECT_TRUE(it->second.connected()) << key << ": " << describe(it->second.diags());
        }
        return it->second;
    }

    void run(const std::vector<Step>& steps)
    {
        for (const auto& s : steps) {
            std::string sql = fill(s.sql);
            auto& c = connection(s.server, s.database);
            Result r = c.exec(sql);
            SCOPED_TRACE(s.server + ": " + sql + "\n" + describe(r.diags));
            switch (s.expect) {
            case E::Rows:
                EXPECT_TRUE(r.ok);
                EXPECT_EQ(r.rows.size(), size_t(s.value));
                break;
            case E::Count:
                EXPECT_TRUE(r.ok);
                EXPECT_EQ(r.rowCount, s.value);
                break;
            case E::Ok: EXPECT_TRUE(r.ok); break;
            case E::Error:
                EXPECT_FALSE(r.ok);
                EXPECT_TRUE(r.hasDiag(SQLINTEGER(s.value)));
                break;
            }
            // What the server received is exactly what was sent.
            auto journal = f.journal(s.server);
            ASSERT_FALSE(journal.empty());
            EXPECT_EQ(journal.back(), sql);
        }
    }

    void link(const std::string& onServer, const std::string& db, const std::string& linkedName)
    {
        auto& c = connection(onServer, db);
        auto r1 = c.callProcedure("sp_addlinkedserver", {ProcParam::ofText("@server", linkedName)});
        ASSERT_TRUE(r1.ok) << describe(r1.diags);
        auto r2 = c.callProcedure("sp_addlinkedsrvlogin",
                                  {ProcParam::ofText("@rmtsrvname", linkedName), ProcParam::ofText("@useself", "false"),
                                   ProcParam::ofText("@locallogin", std::nullopt), ProcParam::ofText("@rmtuser", "vexa"),
                                   ProcParam::ofText("@rmtpassword", kVexaPassword)});
        ASSERT_TRUE(r2.ok) << describe(r2.diags);
    }

    std::vector<Row> query(const std::string& server, const std::string& db, const std::string& sql)
    {
        auto r = connection(server, db).exec(fill(sql));
        EXPECT_TRUE(r.ok) << sql << "\n" << describe(r.diags);
        return r.rows;
    }

    SimFixture f;
    std::string year;
    std::map<std::string, OdbcConnection> connections;
};

const char* kExclusions =
    "'Agentes','Tarjetas','Vales','Empresas','Empresas_Ejercicios','Igic_Tipos','Empresas_Parametros'"
    " ,'Empresas_Parametros_Valores','Empresas_ParametrosGrp','Empresas_ParametrosVListas','RecargaMoviles_Operadoras',"
    "'RecargaMoviles_Articulos' ,'Almacenes','Datafonos','Arqueos_ParamContabilidad_Ingresos','Tarjetas','Articulos_TRegalo',"
    " 'Reservas_Lineas','Reservas_Historico','Contador_Vales', 'Regularizaciones_Almacen','Regularizaciones_Almacen_Lineas'";

} // namespace

TEST_F(StatementTable, TargetPreparationAndTableCopy)
{
    std::string tables = std::string("SELECT Table_Name FROM Information_Schema.Tables WHERE NOT Table_Name like 'TPV%%'") +
                         " AND NOT Table_Name IN (" + kExclusions + ") AND NOT Table_Name like 'SYS%%'" +
                         " AND NOT Table_Name like '[_]%'";
    run({
        {"TPV02", "master", "SELECT @@Version", E::Rows, 1},
        {"TPV02", "master", "IF (EXISTS(SELECT Name FROM master.sys.sysdatabases WHERE Name = N'Nueva')) DROP DATABASE Nueva", E::Ok},
        {"TPV02", "master", "IF (NOT EXISTS(SELECT Name FROM master.sys.sysdatabases WHERE Name = N'Nueva')) CREATE DATABASE Nueva", E::Ok},
        {"TPV02", "master", "IF (NOT EXISTS(SELECT Name FROM master.sys.sysdatabases WHERE Name = N'Nueva')) CREATE DATABASE Nueva", E::Ok},
        {"TPV02", "master", "CREATE DATABASE Nueva", E::Error, 1801},
        {"TPV02", "master", "IF (EXISTS(SELECT Name FROM master.sys.sysdatabases WHERE Name = N'Nueva')) DROP DATABASE Nueva", E::Ok},
        {"TPV02", "master", "DROP DATABASE Nueva", E::Error, 3701},
        {"TPV02", "VexaDis_TPV", "SELECT * FROM master.sys.sysservers where srvname ='<SRC>'", E::Rows, 0},
        {"TPV02", "VexaDis_TPV", "SELECT * FROM master.sys.sysservers where srvname ='TPV02'", E::Rows, 1},
        {"TPV02", "VexaDis_TPV", "SELECT Codigo FROM [<SRC>].VexaDis_TPV.dbo.Articulos", E::Error, 7202},
        {"TPV02", "VexaDis_TPV", "SELECT Codigo FROM [TPV02].VexaDis_TPV.dbo.Articulos", E::Error, 7411},
    });
    link("TPV02", "VexaDis_TPV", f.sim->dataSource("TPV01"));
    run({
        {"TPV02", "VexaDis_TPV", "SELECT * FROM master.sys.sysservers where srvname ='<SRC>'", E::Rows, 1},
        // Source side: the table lists of the two table loops.
        {"TPV01", "VexaDis_TPV", tables, E::Rows, 2},  // Articulos, Familias
        {"TPV01", "VexaDis_TPV",
         "SELECT Table_Name FROM Information_Schema.Tables WHERE NOT Table_Name like 'SYS%%' AND NOT Table_Name like '[_]%'",
         E::Rows, 8},
        // A missing target table is created empty from the source's structure.
        {"TPV02", "VexaDis_TPV", "SELECT table_name FROM Information_Schema.Tables WHERE table_name ='Familias'", E::Rows, 0},
        {"TPV02", "VexaDis_TPV", "SELECT * INTO [VexaDis_TPV].dbo.[Familias] FROM [<SRC>].VexaDis_TPV.dbo.[Familias] WHERE 1=2", E::Count, 0},
        {"TPV02", "VexaDis_TPV", "SELECT * INTO [VexaDis_TPV].dbo.[Familias] FROM [<SRC>].VexaDis_TPV.dbo.[Familias] WHERE 1=2", E::Error, 2714},
        {"TPV02", "VexaDis_TPV", "SELECT table_name FROM Information_Schema.Tables WHERE table_name ='Familias'", E::Rows, 1},
        {"TPV02", "VexaDis_TPV",
         "SELECT Column_name, (SELECT columnproperty (object_id ('dbo.Familias' ),Column_name, 'IsIdentity')) AS IsIdentity"
         " FROM Information_Schema.Columns  WHERE Table_Name='Familias'", E::Rows, 2},
        // An existing table with an identity column is emptied and refilled with the source's keys.
        {"TPV02", "VexaDis_TPV",
         "SELECT Column_name, (SELECT columnproperty (object_id ('dbo.Articulos' ),Column_name, 'IsIdentity')) AS IsIdentity"
         " FROM Information_Schema.Columns  WHERE Table_Name='Articulos'", E::Rows, 3},
        {"TPV02", "VexaDis_TPV", "TRUNCATE TABLE VexaDis_TPV.dbo.Articulos", E::Ok},
        {"TPV02", "VexaDis_TPV", "SELECT COUNT(*) FROM VexaDis_TPV.dbo.Articulos", E::Rows, 1},
        {"TPV02", "VexaDis_TPV",
         "INSERT INTO VexaDis_TPV.dbo.Articulos ( Codigo, Descripcion, Precio) SELECT  Codigo, Descripcion, Precio FROM "
         "[<SRC>].[VexaDis_TPV].dbo.[Articulos] ", E::Error, 544},
        {"TPV02", "VexaDis_TPV", " SET IDENTITY_INSERT VexaDis_TPV.dbo.Articulos ON", E::Ok},
        {"TPV02", "VexaDis_TPV", " SET IDENTITY_INSERT VexaDis_TPV.dbo.TPV_Init ON", E::Error, 8106},
        {"TPV02", "VexaDis_TPV",
         "INSERT INTO VexaDis_TPV.dbo.Articulos ( Codigo, Descripcion, Precio) SELECT  Codigo, Descripcion, Precio FROM "
         "[<SRC>].[VexaDis_TPV].dbo.[Articulos] ", E::Count, 3},
        {"TPV02", "VexaDis_TPV", "INSERT INTO VexaDis_TPV.dbo.Articulos SELECT * FROM [<SRC>].[VexaDis_TPV].dbo.[Articulos]", E::Error, 8101},
        {"TPV02", "VexaDis_TPV", "SET IDENTITY_INSERT VexaDis_TPV.dbo.Articulos OFF", E::Ok},
        {"TPV02", "VexaDis_TPV",
         "INSERT INTO VexaDis_TPV.dbo.Familias ( Cod_Familia, Nombre) SELECT  Cod_Familia, Nombre FROM "
         "[<SRC>].[VexaDis_TPV].dbo.[Familias] ", E::Count, 2},
        {"TPV02", "VexaDis_TPV",
         "INSERT INTO VexaDis_TPV.dbo.Familias ( Cod_Familia, Nombre, Color) SELECT  Cod_Familia, Nombre, Color FROM "
         "[<SRC>].[VexaDis_TPV].dbo.[Familias] ", E::Error, 207},
        {"TPV02", "VexaDis_TPV", "SELECT * FROM [<SRC>].VexaDis_TPV.dbo.NoExiste", E::Error, 7314},
    });
    auto rows = query("TPV02", "VexaDis_TPV", "SELECT Codigo, Descripcion, Precio FROM Articulos ORDER BY Codigo");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][0], "2");
    EXPECT_EQ(rows[1][1], "Pantalón");
    EXPECT_EQ(rows[0][2], "19.9500");
    EXPECT_FALSE(rows[2][2].has_value());
    // The identity goes on from the highest key copied.
    query("TPV02", "VexaDis_TPV", "INSERT INTO Articulos (Descripcion) VALUES ('nuevo')");
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT MAX(Codigo) FROM Articulos")[0][0], "4");
}

TEST_F(StatementTable, TillIdentityCountersAndTickets)
{
    link("TPV02", "VexaDis_TPV", f.sim->dataSource("TPV01"));
    link("TPV02", "VexaDis_TPV", "CENTRAL");
    run({
        {"TPV02", "VexaDis_TPV", "SELECT NroCaja FROM TPV_Init", E::Rows, 0},
        {"TPV02", "VexaDis_TPV", "INSERT INTO VexaDis_TPV.dbo.TPV_Init SELECT * FROM [<SRC>].[VexaDis_TPV].dbo.[TPV_Init]", E::Count, 1},
        {"TPV02", "VexaDis_TPV", "UPDATE TPV_Init SET Almacen =2, NroCaja = -1", E::Count, 1},
        {"TPV02", "VexaDis_TPV", "TRUNCATE TABLE VexaDis_TPV.dbo.TPV_Init", E::Ok},
        {"TPV02", "VexaDis_TPV", "SELECT * INTO [VexaDis_TPV].dbo.[TPV_Init] FROM [<SRC>].[VexaDis_TPV].dbo.[TPV_Init]", E::Error, 2714},
        // The counters, VexaMODA way.
        {"TPV02", "VexaDis_TPV",
         "INSERT INTO VexaDis_TPV.dbo.TPV_Contador_Ticket_Caja (Fecha, Codigo) SELECT '01/01/<YEAR>', MAX(Codigo) FROM "
         "[CENTRAL].[VexaDis].dbo.TPV_Tickets WHERE YEAR(fecha) = <YEAR> AND Caja = 3 HAVING ISNULL(MAX(Codigo),0)>0",
         E::Count, 1},
        {"TPV02", "VexaDis_TPV",
         "INSERT INTO VexaDis_TPV.dbo.TPV_Contador_Ticket_Caja (Fecha, Codigo) SELECT '01/01/<YEAR>', MAX(Codigo) FROM "
         "[CENTRAL].[VexaDis].dbo.TPV_Tickets WHERE YEAR(fecha) = <YEAR> AND Caja = 9 HAVING ISNULL(MAX(Codigo),0)>0",
         E::Count, 0},
        {"TPV02", "VexaDis_TPV",
         "INSERT INTO VexaDis_TPV.dbo.TPV_Control (Cajero, Control) SELECT Cajero, Control FROM [CENTRAL].[VexaDis].dbo.TPV_control "
         "WHERE Cod_ejercicio = <YEAR> AND Caja = 3", E::Count, 2},
        {"TPV02", "VexaDis_TPV", "TRUNCATE TABLE VexaDis_TPV.dbo.Contador_Vales", E::Ok},
        {"TPV02", "VexaDis_TPV",
         "INSERT INTO VexaDis_TPV.dbo.Contador_Vales (Cod_Ejercicio, Codigo) SELECT <YEAR>, SUBSTRING(CONVERT(VARCHAR,MAX(Num_Vale)),1,12)"
         " FROM [CENTRAL].[VexaDis].dbo.TPV_Tickets_Vales WHERE Cod_Empresa = 1 AND Cod_Almacen = 2 AND Caja = 3 AND  Year(fecha)= <YEAR>"
         " AND Importe < 0 HAVING ISNULL(Max(Num_Vale),'') <> ''", E::Count, 1},
        {"TPV02", "VexaDis_TPV",
         "INSERT INTO VexaDis_TPV.dbo.Contador_Vales (Cod_Ejercicio, Codigo) SELECT <YEAR>, SUBSTRING(CONVERT(VARCHAR,MAX(Num_Vale)),1,12)"
         " FROM [CENTRAL].[VexaDis].dbo.TPV_Tickets_Vales WHERE Cod_Empresa = 1 AND Cod_Almacen = 2 AND Caja = 8 AND  Year(fecha)= <YEAR>"
         " AND Importe < 0 HAVING ISNULL(Max(Num_Vale),'') <> ''", E::Count, 0},
        // The counters, VexaPOS way: a positional insert that skips the computed year.
        {"TPV02", "VexaDis_TPV",
         "INSERT INTO TPV_Contador_Ticket_Caja SELECT '01/01/'+CONVERT(VARCHAR,<YEAR>), MAX(Codigo) FROM "
         "[CENTRAL].[VexaDis].dbo.TPV_Tickets  WHERE YEAR(fecha) = <YEAR> and caja = 3 HAVING ISNULL(MAX(Codigo),0)>0",
         E::Count, 1},
        {"TPV02", "VexaDis_TPV",
         "INSERT INTO TPV_Control (cod_empresa, cod_almacen, cod_ejercicio, caja, cajero, control) SELECT cod_empresa, "
         "cod_almacen, cod_ejercicio, caja, cajero, control FROM [CENTRAL].[VexaDis].dbo.tpv_control  WHERE Cod_ejercicio = <YEAR> "
         "and Caja = 3", E::Count, 2},
        {"TPV02", "VexaDis_TPV",
         "INSERT INTO TPV_ControlCaja (cod_empresa, cod_almacen, cod_ejercicio, caja, control) SELECT cod_empresa, "
         "cod_almacen, cod_ejercicio, caja, control FROM [CENTRAL].[VexaDis].dbo.TPV_Controlcaja  WHERE cod_ejercicio = <YEAR> "
         "and Caja = 3", E::Count, 1},
        {"TPV02", "VexaDis_TPV", "SELECT Codigo FROM TPV_Contador_Ticket_Caja WHERE Cod_Ejercicio =<YEAR>", E::Rows, 2},
        {"TPV02", "VexaDis_TPV",
         " SELECT MAX(Codigo) FROM [CENTRAL].[VexaDis].dbo.TPV_Tickets  WHERE YEAR(fecha) = <YEAR> and Caja = 3 "
         "HAVING ISNULL(MAX(Codigo),0)>0", E::Rows, 1},
        {"TPV02", "VexaDis_TPV", "SELECT Codigo FROM TPV_Control WHERE Cod_Ejercicio =<YEAR> AND Caja = 3", E::Rows, 2},
        {"TPV02", "VexaDis_TPV",
         " SELECT cod_empresa, cod_almacen, cod_ejercicio, caja, cajero, control FROM [CENTRAL].[VexaDis].dbo.tpv_control  "
         "WHERE Cod_Ejercicio = <YEAR> and Caja = 3", E::Rows, 2},
        // A structure copy of a till table the till lacks.
        {"TPV02", "VexaDis_TPV", "SELECT * INTO VexaDis_TPV.dbo.Agentes FROM [<SRC>].VexaDis_TPV.dbo.Agentes WHERE 1=2", E::Count, 0},
        // Ticket recovery: the central columns that the till also has, and the last seven days.
        {"TPV02", "VexaDis_TPV",
         "SELECT COLUMN_NAME, (SELECT columnproperty (object_id ('dbo.TPV_Tickets' ),Column_name, 'IsIdentity')) AS IsIdentity"
         " FROM Information_Schema.Columns WHERE table_name='TPV_Tickets' AND COLUMN_NAME COLLATE Modern_Spanish_CI_AS IN "
         " ( SELECT COLUMN_NAME COLLATE Modern_Spanish_CI_AS  FROM [CENTRAL].VexaDis.Information_Schema.Columns WHERE "
         "table_name='TPV_Tickets')", E::Rows, 5},
        {"TPV02", "VexaDis_TPV", "TRUNCATE TABLE VexaDis_TPV.dbo.TPV_Tickets", E::Ok},
        {"TPV02", "VexaDis_TPV",
         "INSERT INTO VexaDis_TPV.dbo.TPV_Tickets ( Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha) SELECT  Cod_Empresa, "
         "Cod_Almacen, Caja, Codigo, Fecha FROM [CENTRAL].[VexaDis].dbo.[TPV_Tickets]  WHERE Cod_Empresa = 1 AND Cod_Almacen =2 "
         "AND Caja =3 AND Fecha >=getDate()-7", E::Count, 2},
    });
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT Almacen, NroCaja, Descripcion FROM TPV_Init"),
              (std::vector<Row>{}));
    auto vales = query("TPV02", "VexaDis_TPV", "SELECT Cod_Ejercicio, Codigo FROM Contador_Vales");
    ASSERT_EQ(vales.size(), 1u);
    EXPECT_EQ(vales[0][0], year);
    EXPECT_EQ(vales[0][1], "4711");
    auto counters = query("TPV02", "VexaDis_TPV", "SELECT Codigo, Cod_Ejercicio, CONVERT(VARCHAR, Fecha, 101) FROM TPV_Contador_Ticket_Caja");
    ASSERT_EQ(counters.size(), 2u);
    EXPECT_EQ(counters[0][0], "120");
    EXPECT_EQ(counters[1][2], "01/01/" + year);
}

TEST_F(StatementTable, CentralServerStatements)
{
    run({
        {"CENTRAL", "master", "USE VexaDis", E::Ok},
        {"CENTRAL", "master", "SELECT Codigo, Host, Almacen, Descripcion FROM TPVS ORDER BY Almacen, Codigo", E::Rows, 3},
        {"CENTRAL", "master", "UPDATE Articulos_ToPos SET Act2 = Act2 | 1073741824", E::Count, 2},
        {"CENTRAL", "master", "UPDATE Articulos_ToPos SET Act = Act | 1", E::Count, 2},
        {"CENTRAL", "master", "UPDATE Articulos_ToPos SET Act3 = Act3 | 1", E::Error, 207},
    });
    auto rows = query("CENTRAL", "master", "SELECT Codigo, Host, Almacen, Descripcion FROM TPVS ORDER BY Almacen, Codigo");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][1], "TPV01");
    EXPECT_EQ(rows[1][1], "TPV02");
    EXPECT_EQ(rows[2][1], "TPV03");
    auto bits = query("CENTRAL", "master", "SELECT Act, Act2 FROM Articulos_ToPos");
    EXPECT_EQ(bits[0][0], "1");
    EXPECT_EQ(bits[0][1], "1073741824");
}

TEST_F(StatementTable, EmergencyModeOn2000AndLater)
{
    f.sim->server("TPV03").markSuspect("VexaDis_TPV");
    f.sim->server("TPV01").markSuspect("VexaDis_TPV");
    run({
        {"TPV03", "master", "SELECT * FROM master.sys.sysservers where srvname ='TPV03'", E::Error, 208},
        {"TPV03", "master", "SELECT * FROM master.dbo.sysservers where srvname ='TPV03'", E::Rows, 1},
        {"TPV03", "master", "SELECT COUNT(*) FROM VexaDis_TPV.dbo.Articulos", E::Error, 926},
        {"TPV03", "master", "UPDATE sysdatabases set status = status | -32768 WHERE name = 'VexaDis_TPV'", E::Error, 259},
        {"TPV03", "master", "sp_configure 'allow updates', 1 reconfigure with override ", E::Ok},
        {"TPV03", "master", "UPDATE sysdatabases set status = status | -32768 WHERE name = 'VexaDis_TPV'", E::Count, 1},
        {"TPV03", "master", "SELECT COUNT(*) FROM VexaDis_TPV.dbo.Articulos", E::Rows, 1},
        {"TPV03", "master", "ALTER DATABASE VexaDis_TPV SET EMERGENCY", E::Error, 170},
        {"TPV01", "master", "UPDATE sysdatabases set status = status | -32768 WHERE name = 'VexaDis_TPV'", E::Error, 259},
        {"TPV01", "master", "SELECT COUNT(*) FROM VexaDis_TPV.dbo.Articulos", E::Error, 926},
        {"TPV01", "master", "ALTER DATABASE VexaDis_TPV SET EMERGENCY", E::Ok},
        {"TPV01", "master", "SELECT COUNT(*) FROM VexaDis_TPV.dbo.Articulos", E::Rows, 1},
        {"TPV01", "master", "DROP DATABASE VexaDis_TPV", E::Ok},
        {"TPV01", "master", "CREATE DATABASE VexaDis_TPV", E::Ok},
        {"TPV01", "master", "SELECT COUNT(*) FROM VexaDis_TPV.dbo.Articulos", E::Error, 208},
    });
}

TEST_F(StatementTable, RefusalsWithSqlServerNumbers)
{
    f.sim->server("TPV02").holdInUse("VexaDis_TPV");
    run({
        {"TPV02", "master", "DROP DATABASE VexaDis_TPV", E::Error, 3702},
        {"TPV02", "VexaDis_TPV", "TRUNCATE TABLE VexaDis_TPV.dbo.NoExiste", E::Error, 4701},
        {"TPV02", "VexaDis_TPV", "INSERT INTO TPV_Contador_Ticket_Caja (Fecha, Codigo, Cod_Ejercicio) VALUES ('01/01/2020', 1, 2020)", E::Error, 271},
        {"TPV02", "VexaDis_TPV", "INSERT INTO TPV_Init VALUES (1, 2)", E::Error, 213},
        {"TPV02", "VexaDis_TPV", "INSERT INTO Articulos (Codigo, Descripcion) VALUES (7, 'x')", E::Error, 544},
        {"TPV02", "VexaDis_TPV", "CREATE TABLE Sellos (Id int, Version rowversion)", E::Ok},
        {"TPV02", "VexaDis_TPV", "INSERT INTO Sellos (Id, Version) VALUES (1, 0x01)", E::Error, 273},
        {"TPV02", "VexaDis_TPV", "INSERT INTO Sellos (Id) VALUES (1)", E::Count, 1},
        {"TPV02", "VexaDis_TPV", "CREATE TABLE Padre (Id int PRIMARY KEY)", E::Ok},
        {"TPV02", "VexaDis_TPV", "CREATE TABLE Hijo (Id int, PadreId int REFERENCES Padre(Id))", E::Ok},
        {"TPV02", "VexaDis_TPV", "TRUNCATE TABLE Padre", E::Error, 4712},
        {"TPV02", "VexaDis_TPV", "INSERT INTO Hijo VALUES (1, 5)", E::Error, 547},
        {"TPV02", "VexaDis_TPV", "INSERT INTO Padre VALUES (5)", E::Count, 1},
        {"TPV02", "VexaDis_TPV", "INSERT INTO Padre VALUES (5)", E::Error, 2627},
        {"TPV02", "VexaDis_TPV", "SELECT Nada FROM Padre", E::Error, 207},
        {"TPV02", "VexaDis_TPV", "SELECT * FROM Padre WHERE Id = 'cinco'", E::Error, 245},
        {"TPV02", "VexaDis_TPV", "SELECT * FROM Padre WHERE Id = ''", E::Rows, 0},
        // Outside what the simulator understands, or not T-SQL at all.
        {"TPV02", "VexaDis_TPV", "MERGE Padre USING Hijo ON 1=1", E::Error, 156},
        {"TPV02", "VexaDis_TPV", "WITH x AS (SELECT 1 AS a) SELECT a FROM x", E::Error, 156},
        {"TPV02", "VexaDis_TPV", "SELECT * FROM Padre CROSS APPLY Hijo", E::Error, 102},
        {"TPV02", "VexaDis_TPV", "SELECT * FORM Padre", E::Error, 102},
        {"TPV02", "VexaDis_TPV", "SELECT 1 +", E::Error, 102},
        {"TPV02", "VexaDis_TPV", "CREATE TABLE (x int)", E::Error, 102},
        {"TPV02", "VexaDis_TPV", "INSERT INTO Padre VALUES (1", E::Error, 102},
        // A word at the start of a batch is a procedure call.
        {"TPV02", "VexaDis_TPV", "SELEC 1", E::Error, 2812},
    });
}

TEST_F(StatementTable, CaseSensitiveDatabaseNeedsNamesAsStored)
{
    run({
        {"TPV02", "master", "CREATE DATABASE Sensible COLLATE Modern_Spanish_CS_AS", E::Ok},
        {"TPV02", "Sensible", "CREATE TABLE tpvPrueba (Codigo int)", E::Ok},
        {"TPV02", "Sensible", "SELECT table_name FROM Information_Schema.Tables WHERE table_name ='tpvPrueba'", E::Error, 208},
        {"TPV02", "Sensible", "SELECT table_name FROM INFORMATION_SCHEMA.TABLES WHERE table_name ='tpvPrueba'", E::Error, 207},
        {"TPV02", "Sensible", "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME ='tpvPrueba'", E::Rows, 1},
        {"TPV02", "Sensible", "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME ='TPVPRUEBA'", E::Rows, 0},
        {"TPV02", "Sensible", "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE NOT TABLE_NAME like 'TPV%%'", E::Rows, 1},
        {"TPV02", "Sensible", "SELECT codigo FROM tpvPrueba", E::Error, 207},
        {"TPV02", "Sensible", "SELECT Codigo FROM TPVPRUEBA", E::Error, 208},
        {"TPV02", "VexaDis_TPV", "SELECT Table_Name FROM Information_Schema.Tables WHERE NOT Table_Name like 'tpv%%'", E::Rows, 2},
    });
}
