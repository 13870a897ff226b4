// Tables that a foreign key of the target references are refreshed as well:
// the keys that point at them are switched off for the run and switched on
// again with their rows checked, and the identity ends where a TRUNCATE and
// the same copy would have left it.

#include "engine_fixture.h"

#include "platform/db/cancelacion.h"

#include <thread>

using namespace enginetest;
using testsupport::Row;
using testsupport::serverSetup;

namespace {

const std::string kOrigen = R"(
CREATE DATABASE VexaDis_TPV
GO
USE VexaDis_TPV
CREATE TABLE Padre (Id int IDENTITY(1,1) NOT NULL PRIMARY KEY, Nombre varchar(20) NOT NULL)
INSERT INTO Padre (Nombre) VALUES ('uno')
INSERT INTO Padre (Nombre) VALUES ('dos')
INSERT INTO Padre (Nombre) VALUES ('tres')
CREATE TABLE Hijo (Id int NOT NULL, PadreId int NOT NULL)
INSERT INTO Hijo VALUES (1, 1)
INSERT INTO Hijo VALUES (2, 3)
)";

// Ids up to 10 were given, 5 to 9 deleted since: a DELETE keeps the identity at 10.
const std::string kDestino = R"(
CREATE DATABASE VexaDis_TPV
GO
USE VexaDis_TPV
CREATE TABLE Padre (Id int IDENTITY(1,1) NOT NULL PRIMARY KEY, Nombre varchar(20) NOT NULL)
SET IDENTITY_INSERT Padre ON
INSERT INTO Padre (Id, Nombre) VALUES (1, 'a')
INSERT INTO Padre (Id, Nombre) VALUES (2, 'b')
INSERT INTO Padre (Id, Nombre) VALUES (4, 'd')
INSERT INTO Padre (Id, Nombre) VALUES (10, 'j')
SET IDENTITY_INSERT Padre OFF
CREATE TABLE Hijo (Id int NOT NULL, PadreId int NOT NULL CONSTRAINT FK_Hijo_Padre REFERENCES Padre (Id))
INSERT INTO Hijo VALUES (7, 10)
)";

const std::vector<Row> kPadreOrigen{{"1", "uno"}, {"2", "dos"}, {"3", "tres"}};
const std::vector<Row> kPadreDestino{{"1", "a"}, {"2", "b"}, {"4", "d"}, {"10", "j"}};

struct Release {
    const char* nombre;
    const char* version;
};

class Claves : public EngineFixture, public ::testing::WithParamInterface<Release> {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        f.add(serverSetup("TPV01", testsupport::kVersion2005, {kOrigen}));
        f.add(serverSetup("TPV02", GetParam().version, {kDestino}));
    }

    std::vector<Row> padre() { return query("TPV02", "VexaDis_TPV", "SELECT Id, Nombre FROM Padre ORDER BY Id"); }
    std::vector<Row> hijo() { return query("TPV02", "VexaDis_TPV", "SELECT Id, PadreId FROM Hijo ORDER BY Id"); }
    // Whether the key is disabled and, where the release tracks it (2005 on), not trusted.
    std::vector<Row> clave()
    {
        const bool sql2000 = std::string(GetParam().version) == testsupport::kVersion2000;
        return query("TPV02", "VexaDis_TPV",
                     std::string("SELECT OBJECTPROPERTY(OBJECT_ID('FK_Hijo_Padre'), 'CnstIsDisabled'), ") +
                         (sql2000 ? "OBJECTPROPERTY(OBJECT_ID('FK_Hijo_Padre'), 'CnstIsDisabled')"
                                  : "OBJECTPROPERTY(OBJECT_ID('FK_Hijo_Padre'), 'CnstIsNotTrusted')"));
    }
    // The identity value the next row of Padre gets, given on the test's own connection.
    std::string siguienteId()
    {
        auto r = query("TPV02", "VexaDis_TPV",
                       "ALTER TABLE Hijo NOCHECK CONSTRAINT FK_Hijo_Padre "
                       "INSERT INTO Padre (Nombre) VALUES ('siguiente') SELECT SCOPE_IDENTITY()");
        return r.empty() ? "" : r[0][0].value_or("NULL");
    }
    // Batches that hold the statement on a line of its own.
    size_t enviadas(const std::vector<std::string>& journal, const std::string& sql)
    {
        return size_t(std::count_if(journal.begin(), journal.end(), [&](const std::string& lote) {
            return ("\n" + lote + "\n").find("\n" + sql + "\n") != std::string::npos;
        }));
    }
};

} // namespace

