// The bridge run keeps a till's data: it starts from an empty bridge, exports
// no table whose read failed, and stops before the till when the bridge is in
// use by another session.

#include "ventana_fixture.h"

#include <algorithm>

using namespace updatetest;
using testsupport::Row;

namespace {

const std::string kVaciarPuente =
    "IF (EXISTS(SELECT Name FROM master.sys.sysdatabases WHERE Name = N'TPV_Brige')) DROP DATABASE TPV_Brige";
const std::string kCrearPuente =
    "IF (NOT EXISTS(SELECT Name FROM master.sys.sysdatabases WHERE Name = N'TPV_Brige')) CREATE DATABASE TPV_Brige";

class updatePuente : public VentanaFixture {
protected:
    void SetUp() override
    {
        VentanaFixture::SetUp();
        // The target till holds more articles than the source, as a till in use does.
        std::string sql;
        for (int i = 10; i < 90; ++i) sql += "INSERT INTO Articulos VALUES (" + std::to_string(i) + ", 'caja')\n";
        f.sim->server("TPV02").runScript(sql, "sa", "VexaDis_TPV");
        f.sim->server("TPV02").journal().clear();
    }

    std::string filas(const std::string& server, const std::string& db, const std::string& tabla)
    {
        const auto r = consulta(server, db, "SELECT COUNT(*) FROM " + tabla);
        return r.empty() || !r[0][0] ? std::string() : *r[0][0];
    }
    std::string tablas(const std::string& server, const std::string& db, const std::string& tabla)
    {
        const auto r = consulta(server, db, "SELECT COUNT(*) FROM Information_Schema.Tables WHERE Table_Name = '" + tabla + "'");
        return r.empty() || !r[0][0] ? std::string() : *r[0][0];
    }
    bool recibioAlgo(const std::string& server, const std::string& parte)
    {
        const auto j = journal(server);
        return std::any_of(j.begin(), j.end(), [&](const std::string& s) { return s.find(parte) != std::string::npos; });
    }
    std::vector<std::string> deMaster(const std::string& server)
    {
        std::vector<std::string> r;
        for (const std::string& s : journal(server))
            if (s.find("TPV_Brige')) ") != std::string::npos) r.push_back(s);
        return r;
    }
};

} // namespace

TEST_F(updatePuente, EachRunEmptiesTheBridgeWithoutAsking)
{
    frmActualizarCaja& w = abrir();
    actualizar(w, 1, {6});
    EXPECT_EQ(lineas(w.textoResultado()).back(), "Errores:           0");
    EXPECT_EQ(deMaster("CENTRAL"), (std::vector<std::string>{kVaciarPuente, kCrearPuente}));
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_EQ(filas("TPV02", "VexaDis_TPV", "Articulos"), "3");

    f.sim->server("CENTRAL").journal().clear();
    actualizar(w, 1, {});
    EXPECT_EQ(lineas(w.textoResultado()).back(), "Errores:           0");
    EXPECT_EQ(deMaster("CENTRAL"), (std::vector<std::string>{kVaciarPuente, kCrearPuente}));
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_EQ(filas("CENTRAL", "TPV_Brige", "Articulos"), "3");
    EXPECT_EQ(filas("TPV02", "VexaDis_TPV", "Articulos"), "3");
}

// Regression: the till's Articulos went from 80 rows to none when its read into the bridge failed.
TEST_F(updatePuente, ATableWhoseReadFailedKeepsTheTillsRows)
{
    EXPECT_EQ(filas("TPV02", "VexaDis_TPV", "Articulos"), "81");
    f.sim->server("TPV02").journal().clear();
    f.sim->server("CENTRAL").failNext("INSERT INTO TPV_Brige\\.dbo\\.Articulos", 1205,
                                      "Transaction (Process ID 53) was deadlocked on lock resources with another process "
                                      "and has been chosen as the deadlock victim. Rerun the transaction.",
                                      13);
    frmActualizarCaja& w = abrir();
    actualizar(w, 1, {6});

    const QString origen = ds("TPV01"), destino = ds("TPV02");
    const QStringList esperado = {
        "Leyendo datos de " + origen + ".VexaDis_TPV",
        linea("Importar Tabla  (0)Articulos",
              " ERROR: El servidor rechazó la sentencia: Transaction (Process ID 53) was deadlocked on lock resources with another process and has been "
              "chosen as the deadlock victim. Rerun the transaction."),
        linea("Articulos", "0  Registros leidos (ERROR)"),
        linea("Familias", "2  Registros leidos"),
        "",
        "Exportar datos a " + destino + ".VexaDis_TPV",
        linea("Articulos", "No exportada: su lectura falló; la caja conserva sus datos"),
        linea("Familias", "2  Registros importados"),
        linea("Estableciendo configuración de la caja " + destino, "Configurado"),
        "",
        "Importacion terminada",
        "Tablas Importadas: 1",
        "Errores:           1",
    };
    EXPECT_EQ(lineas(w.textoResultado()), esperado);
    EXPECT_FALSE(recibioAlgo("TPV02", "Articulos")) << "the till's Articulos was touched";

    EXPECT_EQ(filas("TPV02", "VexaDis_TPV", "Articulos"), "81");
    EXPECT_EQ(consulta("TPV02", "VexaDis_TPV", "SELECT Codigo, Descripcion FROM Articulos WHERE Codigo = 7"),
              (std::vector<Row>{{"7", "viejo"}}));
    EXPECT_EQ(filas("TPV02", "VexaDis_TPV", "Familias"), "2");

    // The next run, whose read goes through, refreshes it.
    actualizar(w, 1, {});
    EXPECT_EQ(lineas(w.textoResultado()).back(), "Errores:           0");
    EXPECT_EQ(filas("TPV02", "VexaDis_TPV", "Articulos"), "3");
}

