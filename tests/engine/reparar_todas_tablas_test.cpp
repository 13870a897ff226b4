// A rescue copies every base table of the database, whatever its name or
// schema, and drops nothing while one of them is missing from its copy.

#include "reparar_fixture.h"

#include <map>

using namespace enginetest;
using namespace platform::ui;

namespace {

// Tables that a till rebuild leaves out by name, one in a schema of its own,
// and a view, which is not a table to copy.
const std::string kConNombresExcluidos = R"(
CREATE DATABASE Tienda
GO
CREATE SCHEMA hist
GO
USE Tienda
GO
CREATE SCHEMA hist
GO
CREATE TABLE Articulos (Codigo int IDENTITY(1,1) PRIMARY KEY, Descripcion varchar(50))
INSERT INTO Articulos (Descripcion) VALUES ('Camisa')
CREATE TABLE _Notas (Id int, Texto varchar(20))
INSERT INTO _Notas VALUES (1, 'uno')
INSERT INTO _Notas VALUES (2, 'dos')
CREATE TABLE SysParametros (Clave varchar(10), Valor varchar(10))
INSERT INTO SysParametros VALUES ('iva', '21')
CREATE TABLE TPV_Init (Almacen smallint, Caja smallint)
INSERT INTO TPV_Init VALUES (1, 2)
CREATE TABLE hist.Ventas (Numero int IDENTITY(10,1) PRIMARY KEY, Importe money)
INSERT INTO hist.Ventas (Importe) VALUES (10)
INSERT INTO hist.Ventas (Importe) VALUES (20)
INSERT INTO hist.Ventas (Importe) VALUES (30)
CREATE TABLE hist.Articulos (Codigo int, Baja datetime)
INSERT INTO hist.Articulos VALUES (7, '20200101')
GO
CREATE VIEW VentasGrandes AS SELECT Numero FROM hist.Ventas WHERE Importe > 15
)";

using Filas = std::map<std::string, std::string>;  // schema.table -> rows
const Filas kTodas{{"dbo.Articulos", "1"}, {"dbo._Notas", "2"}, {"dbo.SysParametros", "1"}, {"dbo.TPV_Init", "1"},
                   {"hist.Ventas", "3"}, {"hist.Articulos", "1"}};

// Counts the rows of every table a repair test names.
class RepararContando : public Reparar {
protected:
    // The rows of every table that `tablas` names, as the database holds them; a missing table is left out.
    Filas contar(const std::string& server, const std::string& db, const Filas& tablas, bool sospechosa)
    {
        auto& s = f.sim->server(server);
        if (sospechosa) s.markSuspect(db, false);
        Filas out;
        auto c = f.connect(server, "master");
        for (const auto& [tabla, _] : tablas) {
            const auto punto = tabla.find('.');
            auto r = c.exec("SELECT COUNT(*) FROM [" + db + "].[" + tabla.substr(0, punto) + "].[" + tabla.substr(punto + 1) + "]");
            if (r.ok && !r.rows.empty() && r.rows[0][0]) out[tabla] = *r.rows[0][0];
        }
        if (sospechosa) s.markSuspect(db, true);
        return out;
    }
};

class RepararTodas : public RepararContando, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override
    {
        RepararContando::SetUp();
        f.add(serverSetup("TPV09", testsupport::kVersion2005, {kConNombresExcluidos}));
        f.add(serverSetup("TPV19", testsupport::kVersion2019, {kConNombresExcluidos}));
        f.sim->server(GetParam()).markSuspect("Tienda");
    }

    std::unique_ptr<clsDBVexaMODA> reparadorTienda()
    {
        auto e = engine(GetParam(), GetParam(), QStringLiteral("Tienda"), QStringLiteral("Tienda_Temp"));
        e->setCrearBDDestino(true);
        return e;
    }

    Filas filas(const std::string& db, bool sospechosa = false) { return contar(GetParam(), db, kTodas, sospechosa); }
    bool recibida(const std::string& sentencia)
    {
        auto j = f.journal(GetParam());
        return std::find(j.begin(), j.end(), sentencia) != j.end();
    }
};

} // namespace

