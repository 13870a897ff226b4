// The target's catalog read once for a table loop finds the same tables and
// makes the same column lists as each table's own existence and column
// queries, which the engine falls back to when the catalog cannot be read:
// the same run with and without it leaves the same data and names the same
// columns, whatever kinds of tables the till holds.

#include "engine_fixture.h"

#include <regex>

using namespace enginetest;
using testsupport::Row;
using testsupport::serverSetup;

namespace {

const std::string kOrigen = R"(
CREATE DATABASE VexaDis_TPV
GO
USE VexaDis_TPV
CREATE TABLE Articulos (Codigo int IDENTITY(1,1) PRIMARY KEY, Descripcion varchar(50) NOT NULL, Precio money NULL)
INSERT INTO Articulos (Descripcion, Precio) VALUES ('Camisa', 19.95)
INSERT INTO Articulos (Descripcion, Precio) VALUES ('Falda', 25)
CREATE TABLE Contadores (Fecha datetime, Codigo int, Ejercicio AS YEAR(Fecha), Sello rowversion)
INSERT INTO Contadores (Fecha, Codigo) VALUES ('2026-01-01', 41)
CREATE TABLE Nueva (Id int, Texto nvarchar(10))
INSERT INTO Nueva VALUES (1, N'ñu')
CREATE TABLE familias (Cod smallint, Nombre varchar(20))
INSERT INTO familias VALUES (1, 'Ropa')
CREATE TABLE [Tabla Rara] (Id int IDENTITY(5,5), [Columna Rara] varchar(5))
INSERT INTO [Tabla Rara] ([Columna Rara]) VALUES ('x')
)";

// Familias differs from the source's familias only in case; a case-sensitive
// target holds them as two tables.
std::string destino(const std::string& intercalacion)
{
    return "CREATE DATABASE VexaDis_TPV" + (intercalacion.empty() ? "" : " COLLATE " + intercalacion) + R"(
GO
USE VexaDis_TPV
CREATE TABLE Articulos (Codigo int IDENTITY(1,1) PRIMARY KEY, Descripcion varchar(50) NOT NULL, Precio money NULL)
INSERT INTO Articulos (Descripcion, Precio) VALUES ('viejo', 1)
CREATE TABLE Contadores (Fecha datetime, Codigo int, Ejercicio AS YEAR(Fecha), Sello rowversion)
CREATE TABLE Familias (Cod smallint, Nombre varchar(20))
INSERT INTO Familias VALUES (9, 'vieja')
CREATE TABLE [Tabla Rara] (Id int IDENTITY(5,5), [Columna Rara] varchar(5))
)";
}

struct Destino {
    const char* nombre;
    const char* version;
    const char* intercalacion;
};

class Catalogo : public EngineFixture, public ::testing::WithParamInterface<Destino> {
protected:
    // One run into a fresh target; `sinCatalogo` makes the catalog's query fail, so each table asks for itself.
    void ejecutar(bool sinCatalogo)
    {
        f.sim = std::make_unique<sqlsim::Simulator>();
        f.add(serverSetup("TPV01", testsupport::kVersion2005, {kOrigen}));
        f.add(serverSetup("TPV02", GetParam().version, {destino(GetParam().intercalacion)}));
        if (sinCatalogo)
            f.sim->server("TPV02").failNext("^SELECT TABLE_NAME, COLUMN_NAME,", 208, "Invalid object name 'Information_Schema.Columns'.");
        events = {};
        auto e = engine("TPV01", "TPV02");
        e->Importar();
    }

    // What the run did: its events, each table's rows and the column lists of its inserts.
    struct Resultado {
        std::vector<std::pair<std::string, int>> after;
        std::vector<std::pair<std::string, std::string>> errors;
        std::vector<std::vector<Row>> filas;
        std::vector<std::string> inserciones;
        bool operator==(const Resultado&) const = default;
    };
    Resultado resultado()
    {
        Resultado r{events.after, events.errors, {}, {}};
        for (const char* consulta :
             {"SELECT Codigo, Descripcion, Precio FROM Articulos ORDER BY Codigo", "SELECT Codigo, Ejercicio FROM Contadores",
              "SELECT Id, Texto FROM Nueva", "SELECT Cod, Nombre FROM familias ORDER BY Cod",
              "SELECT Id, [Columna Rara] FROM [Tabla Rara]",
              "SELECT TABLE_NAME FROM Information_Schema.Tables ORDER BY TABLE_NAME"})
            r.filas.push_back(query("TPV02", "VexaDis_TPV", consulta));
        // The column lists of the inserts; a created table's own query differs between the two runs.
        const std::regex insercion("INSERT INTO [^(]*\\([^)]*\\)");
        for (const auto& lote : f.journal("TPV02"))
            for (std::sregex_iterator i(lote.begin(), lote.end(), insercion), fin; i != fin; ++i) r.inserciones.push_back(i->str());
        return r;
    }
};

} // namespace

