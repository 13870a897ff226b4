// The engine's connections: a target connection lost under a run is opened
// anew by the next statement, the engine's time limit read from its setting,
// and the databases of a run named before anything reaches a server.

#include "engine_fixture.h"

#include "engine/tiempo_limite.h"

#include <algorithm>
#include <functional>

using namespace enginetest;
using testsupport::Row;
using testsupport::serverSetup;
using namespace platform::ui;

namespace {

const QString kConexionPerdida =
    QStringLiteral("[DBNETLIB][ConnectionRead (recv()).]General network error. Check your network documentation.");

const std::string kOrigen = R"(
CREATE DATABASE VexaDis_TPV
GO
USE VexaDis_TPV
CREATE TABLE Articulos (Codigo int, Nombre varchar(20))
INSERT INTO Articulos VALUES (1, 'Camisa')
CREATE TABLE Familias (Codigo int, Nombre varchar(20))
INSERT INTO Familias VALUES (1, 'Ropa')
CREATE TABLE Clientes (Codigo int, Nombre varchar(20))
INSERT INTO Clientes VALUES (1, 'Ana')
CREATE TABLE Proveedores (Codigo int, Nombre varchar(20))
INSERT INTO Proveedores VALUES (1, 'Telas SL')
CREATE TABLE Tallas (Codigo int, Nombre varchar(20))
INSERT INTO Tallas VALUES (1, 'XL')
)";

// Every target table holds an old row, so what a run replaced shows.
const std::string kDestino = R"(
CREATE DATABASE VexaDis_TPV
GO
USE VexaDis_TPV
CREATE TABLE Articulos (Codigo int, Nombre varchar(20))
INSERT INTO Articulos VALUES (9, 'viejo')
CREATE TABLE Familias (Codigo int, Nombre varchar(20))
INSERT INTO Familias VALUES (9, 'viejo')
CREATE TABLE Clientes (Codigo int, Nombre varchar(20))
INSERT INTO Clientes VALUES (9, 'viejo')
CREATE TABLE Proveedores (Codigo int, Nombre varchar(20))
INSERT INTO Proveedores VALUES (9, 'viejo')
CREATE TABLE Tallas (Codigo int, Nombre varchar(20))
INSERT INTO Tallas VALUES (9, 'viejo')
)";

const std::string kSospechosa = R"(
CREATE DATABASE VexaMODA
GO
USE VexaMODA
CREATE TABLE Articulos (Codigo int IDENTITY(1,1) PRIMARY KEY, Descripcion varchar(50))
INSERT INTO Articulos (Descripcion) VALUES ('Camisa')
INSERT INTO Articulos (Descripcion) VALUES ('Falda')
)";

// Answers from a script like ScriptedUserInterface, runs an action the test
// gives before answering a box, and cancels every Retry/Cancel box past the
// script so that a retry that never succeeds cannot loop for ever.
class UsuarioConAcciones : public ScriptedUserInterface {
public:
    std::function<void(const QString& prompt)> antesDeResponder;

    int MsgBox(const QString& prompt, int buttons, const QString& title) override
    {
        if (antesDeResponder) antesDeResponder(prompt);
        if (answers.empty() && (buttons & 7) == vbRetryCancel) {
            asked.push_back({prompt, buttons, title});
            return vbCancel;
        }
        return ScriptedUserInterface::MsgBox(prompt, buttons, title);
    }
};

class Conexiones : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        f.add(serverSetup("TPV01", testsupport::kVersion2005, {kOrigen}));
        f.add(serverSetup("TPV02", testsupport::kVersion2008, {kDestino}));
    }

    std::vector<sqlsim::JournalEntry> logins(const std::string& server)
    {
        std::vector<sqlsim::JournalEntry> out;
        for (const auto& e : f.sim->server(server).journal().entries())
            if (e.kind == sqlsim::JournalEntry::Kind::Login) out.push_back(e);
        return out;
    }

    // The failure log's entries, each without its date and TAB.
    std::vector<std::string> entradasDelLog()
    {
        std::vector<std::string> out;
        const QString log = QString::fromStdString(failureLog());
        for (const QString& line : log.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const qsizetype tab = line.indexOf(QLatin1Char('\t'));
            if (tab >= 0) out.push_back(line.mid(tab + 1).toStdString());
        }
        return out;
    }
};

} // namespace