TEST_P(RepararTodas, everyBaseTableOfEverySchemaComesBack)
{
    ASSERT_EQ(filas("Tienda", true), kTodas);
    ui.answers = {vbYes, vbYes};
    auto e = reparadorTienda();
    e->RepararBD();

    EXPECT_TRUE(e->CopiaDeVuelta());
    for (const auto& [tabla, error] : events.errors) EXPECT_EQ(tabla, "ActualizarBaseDatos") << error;
    EXPECT_EQ(filas("Tienda"), kTodas);
    EXPECT_EQ(query(GetParam(), "Tienda", "SELECT Numero, Importe FROM hist.Ventas ORDER BY Numero"),
              (std::vector<Row>{{"10", "10.0000"}, {"11", "20.0000"}, {"12", "30.0000"}}));
    // The view is no table: it is neither copied nor compared.
    for (const auto& [tabla, _] : events.after) EXPECT_EQ(tabla.find("VentasGrandes"), std::string::npos) << tabla;
    EXPECT_TRUE(recibida("IF SCHEMA_ID(N'hist') IS NULL EXEC (N'CREATE SCHEMA [hist]')"));
    EXPECT_TRUE(recibida("DROP DATABASE Tienda_Temp"));
    // Each pass reports each table once, in the server's order of schema and
    // name, the schema named where it is not dbo.
    std::vector<std::string> nombres;
    for (const auto& [tabla, _] : events.after) nombres.push_back(tabla);
    const std::vector<std::string> unaPasada{"_Notas", "Articulos", "SysParametros", "TPV_Init", "hist.Articulos", "hist.Ventas"};
    std::vector<std::string> dosPasadas = unaPasada;
    dosPasadas.insert(dosPasadas.end(), unaPasada.begin(), unaPasada.end());
    EXPECT_EQ(nombres, dosPasadas);
}

// Before, these tables were neither copied nor compared, and went with the drop.
TEST_P(RepararTodas, aTableMissingFromTheCopyBlocksTheDrop)
{
    f.sim->server(GetParam()).failNext("INSERT INTO Tienda_Temp\\.hist\\.Ventas ", 8152, "String or binary data would be truncated.");
    ui.answers = {vbYes, vbYes};
    auto e = reparadorTienda();
    e->RepararBD();

    EXPECT_TRUE(ui.asked.empty());
    EXPECT_FALSE(e->CopiaDeVuelta());
    EXPECT_EQ(events.errors, (std::vector<std::pair<std::string, std::string>>{
                                 // Created by the copy, the scratch table had no rows to keep.
                                 {"Importar Tabla  (0)hist.Ventas", "El servidor rechazó la sentencia: String or binary data would be truncated."},
                                 {"Comprobar hist.Ventas", "filas: 3 en Tienda, 0 en Tienda_Temp"}}));
    for (const auto& st : f.journal(GetParam())) EXPECT_EQ(st.find("DROP DATABASE"), std::string::npos) << st;
    EXPECT_EQ(filas("Tienda", true), kTodas);
    Filas copia = kTodas;
    copia["hist.Ventas"] = "0";
    EXPECT_EQ(filas("Tienda_Temp"), copia);
}

TEST_P(RepararTodas, aSchemaThatCannotBeMadeInTheCopyBlocksTheDrop)
{
    f.sim->server(GetParam()).failNext("IF SCHEMA_ID", 262, "CREATE SCHEMA permission denied in database 'Tienda_Temp'.", 14);
    ui.answers = {vbYes, vbYes};
    auto e = reparadorTienda();
    e->RepararBD();

    EXPECT_TRUE(ui.asked.empty());
    ASSERT_FALSE(events.errors.empty());
    EXPECT_EQ(events.errors[0], (std::pair<std::string, std::string>{
                                    "Esquema hist", "CREATE SCHEMA permission denied in database 'Tienda_Temp'."}));
    for (const auto& st : f.journal(GetParam())) EXPECT_EQ(st.find("DROP DATABASE"), std::string::npos) << st;
    EXPECT_EQ(filas("Tienda", true), kTodas);
    Filas copia = kTodas;
    copia.erase("hist.Ventas");
    copia.erase("hist.Articulos");
    EXPECT_EQ(filas("Tienda_Temp"), copia);
}

INSTANTIATE_TEST_SUITE_P(Releases, RepararTodas, ::testing::Values("TPV09", "TPV19"),
                         [](const auto& info) { return info.param == "TPV09" ? "Sql2005" : "Sql2019"; });