TEST_P(Catalogo, FindsTheTablesAndMakesTheColumnListsOfTheTablesOwnQueries)
{
    ejecutar(true);
    const auto porTabla = resultado();
    const auto preguntas = f.journal("TPV02");
    ejecutar(false);
    const auto conCatalogo = resultado();

    EXPECT_TRUE(porTabla.errors.empty()) << porTabla.errors[0].second;
    EXPECT_EQ(conCatalogo, porTabla);
    // Each table asked for itself only in the run without the catalog.
    auto existencias = [](const std::vector<std::string>& j) {
        return std::count_if(j.begin(), j.end(),
                             [](const std::string& s) { return s.rfind("SELECT table_name FROM Information_Schema.Tables", 0) == 0; });
    };
    EXPECT_EQ(existencias(preguntas), 5);
    EXPECT_EQ(existencias(f.journal("TPV02")), 0);

    // The rows themselves: keys kept, computed and rowversion columns left out, a name that differs only in
    // case found.
    EXPECT_EQ(conCatalogo.filas[0], (std::vector<Row>{{"1", "Camisa", "19.9500"}, {"2", "Falda", "25.0000"}}));
    EXPECT_EQ(conCatalogo.filas[1], (std::vector<Row>{{"41", "2026"}}));
    EXPECT_EQ(conCatalogo.filas[2], (std::vector<Row>{{"1", "ñu"}}));
    EXPECT_EQ(conCatalogo.filas[3], (std::vector<Row>{{"1", "Ropa"}}));
    EXPECT_EQ(conCatalogo.filas[4], (std::vector<Row>{{"5", "x"}}));
    EXPECT_EQ(conCatalogo.filas[5].size(), 5u);
}

// A case-sensitive database knows the catalog views only by their names in
// capitals: the tables' own queries (Information_Schema.Tables) fail there,
// the catalog does not, and its names are compared with case.
class CatalogoSensible : public Catalogo {};

TEST_P(CatalogoSensible, KeepsTablesThatDifferOnlyInCaseApart)
{
    ejecutar(true);
    ASSERT_EQ(events.errors.size(), 5u);
    EXPECT_EQ(events.errors[0].second, "El servidor rechazó la sentencia: Invalid object name 'Information_Schema.Tables'.");
    ejecutar(false);
    EXPECT_TRUE(events.errors.empty()) << events.errors[0].second;
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT Cod, Nombre FROM familias"), (std::vector<Row>{{"1", "Ropa"}}));
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT Cod, Nombre FROM Familias"), (std::vector<Row>{{"9", "vieja"}}));
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT Codigo, Descripcion FROM Articulos ORDER BY Codigo"),
              (std::vector<Row>{{"1", "Camisa"}, {"2", "Falda"}}));
}

INSTANTIATE_TEST_SUITE_P(Destinos, Catalogo,
                         ::testing::Values(Destino{"SQL2008", testsupport::kVersion2008, ""},
                                           Destino{"SQL2000", testsupport::kVersion2000, ""}),
                         [](const ::testing::TestParamInfo<Destino>& i) { return std::string(i.param.nombre); });
INSTANTIATE_TEST_SUITE_P(Destinos, CatalogoSensible,
                         ::testing::Values(Destino{"SQL2008", testsupport::kVersion2008, "Latin1_General_CS_AS"},
                                           Destino{"SQL2000", testsupport::kVersion2000, "Latin1_General_CS_AS"}),
                         [](const ::testing::TestParamInfo<Destino>& i) { return std::string(i.param.nombre); });
