// "Comprobar": what a run would meet, read through the real driver without
// changing anything, and a run afterwards that meets exactly that.

#include "engine_fixture.h"

#include "engine/comprobacion/json.h"
#include "engine/comprobacion/ruta_comprobacion.h"
#include "engine/errores.h"
#include "platform/db/cancelacion.h"

#include <QJsonArray>

#include <algorithm>
#include <cctype>
#include <optional>
#include <thread>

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
INSERT INTO Articulos (Descripcion, Precio) VALUES ('Pantalón', 35)
INSERT INTO Articulos (Descripcion, Precio) VALUES ('Calcetines', NULL)
CREATE TABLE Roto (Id int, X int)
INSERT INTO Roto VALUES (1, 1)
CREATE TABLE Estrecha (Id int, Nombre varchar(40))
INSERT INTO Estrecha VALUES (1, 'corto')
INSERT INTO Estrecha VALUES (2, 'un nombre de veinticinco')
CREATE TABLE Cabe (Id int, Nombre varchar(40))
INSERT INTO Cabe VALUES (1, 'diez letra')
INSERT INTO Cabe VALUES (2, 'abc          ')
CREATE TABLE Nueva (Id int IDENTITY(1,1), X int)
INSERT INTO Nueva (X) VALUES (5)
CREATE TABLE Contadores (Fecha datetime, Codigo int, Ejercicio AS YEAR(Fecha), Sello rowversion)
INSERT INTO Contadores (Fecha, Codigo) VALUES ('2026-01-01', 41)
CREATE TABLE Padre (Id int PRIMARY KEY)
INSERT INTO Padre VALUES (1)
CREATE TABLE Tipo (Id int, Codigo varchar(10))
INSERT INTO Tipo VALUES (1, '12')
CREATE TABLE Sobra (Id int, Nota varchar(10))
INSERT INTO Sobra VALUES (1, 'se pierde')
CREATE TABLE Agentes (Cod_Agente int)
)";

const std::string kDestino = R"(
CREATE DATABASE VexaDis_TPV
GO
USE VexaDis_TPV
CREATE TABLE Articulos (Codigo int IDENTITY(1,1) PRIMARY KEY, Descripcion varchar(50) NOT NULL, Precio money NULL)
INSERT INTO Articulos (Descripcion, Precio) VALUES ('viejo', 1)
INSERT INTO Articulos (Descripcion, Precio) VALUES ('viejo 2', 2)
CREATE TABLE Roto (Id int, X int, Extra int NOT NULL)
CREATE TABLE Estrecha (Id int, Nombre varchar(10))
CREATE TABLE Cabe (Id int, Nombre varchar(10))
CREATE TABLE Contadores (Fecha datetime, Codigo int, Ejercicio AS YEAR(Fecha), Sello rowversion)
CREATE TABLE Padre (Id int PRIMARY KEY)
INSERT INTO Padre VALUES (7)
CREATE TABLE Hijo (Id int, PadreId int CONSTRAINT FK_Hijo_Padre REFERENCES Padre(Id))
CREATE TABLE Tipo (Id int, Codigo int)
CREATE TABLE Sobra (Id int)
)";

// Every statement of every batch a server received is a SELECT that writes
// nowhere (no INTO) or a SET: nothing else changes a server.
void soloLecturas(const std::vector<std::string>& journal, const std::string& server)
{
    for (const std::string& batch : journal) {
        std::string mayusculas;
        for (char c : batch) mayusculas += char(std::toupper(static_cast<unsigned char>(c)));
        size_t desde = 0;
        while (desde <= mayusculas.size()) {
            const size_t fin = std::min(mayusculas.find('\n', desde), mayusculas.size());
            const std::string linea = mayusculas.substr(desde, fin - desde);
            desde = fin + 1;
            if (linea.find_first_not_of(" \r\t") == std::string::npos) continue;
            const std::string s = linea.substr(linea.find_first_not_of(" \r\t"));
            EXPECT_TRUE((s.rfind("SELECT ", 0) == 0 && s.find(" INTO ") == std::string::npos) || s.rfind("SET ", 0) == 0)
                << server << " received: " << batch;
        }
    }
}

