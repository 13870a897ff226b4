// The verification at the end of an import: each copied table's rows counted
// on the target in the copy's own last batch and on the source on its own
// server, and with "Verificar datos" their checksums; a change made to a
// table after its copy is found.

#include "engine_fixture.h"

#include <QDeadlineTimer>

#include <thread>

using namespace enginetest;
using testsupport::Row;
using testsupport::serverSetup;

namespace {

const std::string kOrigen = R"(
CREATE DATABASE VexaDis_TPV
GO
USE VexaDis_TPV
CREATE TABLE Articulos (Codigo int IDENTITY(1,1) PRIMARY KEY, Descripcion varchar(50) NOT NULL, Nota text NULL)
INSERT INTO Articulos (Descripcion, Nota) VALUES ('Camisa', 'algodón')
INSERT INTO Articulos (Descripcion, Nota) VALUES ('Pantalón', NULL)
INSERT INTO Articulos (Descripcion, Nota) VALUES ('Calcetines', NULL)
CREATE TABLE Familias (Cod_Familia smallint NOT NULL, Nombre nvarchar(40) NULL)
INSERT INTO Familias VALUES (1, N'Ropa')
INSERT INTO Familias VALUES (2, N'Calzado')
CREATE TABLE Vacia (Id int)
)";

const std::string kDestino = R"(
CREATE DATABASE VexaDis_TPV
GO
USE VexaDis_TPV
CREATE TABLE Articulos (Codigo int IDENTITY(1,1) PRIMARY KEY, Descripcion varchar(50) NOT NULL, Nota text NULL)
INSERT INTO Articulos (Descripcion) VALUES ('viejo')
CREATE TABLE Vacia (Id int)
)";

class Verificacion : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        f.add(serverSetup("TPV01", testsupport::kVersion2005, {kOrigen}));
        f.add(serverSetup("TPV02", testsupport::kVersion2008, {kDestino}));
    }

    // Runs the import and, once the batch that commits `tabla`'s rows reached
    // the target, makes `cambio` there from another session before that
    // batch reads the table back: what a trigger or another program would do.
    void importarCambiando(clsDBVexaMODA& e, const std::string& tabla, const std::string& cambio)
    {
        f.sim->server("TPV02").addDelay("^SELECT @@TRANCOUNT, COUNT\\(\\*\\).* FROM VexaDis_TPV\\.dbo\\." + tabla + "$",
                                        std::chrono::milliseconds(800));
        std::thread otro([&] {
            QDeadlineTimer plazo(20000);
            const auto llego = [&] {
                for (const auto& s : f.journal("TPV02"))
                    if (s.find("COMMIT TRAN\nSELECT @@TRANCOUNT") != std::string::npos && s.find("dbo." + tabla + "\n") != std::string::npos)
                        return true;
                return false;
            };
            while (!llego() && !plazo.hasExpired()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            auto c = f.connect("TPV02", "VexaDis_TPV");
            EXPECT_TRUE(c.exec(cambio).ok) << cambio;
        });
        e.Importar();
        otro.join();
        f.sim->server("TPV02").clearDelays();
    }
};

} // namespace

TEST_F(Verificacion, EveryCopiedTableIsCountedOnBothSidesWithoutARoundTripATable)
{
    auto e = engine("TPV01", "TPV02");
    received("TPV01");
    e->Importar();
    const verificacion::Resultado& v = e->UltimaVerificacion();
    ASSERT_EQ(v.tablas.size(), 3);
    EXPECT_EQ(v.iguales(), 3);
    EXPECT_EQ(v.linea(), "Verificadas 3 tablas: iguales 3, distintas 0");
    EXPECT_EQ(v.tablas[0].origen.filas, 3);
    EXPECT_EQ(v.tablas[0].destino.filas, 3);
    EXPECT_FALSE(v.conSuma);
    // The source is counted once for every table, after the loop: one statement.
    const auto origen = received("TPV01");
    const auto cuentas = std::count_if(origen.begin(), origen.end(), [](const std::string& s) { return s.find("COUNT(*)") != std::string::npos; });
    EXPECT_EQ(cuentas, 1);
    EXPECT_EQ(origen.back(), "SELECT 0, COUNT(*), NULL FROM dbo.[Articulos] UNION ALL SELECT 1, COUNT(*), NULL FROM dbo.[Familias]"
                             " UNION ALL SELECT 2, COUNT(*), NULL FROM dbo.[Vacia]");
    // The target's counts came in the copies' own batches: no statement of its own.
    for (const auto& s : f.journal("TPV02")) EXPECT_EQ(s.find("UNION ALL"), std::string::npos) << s;
}

TEST_F(Verificacion, WithVerificarDatosBothSidesSumTheCopiedColumnsOnTheirOwnServers)
{
    auto e = engine("TPV01", "TPV02");
    e->setVerificarDatos(true);
    e->Importar();
    const verificacion::Resultado& v = e->UltimaVerificacion();
    EXPECT_TRUE(v.conSuma);
    EXPECT_EQ(v.iguales(), 3);
    // text columns cannot be summed; the copy's other columns are.
    EXPECT_EQ(v.tablas[0].destino.columnas, "Codigo, Descripcion");
    EXPECT_TRUE(v.tablas[0].destino.suma.has_value());
    EXPECT_EQ(v.tablas[0].origen.suma, v.tablas[0].destino.suma);
    EXPECT_FALSE(v.tablas[2].destino.suma.has_value());  // an empty table sums to NULL on both sides
    const auto j = f.journal("TPV02");
    EXPECT_NE(std::find(j.begin(), j.end(),
                        refrescoDe(f.sim->dataSource("TPV01"), "Articulos", " Codigo, Descripcion, Nota", true)[0]),
              j.end());
    const auto o = f.journal("TPV01");
    EXPECT_EQ(o.back().rfind("SELECT 0, COUNT(*), CHECKSUM_AGG(BINARY_CHECKSUM(Codigo, Descripcion)) FROM dbo.[Articulos] UNION ALL", 0), 0u)
        << o.back();
}

TEST_F(Verificacion, ARowChangedAfterTheCopyIsFoundByTheChecksum)
{
    auto e = engine("TPV01", "TPV02");
    e->setVerificarDatos(true);
    importarCambiando(*e, "Articulos", "UPDATE Articulos SET Descripcion = 'Camiseta' WHERE Codigo = 1");
    const verificacion::Resultado& v = e->UltimaVerificacion();
    EXPECT_EQ(v.linea(), "Verificadas 3 tablas: iguales 2, distintas 1 (Articulos)");
    EXPECT_EQ(v.tablas[0].origen.filas, v.tablas[0].destino.filas);
    EXPECT_TRUE(QString(v.tablas[0].diferencia()).startsWith("las mismas filas (3) con otros datos")) << v.tablas[0].diferencia().toStdString();
    EXPECT_TRUE(events.errors.empty());
}

TEST_F(Verificacion, ARowAddedAfterTheCopyIsFoundByTheCount)
{
    auto e = engine("TPV01", "TPV02");
    importarCambiando(*e, "Vacia", "INSERT INTO Vacia VALUES (9)");
    const verificacion::Resultado& v = e->UltimaVerificacion();
    EXPECT_EQ(v.linea(), "Verificadas 3 tablas: iguales 2, distintas 1 (Vacia)");
    EXPECT_EQ(v.tablas[2].diferencia(), "filas: 0 en el origen, 1 en el destino");
}