TEST_F(updatePuente, LeftoversOfAnEarlierRunDoNotReachTheTill)
{
    // An earlier run from a VexaMODA till left its own table and more articles than this source has.
    f.sim->server("CENTRAL").runScript("CREATE DATABASE TPV_Brige", "sa");
    f.sim->server("CENTRAL").runScript("CREATE TABLE Tallas (Cod_Talla int NOT NULL)\n"
                                       "INSERT INTO Tallas VALUES (38)\n"
                                       "CREATE TABLE Articulos (Codigo int NOT NULL, Descripcion varchar(50) NULL)\n"
                                       "INSERT INTO Articulos VALUES (100, 'de otra caja')\n"
                                       "INSERT INTO Articulos VALUES (101, 'de otra caja')",
                                       "sa", "TPV_Brige");
    f.sim->server("CENTRAL").journal().clear();
    frmActualizarCaja& w = abrir();
    actualizar(w, 1, {6});

    const QString origen = ds("TPV01"), destino = ds("TPV02");
    const QStringList esperado = resultadoPuente(origen, destino);
    EXPECT_EQ(lineas(w.textoResultado()), esperado);
    EXPECT_EQ(deMaster("CENTRAL"), (std::vector<std::string>{kVaciarPuente, kCrearPuente}));
    EXPECT_FALSE(recibioAlgo("TPV02", "Tallas"));

    EXPECT_EQ(tablas("TPV02", "VexaDis_TPV", "Tallas"), "0");
    EXPECT_EQ(consulta("TPV02", "VexaDis_TPV", "SELECT Codigo FROM Articulos ORDER BY Codigo"),
              (std::vector<Row>{{"1"}, {"2"}, {"3"}}));
    EXPECT_EQ(tablas("CENTRAL", "TPV_Brige", "Tallas"), "0");
}

TEST_F(updatePuente, ABridgeInUseStopsTheRunBeforeTheTill)
{
    f.sim->server("CENTRAL").runScript("CREATE DATABASE TPV_Brige", "sa");
    f.sim->server("CENTRAL").holdInUse("TPV_Brige");
    f.sim->server("CENTRAL").journal().clear();
    frmActualizarCaja& w = abrir();
    actualizar(w, 1, {6});

    const QStringList esperado = {
        "Leyendo datos de " + ds("TPV01") + ".VexaDis_TPV",
        "ERROR[Actualizar]:La base de datos puente CENTRAL.TPV_Brige está en uso por otra sesión y no se ha podido "
        "vaciar. No se ha enviado nada a la caja destino; vuelva a intentarlo cuando termine la otra actualización.",
    };
    EXPECT_EQ(lineas(w.textoResultado()), esperado);
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_EQ(deMaster("CENTRAL"), (std::vector<std::string>{kVaciarPuente}));
    EXPECT_TRUE(journal("TPV02").empty());
    EXPECT_FALSE(recibioAlgo("TPV01", "FROM Articulos"));
    EXPECT_FALSE(recibioAlgo("CENTRAL", "UPDATE Articulos_ToPos"));
    EXPECT_EQ(filas("TPV02", "VexaDis_TPV", "Articulos"), "81");
    EXPECT_TRUE(boton(w, "cmdActualizar")->isEnabled());

    // Once the other session has let it go, the run goes through.
    f.sim->server("CENTRAL").holdInUse("TPV_Brige", false);
    actualizar(w, 1, {});
    EXPECT_EQ(lineas(w.textoResultado()).back(), "Errores:           0");
    EXPECT_EQ(filas("TPV02", "VexaDis_TPV", "Articulos"), "3");
}