const comprobacion::Tabla* tabla(const comprobacion::Tramo& t, const QString& nombre)
{
    for (const auto& x : t.tablas)
        if (x.nombre == nombre) return &x;
    return nullptr;
}

// The tables whose copy failed, as the run reported them.
QStringList fallidas(const Events& events)
{
    const std::string etiqueta = "Importar Tabla  (0)";
    QStringList n;
    for (const auto& [tabla, descripcion] : events.errors)
        if (tabla.rfind(etiqueta, 0) == 0) n << QString::fromStdString(tabla.substr(etiqueta.size()));
    return n;
}

QStringList nombres(const comprobacion::Tramo& t, bool fallan)
{
    QStringList n;
    for (const auto& x : t.tablas)
        if (x.fallara() == fallan) n << x.nombre;
    return n;
}

class Comprobar : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        f.add(serverSetup("TPV01", testsupport::kVersion2005, {kOrigen}));
        f.add(serverSetup("TPV02", testsupport::kVersion2008, {kDestino}));
    }
};

} // namespace

TEST_F(Comprobar, GivesEachFindingOfTheTablesTheRunWouldCopy)
{
    auto e = engine("TPV01", "TPV02");
    const comprobacion::Tramo t = e->Comprobar();
    EXPECT_TRUE(t.errores.isEmpty()) << t.errores.join("\n").toStdString();

    // The run's own list: the company tables left out; those that will fail first.
    EXPECT_EQ(nombres(t, true), (QStringList{"Roto", "Estrecha"}));
    EXPECT_EQ(nombres(t, false), (QStringList{"Articulos", "Cabe", "Nueva", "Contadores", "Padre", "Tipo", "Sobra"}));

    const auto* articulos = tabla(t, "Articulos");
    ASSERT_TRUE(articulos);
    EXPECT_EQ(articulos->filasOrigen, 3);
    EXPECT_EQ(articulos->filasDestino, 2);
    EXPECT_FALSE(articulos->seCreara);
    EXPECT_EQ(articulos->identidad, "Codigo");
    EXPECT_TRUE(articulos->distintas.isEmpty());
    EXPECT_TRUE(articulos->avisos.isEmpty());

    const auto* roto = tabla(t, "Roto");
    EXPECT_EQ(roto->faltanEnOrigen, QStringList{"Extra"});
    EXPECT_EQ(roto->filasDestino, 0);

    const auto* estrecha = tabla(t, "Estrecha");
    ASSERT_EQ(estrecha->distintas.size(), 1);
    EXPECT_EQ(estrecha->distintas[0].nombre, "Nombre");
    EXPECT_EQ(estrecha->distintas[0].tipoOrigen, "varchar(40)");
    EXPECT_EQ(estrecha->distintas[0].tipoDestino, "varchar(10)");
    EXPECT_TRUE(estrecha->distintas[0].masEstrecha);
    EXPECT_EQ(estrecha->distintas[0].mayorValor, 24);
    EXPECT_TRUE(estrecha->distintas[0].noCabe);
    EXPECT_TRUE(estrecha->fallos.join(" ").contains("8152"));

    // Trailing blanks are not counted: the server drops them to fit a value.
    const auto* cabe = tabla(t, "Cabe");
    ASSERT_EQ(cabe->distintas.size(), 1);
    EXPECT_EQ(cabe->distintas[0].mayorValor, 10);
    EXPECT_FALSE(cabe->distintas[0].noCabe);
    EXPECT_EQ(cabe->avisos.size(), 1);

    const auto* nueva = tabla(t, "Nueva");
    EXPECT_TRUE(nueva->seCreara);
    EXPECT_EQ(nueva->filasOrigen, 1);
    EXPECT_FALSE(nueva->filasDestino.has_value());
    EXPECT_EQ(nueva->identidad, "Id");

    EXPECT_EQ(tabla(t, "Contadores")->omitidas, (QStringList{"Ejercicio", "Sello"}));

    const auto* padre = tabla(t, "Padre");
    EXPECT_TRUE(padre->conDelete);
    EXPECT_EQ(padre->referenciadaPor, QStringList{"Hijo.FK_Hijo_Padre"});
    EXPECT_FALSE(tabla(t, "Articulos")->conDelete);

    const auto* tipo = tabla(t, "Tipo");
    ASSERT_EQ(tipo->distintas.size(), 1);
    EXPECT_FALSE(tipo->distintas[0].masEstrecha);
    EXPECT_EQ(tipo->distintas[0].tipoDestino, "int");
    EXPECT_FALSE(tipo->fallara());

    EXPECT_EQ(tabla(t, "Sobra")->faltanEnDestino, QStringList{"Nota"});

    EXPECT_EQ(t.soloEnDestino, QStringList{"Hijo"});
    EXPECT_EQ(t.servidorVinculado, ds("TPV01"));
    EXPECT_FALSE(t.vinculoRegistrado);
    EXPECT_TRUE(t.baseDestinoExiste);
    EXPECT_TRUE(t.idaYVueltaMs.has_value());
    EXPECT_TRUE(t.estimacionSegundos.has_value());
    EXPECT_EQ(t.filasEstimadas, 3 + 1 + 2 + 2 + 1 + 1 + 1 + 1 + 1);
}