TEST_P(Claves, AReferencedTableAndItsChildAreRefreshedAndTheKeyIsCheckedAgain)
{
    query("TPV02", "VexaDis_TPV", "DELETE FROM Hijo");
    auto e = engine("TPV01", "TPV02");
    e->Importar();
    const auto journal = f.journal("TPV02");
    EXPECT_TRUE(events.errors.empty()) << events.errors[0].second;
    EXPECT_EQ(padre(), kPadreOrigen);
    EXPECT_EQ(hijo(), (std::vector<Row>{{"1", "1"}, {"2", "3"}}));
    EXPECT_EQ(clave(), (std::vector<Row>{{"0", "0"}}));
    EXPECT_EQ(enviadas(journal, "ALTER TABLE VexaDis_TPV.dbo.Hijo NOCHECK CONSTRAINT FK_Hijo_Padre"), 1u);
    EXPECT_EQ(enviadas(journal, "DELETE FROM VexaDis_TPV.dbo.Padre"), 1u);
    EXPECT_EQ(enviadas(journal, "DBCC CHECKIDENT ('VexaDis_TPV.dbo.Padre', RESEED, 3)"), 1u);
    ASSERT_GE(journal.size(), 3u);
    EXPECT_EQ(journal[journal.size() - 3], "ALTER TABLE VexaDis_TPV.dbo.Hijo WITH CHECK CHECK CONSTRAINT FK_Hijo_Padre");
    // Then the run looks for keys left off; it finds none.
    EXPECT_EQ(journal.back().rfind("SELECT OBJECT_NAME(", 0), 0u) << journal.back();
    // As after a TRUNCATE and the same copy: the next row follows the highest one copied.
    EXPECT_EQ(siguienteId(), "4");
}

TEST_P(Claves, AKeyWhoseRowsNoLongerAgreeStaysOffAndIsReported)
{
    // Hijo is not refreshed: its row still points at Padre 10, which the source lacks.
    auto e = engine("TPV01", "TPV02");
    e->setTablasOmitidas({QStringLiteral("Hijo")});
    e->Importar();
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].first, "Hijo");
    const std::string conflicto = std::string(GetParam().version) == testsupport::kVersion2000
                                      ? "ALTER TABLE statement conflicted with COLUMN FOREIGN KEY constraint 'FK_Hijo_Padre'. "
                                        "The conflict occurred in database 'VexaDis_TPV', table 'Padre', column 'Id'."
                                      : "The ALTER TABLE statement conflicted with the FOREIGN KEY constraint \"FK_Hijo_Padre\". "
                                        "The conflict occurred in database \"VexaDis_TPV\", table \"dbo.Padre\", column 'Id'.";
    EXPECT_EQ(events.errors[0].second, "La clave externa FK_Hijo_Padre queda desactivada: " + conflicto);
    EXPECT_EQ(padre(), kPadreOrigen);
    EXPECT_EQ(hijo(), (std::vector<Row>{{"7", "10"}}));
    EXPECT_EQ(clave(), (std::vector<Row>{{"1", "1"}}));
}

// The run does not switch on a key that was off before it, and says at its
// end that the key is off, with the statement that switches it on. Before, a
// key an earlier run could not switch back on stayed off unseen.
TEST_P(Claves, AKeyThatWasOffBeforeTheRunStaysAsItWasAndIsListed)
{
    query("TPV02", "VexaDis_TPV", "ALTER TABLE Hijo NOCHECK CONSTRAINT FK_Hijo_Padre");
    auto e = engine("TPV01", "TPV02");
    e->setTablasOmitidas({QStringLiteral("Hijo")});
    e->Importar();
    const auto journal = f.journal("TPV02");
    EXPECT_EQ(events.errors, (std::vector<std::pair<std::string, std::string>>{
                                 {"Hijo", "La clave externa FK_Hijo_Padre está desactivada; para activarla: ALTER TABLE "
                                          "VexaDis_TPV.dbo.Hijo WITH CHECK CHECK CONSTRAINT FK_Hijo_Padre"}}));
    EXPECT_EQ(padre(), kPadreOrigen);
    EXPECT_EQ(clave(), (std::vector<Row>{{"1", "1"}}));
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [](const std::string& s) { return s.find("CONSTRAINT FK_Hijo_Padre") != std::string::npos; }),
              1)  // the test's own NOCHECK
        << "the run switched the key";
    // The table is still emptied with DELETE: a disabled key still forbids TRUNCATE.
    EXPECT_EQ(enviadas(journal, "DELETE FROM VexaDis_TPV.dbo.Padre"), 1u);
}