TEST_F(Conexiones, ATargetBackBeforeTheNextTableGetsTheTablesAfterIt)
{
    auto e = engine("TPV01", "TPV02");
    size_t loginsAntes = 0;
    // After the second table the target goes away and is back before the third.
    QObject::connect(e.get(), &clsDBVexaMODA::AfterImport, [&](const QString& tabla, int32_t) {
        if (tabla != QStringLiteral("Familias")) return;
        f.sim->stop("TPV02");
        f.sim->start("TPV02");
        loginsAntes = logins("TPV02").size();
    });
    e->Importar();

    using P = std::pair<std::string, int>;
    EXPECT_EQ(events.after, (std::vector<P>{{"Articulos", 1}, {"Familias", 1}, {"Clientes", 0}, {"Proveedores", 1},
                                            {"Tallas", 1}}));
    // The statement that met the lost connection fails its own table only, which the server rolled back.
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].first, "Importar Tabla  (0)Clientes");
    EXPECT_EQ(events.errors[0].second, "No hay conexión con " + ds("TPV02").toStdString() + ": " + kConexionPerdida.toStdString() + " La tabla conserva sus filas.");

    // One new login, with the engine's login into the target database, served the tables after it.
    auto despues = logins("TPV02");
    ASSERT_EQ(despues.size(), loginsAntes + 1);
    EXPECT_TRUE(despues.back().ok);
    EXPECT_EQ(despues.back().login, "vexa");
    EXPECT_EQ(despues.back().database, "VexaDis_TPV");

    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT Codigo, Nombre FROM Familias"), (std::vector<Row>{{"1", "Ropa"}}));
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT Codigo, Nombre FROM Clientes"), (std::vector<Row>{{"9", "viejo"}}));
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT Codigo, Nombre FROM Proveedores"),
              (std::vector<Row>{{"1", "Telas SL"}}));
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT Codigo, Nombre FROM Tallas"), (std::vector<Row>{{"1", "XL"}}));
}

TEST_F(Conexiones, ATargetLostUnderTheLastTableEndsTheRunNormallyAndTheNextRunReconnects)
{
    auto e = engine("TPV01", "TPV02");
    bool parado = false;
    QObject::connect(e.get(), &clsDBVexaMODA::AfterImport, [&](const QString& tabla, int32_t) {
        if (tabla != QStringLiteral("Proveedores") || parado) return;
        f.sim->stop("TPV02");
        parado = true;
    });
    EXPECT_NO_THROW(e->Importar());

    using P = std::pair<std::string, int>;
    EXPECT_EQ(events.after, (std::vector<P>{{"Articulos", 1}, {"Familias", 1}, {"Clientes", 1}, {"Proveedores", 1},
                                            {"Tallas", 0}}));
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].second, "No hay conexión con " + ds("TPV02").toStdString() + ": " + kConexionPerdida.toStdString() + " La tabla conserva sus filas.");

    // The same engine's next run opens a connection again.
    f.sim->start("TPV02");
    events = {};
    e->Importar();
    EXPECT_TRUE(events.errors.empty()) << events.errors[0].second;
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT Codigo, Nombre FROM Tallas"), (std::vector<Row>{{"1", "XL"}}));
}

TEST_F(Conexiones, TheRepairsRetryAfterABlipDropsTheSuspectDatabase)
{
    f.add(serverSetup("TPV05", testsupport::kVersion2008, {kSospechosa}));
    f.sim->server("TPV05").markSuspect("VexaMODA");
    UsuarioConAcciones usuario;
    usuario.answers = {vbYes, vbRetry, vbNo};
    // The server drops every connection while the first question is shown.
    usuario.antesDeResponder = [&](const QString& prompt) {
        if (!prompt.startsWith(QStringLiteral("Se va a eliminar la base de datos origen: "))) return;
        f.sim->stop("TPV05");
        f.sim->start("TPV05");
    };
    platform::ui::install(&usuario);

    auto e = engine("TPV05", "TPV05", QStringLiteral("VexaMODA"), QStringLiteral("VexaMODA_Temp"));
    e->setCrearBDDestino(true);
    e->RepararBD();

    ASSERT_EQ(usuario.asked.size(), 3u);
    EXPECT_EQ(usuario.asked[1].prompt, QStringLiteral("No se pudo eliminar la base de datos .VexaMODA\r\n") + kConexionPerdida);
    EXPECT_EQ(usuario.asked[1].buttons, 21);
    EXPECT_TRUE(usuario.asked[2].prompt.startsWith(QStringLiteral("Desea eliminar la base de datos: VexaMODA_Temp\r\n\r\nComprobado: ")))
        << usuario.asked[2].prompt.toStdString();

    // The DROP after Retry came on a new login and went through; the copy came back.
    auto entradas = f.sim->server("TPV05").journal().entries();
    auto drop = std::find_if(entradas.begin(), entradas.end(),
                             [](const sqlsim::JournalEntry& x) { return x.text == "DROP DATABASE VexaMODA"; });
    ASSERT_NE(drop, entradas.end());
    EXPECT_TRUE(drop->ok) << drop->errorMessage;
    ASSERT_NE(drop, entradas.begin());
    EXPECT_EQ((drop - 1)->kind, sqlsim::JournalEntry::Kind::Login);
    EXPECT_EQ(std::count_if(entradas.begin(), entradas.end(),
                            [](const sqlsim::JournalEntry& x) { return x.text == "DROP DATABASE VexaMODA"; }),
              1);
    EXPECT_EQ(query("TPV05", "VexaMODA", "SELECT Codigo, Descripcion FROM Articulos ORDER BY Codigo"),
              (std::vector<Row>{{"1", "Camisa"}, {"2", "Falda"}}));
}