TEST_F(Comprobar, SendsNothingButReadsAndSetsAndLeavesBothServersAsTheyWere)
{
    auto e = engine("TPV01", "TPV02");
    const auto antes = query("TPV02", "VexaDis_TPV", "SELECT COUNT(*) FROM Articulos");
    received("TPV01");
    received("TPV02");
    e->Comprobar();
    const auto origen = received("TPV01"), destino = received("TPV02");
    ASSERT_FALSE(origen.empty());
    ASSERT_FALSE(destino.empty());
    soloLecturas(origen, "TPV01");
    soloLecturas(destino, "TPV02");
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT COUNT(*) FROM Articulos"), antes);
    EXPECT_EQ(query("TPV02", "master", "SELECT COUNT(*) FROM sys.servers WHERE is_linked = 1"), (std::vector<Row>{{"0"}}));
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT COUNT(*) FROM Information_Schema.Tables WHERE Table_Name = 'Nueva'"),
              (std::vector<Row>{{"0"}}));
    // Catalog queries a database, not a table: the source's and the target's stay few.
    EXPECT_LE(origen.size(), 8u);
    EXPECT_LE(destino.size(), 12u);
}

TEST_F(Comprobar, ARunAfterItFailsOnExactlyTheTablesItPredicted)
{
    auto e = engine("TPV01", "TPV02");
    const comprobacion::Tramo t = e->Comprobar();
    e->Importar();
    EXPECT_EQ(fallidas(events), nombres(t, true));
    // What it said would go out of the copy did.
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT COUNT(*) FROM Tipo"), (std::vector<Row>{{"1"}}));
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT Id FROM Padre"), (std::vector<Row>{{"1"}}));
    // The next check finds the linked server the run registered.
    EXPECT_TRUE(e->Comprobar().vinculoRegistrado);
}

TEST_F(Comprobar, AMissingTargetDatabaseIsCreatedOrStopsTheRun)
{
    auto e = engine("TPV01", "TPV02", QStringLiteral("VexaDis_TPV"), QStringLiteral("Otra"));
    comprobacion::Tramo t = e->Comprobar();
    EXPECT_FALSE(t.baseDestinoExiste);
    ASSERT_EQ(t.errores.size(), 1);
    EXPECT_TRUE(t.errores[0].contains("no existe")) << t.errores[0].toStdString();

    e->setCrearBDDestino(true);
    t = e->Comprobar();
    EXPECT_TRUE(t.errores.isEmpty());
    EXPECT_TRUE(t.seCrearaBase);
    EXPECT_TRUE(std::all_of(t.tablas.begin(), t.tablas.end(), [](const auto& x) { return x.seCreara && !x.fallara(); }));
    soloLecturas(f.journal("TPV02"), "TPV02");
}

