// From the window, a repair that cannot keep a whole copy of the data stops and
// says where it left each database; one that was not asked for is refused.

#include "repair_fixture.h"

#include <QFile>

#include <map>

using namespace repairtest;
using namespace platform::ui;
using testsupport::Row;

namespace {

const std::vector<std::string> kTablas{"Articulos", "Contador_Vales", "TPV_Contador_Ticket_Caja", "TPV_Control",
                                       "TPV_ControlCaja"};
const std::vector<int> kFilas{2, 0, 1, 1, 1};

using Filas = std::map<std::string, std::string>;

class repairWholeCopy : public repairWindow {
protected:
    // The rows of each table of the till's database in db; a table that is not there is missing.
    Filas filas(const std::string& db, bool sospechosa = false)
    {
        if (sospechosa) f.sim->server("TPV05").markSuspect(db, false);
        Filas out;
        auto c = f.connect("TPV05", "master");
        for (const auto& t : kTablas) {
            auto r = c.exec("SELECT COUNT(*) FROM [" + db + "].dbo.[" + t + "]");
            if (r.ok && !r.rows.empty() && r.rows[0][0]) out[t] = *r.rows[0][0];
        }
        if (sospechosa) f.sim->server("TPV05").markSuspect(db, true);
        return out;
    }
    Filas sembradas()
    {
        Filas out;
        for (size_t i = 0; i < kTablas.size(); ++i) out[kTablas[i]] = std::to_string(kFilas[i]);
        return out;
    }
    std::string estado(const std::string& db)
    {
        auto r = consulta("TPV05", "master", "SELECT state_desc FROM master.sys.databases WHERE name = '" + db + "'");
        return r.empty() || !r[0][0] ? "" : *r[0][0];
    }
    // The lines of one copy of every table, the failed one reported first.
    std::vector<std::string> copia(const std::string& fallida = "")
    {
        std::vector<std::string> out;
        for (size_t i = 0; i < kTablas.size(); ++i) {
            if (kTablas[i] == fallida) {
                out.push_back(linea("Importar Tabla  (0)" + fallida,
                                    " ERROR: El servidor rechazó la sentencia: String or binary data would be truncated."));
                out.push_back(linea(fallida, "0  Registros importados (ERROR)"));
            } else {
                out.push_back(linea(kTablas[i], std::to_string(kFilas[i]) + "  Registros importados"));
            }
        }
        return out;
    }
    std::string primera() { return "Importando datos " + host() + ".VexaDis_TPV --> " + host() + ".VexaDis_TPV_Temp"; }
};

} // namespace

TEST_F(repairWholeCopy, aHealthyDatabaseAnsweredNoIsLeftAsItWas)
{
    f.sim->server("TPV05").markSuspect("VexaDis_TPV", false);
    abrir();
    ui.answers = {vbNo};
    reparar();

    // The No ends the repair quietly: no error box, a line in the box.
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].prompt,
              QStringLiteral("La base de datos VexaDis_TPV no está marcada como sospechosa. ¿Desea repararla de todos modos?"));
    EXPECT_EQ(ui.asked[0].buttons, vbYesNo + vbExclamation + vbDefaultButton2);
    EXPECT_EQ(lineas(), (std::vector<std::string>{primera(), "", "Operación cancelada por el usuario.",
                                                  "Tablas Importadas: 0", "Errores:           0"}));
    auto j = f.journal("TPV05");
    ASSERT_FALSE(j.empty());
    EXPECT_EQ(j.back(),
              "SELECT name, state_desc FROM master.sys.databases WHERE name IN (N'VexaDis_TPV', N'VexaDis_TPV_Temp')");
    EXPECT_EQ(estado("VexaDis_TPV"), "ONLINE");
    EXPECT_EQ(filas("VexaDis_TPV"), sembradas());
    EXPECT_EQ(estado("VexaDis_TPV_Temp"), "");
}

TEST_F(repairWholeCopy, aHealthyDatabaseAnsweredNoAtTheFirstDropIsBackOnlineAndTheBoxSaysSo)
{
    f.sim->server("TPV05").markSuspect("VexaDis_TPV", false);
    abrir();
    ui.answers = {vbYes, vbNo};
    reparar();

    ASSERT_EQ(ui.asked.size(), 2u);
    // No counters: the database was never recreated.
    std::vector<std::string> esperadas{primera()};
    const auto c = copia();
    esperadas.insert(esperadas.end(), c.begin(), c.end());
    esperadas.insert(esperadas.end(), {"", "Importacion terminada", "Tablas Importadas: 5", "Errores:           0",
                                       "Reparación cancelada: no se ha eliminado ninguna base de datos.",
                                       "VexaDis_TPV: de nuevo en línea (ONLINE), sin cambios",
                                       "VexaDis_TPV_Temp: copia completa de VexaDis_TPV, conservada"});
    EXPECT_EQ(lineas(), esperadas);
    EXPECT_EQ(estado("VexaDis_TPV"), "ONLINE");
    EXPECT_EQ(filas("VexaDis_TPV"), sembradas());
    EXPECT_EQ(filas("VexaDis_TPV_Temp"), sembradas());
}