namespace {

// On 2000 a table's owner is a user of the database: one mapped to a login,
// and a role.
const std::string kConDuenos2000 = R"(
CREATE DATABASE Tienda
GO
USE Tienda
EXEC sp_grantdbaccess 'vexa', 'cajero'
EXEC sp_addrole 'hist'
GO
CREATE TABLE Articulos (Codigo int IDENTITY(1,1) PRIMARY KEY, Descripcion varchar(50))
INSERT INTO Articulos (Descripcion) VALUES ('Camisa')
CREATE TABLE cajero.Turnos (Numero int IDENTITY(1,1) PRIMARY KEY, Caja smallint)
INSERT INTO cajero.Turnos (Caja) VALUES (1)
INSERT INTO cajero.Turnos (Caja) VALUES (2)
CREATE TABLE hist.Ventas (Numero int, Importe money)
INSERT INTO hist.Ventas VALUES (1, 10)
INSERT INTO hist.Ventas VALUES (2, 20)
INSERT INTO hist.Ventas VALUES (3, 30)
)";

const Filas kTodas2000{{"dbo.Articulos", "1"}, {"cajero.Turnos", "2"}, {"hist.Ventas", "3"}};

class RepararDuenos2000 : public RepararContando {
protected:
    void SetUp() override
    {
        RepararContando::SetUp();
        f.add(serverSetup("TPV02", testsupport::kVersion2000, {kConDuenos2000}));
        f.sim->server("TPV02").markSuspect("Tienda");
    }
    std::unique_ptr<clsDBVexaMODA> reparadorTienda()
    {
        auto e = engine("TPV02", "TPV02", QStringLiteral("Tienda"), QStringLiteral("Tienda_Temp"));
        e->setCrearBDDestino(true);
        return e;
    }
    // Each owner of the database, with the login it is mapped to ("" for a role).
    std::vector<Row> duenos(const std::string& db)
    {
        return query("TPV02", db, "SELECT name, ISNULL(SUSER_SNAME(sid), '') FROM sysusers WHERE name IN ('cajero', 'hist') ORDER BY name");
    }
};

} // namespace

// Before, the owners were not made in the copy: their tables failed to copy and
// the comparison kept the suspect database, with the rescue unfinished.
TEST_F(RepararDuenos2000, theOwnersAreMadeInTheCopyAndBackAndEveryRowComesBack)
{
    ASSERT_EQ(contar("TPV02", "Tienda", kTodas2000, true), kTodas2000);
    ui.answers = {vbYes, vbYes};
    auto e = reparadorTienda();
    e->RepararBD();

    EXPECT_TRUE(e->CopiaDeVuelta());
    for (const auto& [tabla, error] : events.errors) EXPECT_EQ(tabla, "ActualizarBaseDatos") << error;
    EXPECT_EQ(contar("TPV02", "Tienda", kTodas2000, false), kTodas2000);
    EXPECT_EQ(duenos("Tienda"), (std::vector<Row>{{"cajero", "vexa"}, {"hist", ""}}));
    const auto j = f.journal("TPV02");
    EXPECT_NE(std::find(j.begin(), j.end(), "DROP DATABASE Tienda_Temp"), j.end());
    EXPECT_EQ(std::count_if(j.begin(), j.end(), [](const std::string& s) { return s.rfind("IF USER_ID(N'cajero') IS NULL", 0) == 0; }), 2);
}

TEST_F(RepararDuenos2000, anOwnerThatCannotBeMadeBlocksTheDrop)
{
    f.sim->server("TPV02").failNext("IF USER_ID\\(N'cajero'\\)", 15247, "User does not have permission to perform this action.");
    ui.answers = {vbYes, vbYes};
    auto e = reparadorTienda();
    e->RepararBD();

    EXPECT_TRUE(ui.asked.empty());
    EXPECT_FALSE(e->CopiaDeVuelta());
    ASSERT_FALSE(events.errors.empty());
    EXPECT_EQ(events.errors[0], (std::pair<std::string, std::string>{"Esquema cajero", "User does not have permission to perform this action."}));
    for (const auto& st : f.journal("TPV02")) EXPECT_EQ(st.find("DROP DATABASE"), std::string::npos) << st;
    EXPECT_EQ(contar("TPV02", "Tienda", kTodas2000, true), kTodas2000);
    Filas copia = kTodas2000;
    copia.erase("cajero.Turnos");
    EXPECT_EQ(contar("TPV02", "Tienda_Temp", kTodas2000, false), copia);
}