TEST_P(Claves, AFailedCopyOfAReferencedTableKeepsItsRowsItsIdentityAndItsKey)
{
    f.sim->server("TPV02").failNext("^INSERT INTO VexaDis_TPV\\.dbo\\.Padre .* FROM #CopiaTabla$", 8152,
                                    "String or binary data would be truncated.");
    auto e = engine("TPV01", "TPV02");
    e->setTablasOmitidas({QStringLiteral("Hijo")});
    e->Importar();
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].first, "Importar Tabla  (0)Padre");
    EXPECT_EQ(events.errors[0].second, "El servidor rechazó la sentencia: String or binary data would be truncated. La tabla conserva sus filas.");
    EXPECT_EQ(padre(), kPadreDestino);
    EXPECT_EQ(hijo(), (std::vector<Row>{{"7", "10"}}));
    EXPECT_EQ(clave(), (std::vector<Row>{{"0", "0"}}));
    EXPECT_EQ(siguienteId(), "11");
}

// A stop asked while the identity is being set, inside the transaction: the
// commit is never sent, the table is rolled back and says so, the key is on again.
TEST_P(Claves, AStopBeforeTheCommitKeepsTheRowsAndTheKey)
{
    auto cancelacion = std::make_shared<platform::db::Cancelacion>();
    platform::db::Cancelacion::instalarEnHilo(cancelacion);
    f.sim->server("TPV02").addDelay("^SELECT MAX\\(Id\\), MIN\\(Id\\), IDENT_SEED", std::chrono::milliseconds(400));
    std::thread parar([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        cancelacion->cancelar();
    });
    auto e = engine("TPV01", "TPV02");
    e->setCancelacion(cancelacion);
    e->setTablasOmitidas({QStringLiteral("Hijo")});
    try {
        e->Importar();
    } catch (const platform::Error&) {
        // A stop after the last table has nothing left to stop.
    }
    parar.join();
    platform::db::Cancelacion::instalarEnHilo(nullptr);
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].first, "Importar Tabla  (0)Padre");
    EXPECT_NE(events.errors[0].second.find(" La tabla conserva sus filas."), std::string::npos) << events.errors[0].second;
    EXPECT_EQ(padre(), kPadreDestino);
    EXPECT_EQ(clave(), (std::vector<Row>{{"0", "0"}}));
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT @@TRANCOUNT"), (std::vector<Row>{{"0"}}));
    for (const auto& lote : f.journal("TPV02")) EXPECT_EQ(lote.find("COMMIT TRAN"), std::string::npos) << lote;
}

namespace {

// What a run leaves when Cancelar is pressed while one of its foreign-key
// statements is on its way: the statement matching `paso` answers late.
struct CancelEnClaves {
    const char* paso;  // the statement, as the journal holds it
    std::vector<Row> padre, hijo;
    size_t vaciadas;   // the engine's DELETEs of Padre
};

} // namespace