TEST_F(repairWholeCopy, aStaleScratchDatabaseIsNamedAndNothingChanges)
{
    f.sim->server("TPV05").runScript("CREATE DATABASE VexaDis_TPV_Temp\nGO\nUSE VexaDis_TPV_Temp\n" + std::string(kArticulos), "sa");
    abrir();
    reparar();

    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].prompt,
              QStringLiteral("Ya existe la base de datos VexaDis_TPV_Temp, que puede contener la copia de un intento anterior "
                             "de reparar VexaDis_TPV: no se ha cambiado nada. Revise su contenido y elimínela o cámbiele el "
                             "nombre antes de volver a reparar."));
    EXPECT_EQ(ui.asked[0].buttons, vbCritical);
    // The box, and so the run's record, keeps the reason.
    EXPECT_EQ(lineas(), (std::vector<std::string>{primera(), "ERROR[Reparar]:" + ui.asked[0].prompt.toStdString()}));
    const QStringList registros = QDir(runsDir.path()).entryList(QDir::Files);
    ASSERT_EQ(registros.size(), 1);
    QFile registro(QDir(runsDir.path()).filePath(registros[0]));
    ASSERT_TRUE(registro.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(registro.readAll()).contains("ERROR[Reparar]:" + ui.asked[0].prompt + "\r\n"));
    EXPECT_EQ(estado("VexaDis_TPV"), "SUSPECT");
    EXPECT_EQ(filas("VexaDis_TPV", true), sembradas());
    EXPECT_EQ(filas("VexaDis_TPV_Temp"), (Filas{{"Articulos", "2"}}));
}

TEST_F(repairWholeCopy, aTableThatFailsAtTheCopyOutIsReportedWithBothCountsAndNothingIsAsked)
{
    f.sim->server("TPV05").failNext("INSERT INTO VexaDis_TPV_Temp\\.dbo\\.Articulos ", 8152,
                                    "String or binary data would be truncated.");
    abrir();
    reparar();

    EXPECT_TRUE(ui.asked.empty()) << ui.asked[0].prompt.toStdString();
    std::vector<std::string> esperadas{primera()};
    const auto c = copia("Articulos");
    esperadas.insert(esperadas.end(), c.begin(), c.end());
    esperadas.insert(esperadas.end(),
                     {linea("Comprobar Articulos", " ERROR: filas: 2 en VexaDis_TPV, 0 en VexaDis_TPV_Temp"), "",
                      "Importacion terminada", "Tablas Importadas: 4", "Errores:           2",
                      "Reparación detenida: la copia en VexaDis_TPV_Temp no coincide con VexaDis_TPV; no se ha eliminado "
                      "ninguna base de datos.",
                      "VexaDis_TPV: en modo de emergencia (EMERGENCY), con sus datos legibles para recuperarlos a mano",
                      "VexaDis_TPV_Temp: copia incompleta de VexaDis_TPV, conservada"});
    EXPECT_EQ(lineas(), esperadas);
    EXPECT_EQ(estado("VexaDis_TPV"), "EMERGENCY");
    EXPECT_EQ(filas("VexaDis_TPV"), sembradas());
    Filas temp = sembradas();
    temp["Articulos"] = "0";
    EXPECT_EQ(filas("VexaDis_TPV_Temp"), temp);
}

TEST_F(repairWholeCopy, aPartialCopyBackKeepsTheScratchDatabaseAndTheBoxSaysWhere)
{
    f.sim->server("TPV05").failNext("INSERT INTO VexaDis_TPV\\.dbo\\.Articulos ", 8152, "String or binary data would be truncated.");
    abrir();
    ui.answers = {vbYes};
    reparar();

    ASSERT_EQ(ui.asked.size(), 1u);
    std::vector<std::string> esperadas{primera()};
    // The copy back under its own heading, after the first copy's count; the failed table counts as an error only.
    const auto ida = copia(), vuelta = copia("Articulos");
    esperadas.insert(esperadas.end(), ida.begin(), ida.end());
    esperadas.insert(esperadas.end(), {"Tablas Importadas: 5", "", "Copiando datos desde VexaDis_TPV_Temp a VexaDis_TPV"});
    esperadas.insert(esperadas.end(), vuelta.begin(), vuelta.end());
    esperadas.insert(esperadas.end(),
                     {linea("Comprobar Articulos", " ERROR: filas: 2 en VexaDis_TPV_Temp, 0 en VexaDis_TPV"),
                      linea("Contadores", "OK"), "", "Importacion terminada", "Tablas Importadas: 4", "Errores:           2",
                      "Reparación incompleta: VexaDis_TPV no coincide con VexaDis_TPV_Temp; no se elimina VexaDis_TPV_Temp.",
                      "VexaDis_TPV: recreada, con una copia incompleta de los datos",
                      "VexaDis_TPV_Temp: copia completa de los datos, conservada"});
    EXPECT_EQ(lineas(), esperadas);
    EXPECT_EQ(filas("VexaDis_TPV_Temp"), sembradas());
    Filas recreada = sembradas();
    recreada["Articulos"] = "0";
    EXPECT_EQ(filas("VexaDis_TPV"), recreada);
}