TEST_F(Comprobar, ASourceItCannotReachIsSaidAndTheTargetIsStillRead)
{
    auto e = engine("TPV01", "TPV02");
    f.sim->stop("TPV01");
    const comprobacion::Tramo t = e->Comprobar();
    ASSERT_EQ(t.errores.size(), 1);
    EXPECT_TRUE(t.errores[0].startsWith("Origen " + ds("TPV01") + ".VexaDis_TPV: [GetConnection] ")) << t.errores[0].toStdString();
    EXPECT_TRUE(t.tablas.isEmpty());
    // Without the source nothing is known to be the target's alone.
    EXPECT_TRUE(t.soloEnDestino.isEmpty());
    EXPECT_TRUE(t.baseDestinoExiste);
    EXPECT_TRUE(t.idaYVueltaMs.has_value());
}

TEST_F(Comprobar, TheBridgeRunIsCheckedOnBothLegs)
{
    f.add(serverSetup("CENTRAL", testsupport::kVersion2008, {"CREATE DATABASE TPV_Brige\nGO\nUSE TPV_Brige\nCREATE TABLE Viejo (x int)"}));
    corridas::OpcionesActualizacion o;
    o.modo = corridas::Modo::Puente;
    o.origen.emplace();
    o.origen->setHost(ds("TPV01"));
    o.destino.emplace();
    o.destino->setHost(ds("TPV02"));
    o.dbOrigen = o.dbDestino = "VexaDis_TPV";
    o.servidorCentral = ds("CENTRAL");
    const comprobacion::Resultado r = comprobacion::Comprobar(o, corridas::ContextoCorrida{});
    ASSERT_EQ(r.tramos.size(), 2);

    // Into the bridge, dropped and created again: every table is created there.
    const auto& lectura = r.tramos[0];
    EXPECT_TRUE(lectura.seEliminaraBase);
    EXPECT_EQ(lectura.servidorVinculado, ds("TPV01"));
    EXPECT_EQ(lectura.srvDestino, ds("CENTRAL"));
    EXPECT_EQ(lectura.fallaran(), 0);
    EXPECT_TRUE(lectura.soloEnDestino.isEmpty());
    EXPECT_EQ(lectura.tablas.size(), 9);

    // Out of the bridge: the target reads the central server, and meets the source's tables.
    const auto& exportacion = r.tramos[1];
    EXPECT_EQ(exportacion.servidorVinculado, ds("CENTRAL"));
    EXPECT_EQ(exportacion.dbOrigen, "TPV_Brige");
    EXPECT_EQ(nombres(exportacion, true), (QStringList{"Roto", "Estrecha"}));
    EXPECT_EQ(tabla(exportacion, "Articulos")->filasOrigen, 3);
    EXPECT_EQ(exportacion.soloEnDestino, QStringList{"Hijo"});

    for (const char* s : {"TPV01", "TPV02", "CENTRAL"}) soloLecturas(f.journal(s), s);
}

TEST_F(Comprobar, TheBoxShowsFailuresFirstAndEveryLeg)
{
    auto e = engine("TPV01", "TPV02");
    comprobacion::Resultado r;
    r.tramos << e->Comprobar();
    r.tramos.last().nombre = "Directa";
    const auto l = comprobacion::lineas(r);
    ASSERT_GE(l.size(), 12);
    EXPECT_EQ(l[0].nombre, "Comprobar Directa: " + ds("TPV01") + ".VexaDis_TPV --> " + ds("TPV02") + ".VexaDis_TPV");
    auto primera = std::find_if(l.begin(), l.end(), [](const auto& x) { return x.nombre == "Roto"; });
    ASSERT_NE(primera, l.end());
    EXPECT_TRUE(primera->detalle.startsWith("FALLARÁ: la columna Extra del destino no está en el origen"))
        << primera->detalle.toStdString();
    EXPECT_EQ((primera + 1)->nombre, "Estrecha");
    EXPECT_EQ(l.last().nombre, "Comprobación terminada; no se ha cambiado nada en los servidores");
}