// A stop asked while the keys are being switched off, or on again: no table
// loses a row, the key ends on and checked, and no transaction stays open.
TEST_P(Claves, AStopDuringTheKeyStepsLosesNoRowAndLeavesTheKeyOn)
{
    const std::vector<Row> hijoDestino{{"7", "10"}}, hijoOrigen{{"1", "1"}, {"2", "3"}};
    const CancelEnClaves casos[] = {
        // Stopped before any table: both keep their rows.
        {"ALTER TABLE VexaDis_TPV.dbo.Hijo NOCHECK CONSTRAINT FK_Hijo_Padre", kPadreDestino, hijoDestino, 0},
        // Stopped after the last table: both hold the source's rows.
        {"ALTER TABLE VexaDis_TPV.dbo.Hijo WITH CHECK CHECK CONSTRAINT FK_Hijo_Padre", kPadreOrigen, hijoOrigen, 1}};
    for (const CancelEnClaves& caso : casos) {
        SCOPED_TRACE(caso.paso);
        // Each case starts from the target's own rows.
        query("TPV02", "VexaDis_TPV",
              "ALTER TABLE Hijo NOCHECK CONSTRAINT FK_Hijo_Padre DELETE FROM Hijo DELETE FROM Padre "
              "SET IDENTITY_INSERT Padre ON "
              "INSERT INTO Padre (Id, Nombre) VALUES (1, 'a') INSERT INTO Padre (Id, Nombre) VALUES (2, 'b') "
              "INSERT INTO Padre (Id, Nombre) VALUES (4, 'd') INSERT INTO Padre (Id, Nombre) VALUES (10, 'j') "
              "SET IDENTITY_INSERT Padre OFF INSERT INTO Hijo VALUES (7, 10) "
              "ALTER TABLE Hijo WITH CHECK CHECK CONSTRAINT FK_Hijo_Padre");
        ASSERT_EQ(padre(), kPadreDestino);
        ASSERT_EQ(hijo(), hijoDestino);
        events = {};
        const size_t antes = f.journal("TPV02").size();
        f.sim->server("TPV02").addDelay(std::string("^") + caso.paso + "$", std::chrono::milliseconds(400));
        auto e = engine("TPV01", "TPV02");
        // Stopped once the statement has reached the server, while its answer waits.
        importarCancelando(*e, "TPV02", [&] {
            const auto j = f.journal("TPV02");
            return std::find(j.begin() + std::ptrdiff_t(std::min(antes, j.size())), j.end(), caso.paso) != j.end();
        });
        const auto journal = f.journal("TPV02");
        const std::vector<std::string> deLaPasada(journal.begin() + std::ptrdiff_t(antes), journal.end());
        EXPECT_EQ(std::count(deLaPasada.begin(), deLaPasada.end(), std::string(caso.paso)), 1);
        EXPECT_EQ(enviadas(deLaPasada, "DELETE FROM VexaDis_TPV.dbo.Padre"), caso.vaciadas);
        EXPECT_EQ(padre(), caso.padre);
        EXPECT_EQ(hijo(), caso.hijo);
        EXPECT_EQ(clave(), (std::vector<Row>{{"0", "0"}}));
        EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT @@TRANCOUNT"), (std::vector<Row>{{"0"}}));
        for (const auto& [tabla, error] : events.errors) ADD_FAILURE() << tabla << ": " << error;
    }
}

TEST_P(Claves, AnEmptySourceTableLeavesTheNextIdentityAtTheSeed)
{
    query("TPV01", "VexaDis_TPV", "DELETE FROM Hijo DELETE FROM Padre");
    auto e = engine("TPV01", "TPV02");
    e->Importar();
    const auto journal = f.journal("TPV02");
    EXPECT_TRUE(events.errors.empty()) << events.errors[0].second;
    EXPECT_EQ(padre(), std::vector<Row>{});
    EXPECT_EQ(clave(), (std::vector<Row>{{"0", "0"}}));
    EXPECT_EQ(enviadas(journal, "DBCC CHECKIDENT ('VexaDis_TPV.dbo.Padre', RESEED, 0)"), 1u);
    EXPECT_EQ(siguienteId(), "1");
}

// Before, the identity stayed where the rolled-back copy had set it, at 3,
// and the next row took 4, a value in use.
TEST_P(Claves, ARefusedCommitAfterTheReseedSetsTheIdentityBack)
{
    f.sim->server("TPV02").failNext("^COMMIT TRAN$", 1205,
                                    "Transaction (Process ID 53) was deadlocked on lock resources with another process and "
                                    "has been chosen as the deadlock victim. Rerun the transaction.",
                                    13);
    auto e = engine("TPV01", "TPV02");
    e->setTablasOmitidas({QStringLiteral("Hijo")});
    e->Importar();
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_NE(events.errors[0].second.find(" La tabla conserva sus filas."), std::string::npos) << events.errors[0].second;
    EXPECT_EQ(enviadas(f.journal("TPV02"), "DBCC CHECKIDENT ('VexaDis_TPV.dbo.Padre', RESEED, 10)"), 1u);
    EXPECT_EQ(padre(), kPadreDestino);
    EXPECT_EQ(clave(), (std::vector<Row>{{"0", "0"}}));
    EXPECT_EQ(siguienteId(), "11");
}

TEST_P(Claves, AnAlreadyEmptyTableWithItsIdentityPastTheSeedGetsTheSeedNext)
{
    query("TPV01", "VexaDis_TPV", "DELETE FROM Hijo DELETE FROM Padre");
    query("TPV02", "VexaDis_TPV", "DELETE FROM Hijo DELETE FROM Padre");
    auto e = engine("TPV01", "TPV02");
    e->Importar();
    EXPECT_TRUE(events.errors.empty()) << events.errors[0].second;
    EXPECT_EQ(padre(), std::vector<Row>{});
    EXPECT_EQ(siguienteId(), "1");
}

INSTANTIATE_TEST_SUITE_P(Releases, Claves,
                         ::testing::Values(Release{"SQL2000", testsupport::kVersion2000},
                                           Release{"SQL2008", testsupport::kVersion2008}),
                         [](const ::testing::TestParamInfo<Release>& i) { return std::string(i.param.nombre); });
