// A refresh whose answer never comes back: what the tool says of the table is
// what the table holds, found out on the server instead of guessed.

#include "engine_fixture.h"

#include "platform/db/cancelacion.h"

#include <QDeadlineTimer>
#include <QThread>

#include <chrono>
#include <cstring>
#include <thread>

using namespace enginetest;
using testsupport::Row;
using testsupport::serverSetup;

namespace {

const std::string kOrigen = R"(
CREATE DATABASE VexaDis_TPV
GO
USE VexaDis_TPV
CREATE TABLE Familias (Cod_Familia smallint NOT NULL, Nombre varchar(40) NULL)
INSERT INTO Familias VALUES (1, 'Ropa de temporada')
INSERT INTO Familias VALUES (2, 'Calzado')
)";

const std::string kDestino = R"(
CREATE DATABASE VexaDis_TPV
GO
USE VexaDis_TPV
CREATE TABLE Familias (Cod_Familia smallint NOT NULL, Nombre varchar(40) NULL)
INSERT INTO Familias VALUES (9, 'vieja')
)";

const std::vector<Row> kNuevas{{"1", "Ropa de temporada"}, {"2", "Calzado"}};

class RespuestaPerdida : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        f.add(serverSetup("TPV01", testsupport::kVersion2005, {kOrigen}));
        f.add(serverSetup("TPV02", testsupport::kVersion2008, {kDestino}));
    }
    bool recibida(const std::string& parte)
    {
        for (const auto& e : f.sim->server("TPV02").journal().entries())
            if (e.text.find(parte) != std::string::npos) return true;
        return false;
    }
    // Stops the target once a batch holding `parte` has reached it, and starts it again at once.
    std::thread cortarTrasRecibir(const std::string& parte)
    {
        return std::thread([this, parte] {
            QDeadlineTimer plazo(20000);
            while (!recibida(parte) && !plazo.hasExpired()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            f.sim->stop("TPV02");
            f.sim->start("TPV02");
        });
    }
};

} // namespace

// Before, the results read before the loss made the engine take the INSERT
// for the failed statement, and it said the table had kept its rows while it
// held the new ones.
TEST_F(RespuestaPerdida, aCommitWhoseAnswerIsLostIsFoundToHaveRefreshedTheTable)
{
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT COUNT(*) FROM Familias"), (std::vector<Row>{{"1"}}));
    f.sim->server("TPV02").addDelay("^SELECT @@TRANCOUNT, COUNT", std::chrono::seconds(3));
    auto corte = cortarTrasRecibir("COMMIT TRAN");
    auto e = engine("TPV01", "TPV02");
    e->Importar();
    corte.join();
    f.sim->server("TPV02").clearDelays();

    EXPECT_TRUE(events.errors.empty()) << events.errors[0].second;
    EXPECT_EQ(events.after, (std::vector<std::pair<std::string, int>>{{"Familias", 2}}));
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT Cod_Familia, Nombre FROM Familias ORDER BY Cod_Familia"), kNuevas);
    // Compared with the source, as the session's copy went with the session.
    EXPECT_NE(failureLog().find("la tabla está refrescada: filas y CHECKSUM_AGG(BINARY_CHECKSUM(Cod_Familia, Nombre)) de la "
                                "tabla de origen coinciden (2 filas)."),
              std::string::npos)
        << failureLog();
}

// Lost before the COMMIT ran: the server rolled the transaction back with the session.
TEST_F(RespuestaPerdida, aBatchLostBeforeItsCommitLeavesTheOldRowsAndSaysSo)
{
    f.sim->server("TPV02").addDelay("^INSERT INTO VexaDis_TPV\\.dbo\\.Familias ", std::chrono::seconds(3));
    auto corte = cortarTrasRecibir("INSERT INTO VexaDis_TPV.dbo.Familias");
    auto e = engine("TPV01", "TPV02");
    e->Importar();
    corte.join();
    f.sim->server("TPV02").clearDelays();

    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].first, "Importar Tabla  (0)Familias");
    EXPECT_NE(events.errors[0].second.find("No se ha podido saber si la tabla tiene las filas nuevas (filas y "
                                           "CHECKSUM_AGG(BINARY_CHECKSUM(Cod_Familia, Nombre)) de la tabla de origen no "
                                           "coinciden): tiene 1 filas."),
              std::string::npos)
        << events.errors[0].second;
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT Cod_Familia, Nombre FROM Familias"), (std::vector<Row>{{"9", "vieja"}}));
}

namespace {

// A stop asked while one statement of a refresh is held back at the server.
struct Parada {
    const char* nombre;
    const char* retenida;  // the statement held back
    bool refrescada;       // what the table holds afterwards
    const char* dicho;     // what its Error says, from its end; "" for none
};
void PrintTo(const Parada& p, std::ostream* os) { *os << p.nombre; }

const Parada kParadas[] = {
    {"WhileTheSourceIsRead", "INTO #CopiaTabla FROM", false, " La tabla conserva sus filas."},
    {"WhileTheEmptiedTableIsCounted", "^SELECT COUNT\\(\\*\\) FROM VexaDis_TPV\\.dbo\\.Familias$", false,
     " La tabla conserva sus filas."},
    {"WhileTheRowsGoIn", "^INSERT INTO VexaDis_TPV\\.dbo\\.Familias ", false,
     " La tabla conserva sus filas. Comprobado: tiene 1 filas, y no coinciden sus filas y "
     "CHECKSUM_AGG(BINARY_CHECKSUM(Cod_Familia, Nombre)) de las filas copiadas."},
    // Before, the rows were in and the tool did not say so.
    {"AfterTheCommitWent", "^SELECT @@TRANCOUNT, COUNT", true, ""},
};

class ParadaEnRefresco : public RespuestaPerdida, public ::testing::WithParamInterface<Parada> {};

} // namespace

TEST_P(ParadaEnRefresco, whatIsSaidOfTheTableIsWhatItHolds)
{
    const Parada& p = GetParam();
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT COUNT(*) FROM Familias"), (std::vector<Row>{{"1"}}));
    f.sim->server("TPV02").addDelay(p.retenida, std::chrono::milliseconds(1500));
    auto e = engine("TPV01", "TPV02");
    const std::string parte = std::string(p.retenida).substr(p.retenida[0] == '^' ? 1 : 0, 12);
    importarCancelando(*e, "TPV02", [&] { return recibida(parte); }, std::chrono::milliseconds(150));

    if (p.refrescada) {
        EXPECT_TRUE(events.errors.empty()) << events.errors[0].second;
        EXPECT_EQ(events.after, (std::vector<std::pair<std::string, int>>{{"Familias", 2}}));
        EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT Cod_Familia, Nombre FROM Familias ORDER BY Cod_Familia"), kNuevas);
    } else {
        ASSERT_EQ(events.errors.size(), 1u);
        const std::string& d = events.errors[0].second;
        EXPECT_EQ(d.size() >= std::strlen(p.dicho) ? d.substr(d.size() - std::strlen(p.dicho)) : d, p.dicho);
        EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT Cod_Familia, Nombre FROM Familias"), (std::vector<Row>{{"9", "vieja"}}));
    }
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT @@TRANCOUNT"), (std::vector<Row>{{"0"}}));
}

INSTANTIATE_TEST_SUITE_P(Lotes, ParadaEnRefresco, ::testing::ValuesIn(kParadas),
                         [](const ::testing::TestParamInfo<Parada>& i) { return std::string(i.param.nombre); });