namespace {

class Comprobar2000 : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        f.add(serverSetup("TPV01", testsupport::kVersion2000, {kOrigen}));
        f.add(serverSetup("TPV02", testsupport::kVersion2000, {kDestino}));
    }
};

} // namespace

TEST_F(Comprobar2000, ReadsTheCatalogsOfThatRelease)
{
    auto e = engine("TPV01", "TPV02");
    const comprobacion::Tramo t = e->Comprobar();
    EXPECT_TRUE(t.errores.isEmpty()) << t.errores.join("\n").toStdString();
    EXPECT_EQ(nombres(t, true), (QStringList{"Roto", "Estrecha"}));
    EXPECT_EQ(tabla(t, "Padre")->referenciadaPor, QStringList{"Hijo.FK_Hijo_Padre"});
    EXPECT_EQ(tabla(t, "Contadores")->omitidas, (QStringList{"Ejercicio", "Sello"}));
    soloLecturas(f.journal("TPV01"), "TPV01");
    soloLecturas(f.journal("TPV02"), "TPV02");
    e->Importar();
    EXPECT_EQ(fallidas(events), nombres(t, true));
}

TEST_F(Comprobar, ItsJsonCarriesTheFieldsOfTheValue)
{
    auto e = engine("TPV01", "TPV02");
    comprobacion::Resultado r;
    r.tramos << e->Comprobar();
    const QJsonObject j = comprobacion::json(r);
    EXPECT_EQ(j["fallaran"].toInt(), 2);
    const QJsonObject tramo = j["tramos"].toArray()[0].toObject();
    EXPECT_EQ(tramo["servidorVinculado"].toString(), ds("TPV01"));
    const QJsonArray tablas = tramo["tablas"].toArray();
    const QJsonObject estrecha = tablas[1].toObject();
    EXPECT_EQ(estrecha["nombre"].toString(), "Estrecha");
    EXPECT_TRUE(estrecha["fallara"].toBool());
    EXPECT_EQ(estrecha["distintas"].toArray()[0].toObject()["mayorValor"].toInteger(), 24);
    // A table the run creates has no target rows: null, not 0.
    for (const auto& v : tablas) {
        if (v.toObject()["nombre"].toString() == "Nueva") {
            EXPECT_TRUE(v.toObject()["filasDestino"].isNull());
        }
    }
}

TEST_F(Comprobar, AStopCancelsTheReadInFlightAtTheServer)
{
    // The source's catalog read is held far longer than the test waits.
    f.sim->server("TPV01").addDelay("INFORMATION_SCHEMA", std::chrono::milliseconds(20000));
    auto e = engine("TPV01", "TPV02");
    corridas::ContextoCorrida c = contexto();
    c.cancelacion = std::make_shared<platform::db::Cancelacion>();
    e->setContexto(c);
    std::optional<int32_t> numero;
    std::thread hilo([&] {
        platform::db::Cancelacion::instalarEnHilo(c.cancelacion);
        try {
            e->Comprobar();
        } catch (const platform::Error& x) {
            numero = x.number();
        }
        platform::db::Cancelacion::instalarEnHilo(nullptr);
    });
    const auto lectura = [](const sqlsim::JournalEntry& x) {
        std::string t = x.text;
        for (char& ch : t) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        return t.find("INFORMATION_SCHEMA") != std::string::npos;
    };
    const auto retenida = [&] {
        for (const auto& x : f.sim->server("TPV01").journal().entries())
            if (lectura(x)) return true;
        return false;
    };
    for (int i = 0; i < 1000 && !retenida(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool vista = retenida();
    c.cancelacion->cancelar();
    hilo.join();
    ASSERT_TRUE(vista);
    EXPECT_EQ(numero, motor::errores::kCanceladoPorUsuario);
    bool cancelada = false;
    for (const auto& x : f.sim->server("TPV01").journal().entries())
        if (lectura(x) && x.errorMessage == "cancelled by the client") cancelada = true;
    EXPECT_TRUE(cancelada);
}