TEST_F(Conexiones, ALimitThatIsNotAPositiveWholeNumberCountsAsFiftyAndIsLoggedOnce)
{
    struct Caso {
        const char* valor;
        int32_t segundos;
        bool anotado;
    };
    const std::vector<Caso> casos = {
        {"0", 50, true},  {"-5", 50, true}, {"abc", 50, true}, {"", 50, true},    {"12.5", 50, true},
        {"99999999999", 50, true}, {"1", 1, false}, {"120", 120, false}, {" 7 ", 7, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string("\"") + c.valor + "\"");
        platform::empresa::settings::setValue(QStringLiteral("Motor/TiempoLimite"), QString::fromUtf8(c.valor));
        const size_t antes = entradasDelLog().size();
        EXPECT_EQ(motor::leerTiempoLimite(modPrincipal::EscribirLog), c.segundos);
        auto log = entradasDelLog();
        if (!c.anotado) {
            EXPECT_EQ(log.size(), antes);
            continue;
        }
        ASSERT_EQ(log.size(), antes + 1);
        EXPECT_EQ(log.back(), std::string("El valor \"") + c.valor + "\" de Motor/TiempoLimite no es válido: se usan 50 segundos.");
    }

    platform::empresa::settings::remove(QStringLiteral("Motor/TiempoLimite"));
    const size_t antes = entradasDelLog().size();
    EXPECT_EQ(motor::leerTiempoLimite(modPrincipal::EscribirLog), 50);
    EXPECT_EQ(entradasDelLog().size(), antes);
}

TEST_F(Conexiones, AnInvalidLimitIsNamedOnceForARunThatOpensManyConnections)
{
    for (const char* valor : {"0", "-5", "abc", ""}) {
        SCOPED_TRACE(std::string("\"") + valor + "\"");
        QFile::remove(QDir(programDir.path()).filePath(QStringLiteral("VoruzurizuDozod.Log")));
        platform::empresa::settings::setValue(QStringLiteral("Motor/TiempoLimite"), QString::fromUtf8(valor));
        events = {};
        auto e = engine("TPV01", "TPV02");
        e->setCrearBDDestino(true);  // one more connection, to the target's master
        e->Importar();
        EXPECT_TRUE(events.errors.empty()) << events.errors[0].second;
        EXPECT_EQ(events.after.size(), 5u);
        EXPECT_EQ(entradasDelLog(), (std::vector<std::string>{std::string("El valor \"") + valor +
                                                              "\" de Motor/TiempoLimite no es válido: se usan 50 segundos."}));
    }
}

TEST_F(Conexiones, AnUnnamedDatabaseIsRefusedBeforeAnyServerHearsOfIt)
{
    struct Caso {
        const char* que;
        QString origen, destino;
        bool reparar;
        QString descripcion;
    };
    const QString sinOrigen = QStringLiteral("No se ha indicado la base de datos de origen.");
    const QString sinDestino = QStringLiteral("No se ha indicado la base de datos de destino.");
    const std::vector<Caso> casos = {
        {"import, no source", QString(), QStringLiteral("VexaDis_TPV"), false, QStringLiteral("[Importar] ") + sinOrigen},
        {"import, no target", QStringLiteral("VexaDis_TPV"), QString(), false, QStringLiteral("[Importar] ") + sinDestino},
        {"import, blanks as target", QStringLiteral("VexaDis_TPV"), QStringLiteral("  "), false,
         QStringLiteral("[Importar] ") + sinDestino},
        {"import, neither", QString(), QString(), false, QStringLiteral("[Importar] ") + sinOrigen},
        {"repair, no source", QString(), QStringLiteral("_Temp"), true, sinOrigen},
        {"repair, no scratch", QStringLiteral("VexaDis_TPV"), QString(), true, sinDestino},
    };
    auto tamanos = [&] {
        return std::make_pair(f.sim->server("TPV01").journal().entries().size(),
                              f.sim->server("TPV02").journal().entries().size());
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        const auto antes = tamanos();
        events = {};
        ui.asked.clear();
        auto e = engine("TPV01", "TPV02", c.origen, c.destino);
        e->setCrearBDDestino(true);
        e->setEliminarBDDestino(true);  // a confirmation would be asked first, were the names not checked
        try {
            if (c.reparar) e->RepararBD();
            else e->Importar();
            ADD_FAILURE() << "no error was raised";
        } catch (const platform::Error& error) {
            EXPECT_EQ(error.number(), -2147221501);
            EXPECT_EQ(error.description(), c.descripcion);
        }
        EXPECT_EQ(tamanos(), antes);
        EXPECT_TRUE(ui.asked.empty());
        EXPECT_TRUE(events.after.empty() && events.errors.empty() && events.infos.empty());
    }
}
