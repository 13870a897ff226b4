// "Cancelar" in each phase of a repair: honoured during the copy out, refused
// from the drop of the database to the end of the copy back, honoured after it.

#include "repair_fixture.h"

#include "windows/trabajo.h"

#include <algorithm>
#include <chrono>
#include <functional>

using namespace repairtest;
using namespace platform::ui;
using namespace std::chrono_literals;
using testsupport::Row;

namespace {

class repairCancel : public repairWindow {
protected:
    static bool hasta(const std::function<bool()>& cond, int ms = 20000)
    {
        QDeadlineTimer plazo(ms);
        while (!cond() && !plazo.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return cond();
    }
    size_t recibidas(const std::string& parte)
    {
        const auto j = f.journal("TPV05");
        return size_t(std::count_if(j.begin(), j.end(), [&](const std::string& s) { return s.find(parte) != std::string::npos; }));
    }
    QPushButton* cmdCancelar() { return control<QPushButton>("cmdCancelar"); }
    std::vector<std::string> cola(size_t n)
    {
        const auto l = lineas();
        return std::vector<std::string>(l.end() - std::min(n, l.size()), l.end());
    }
};

TEST_F(repairCancel, duringTheCopyOutTheStatementIsCancelledAndTheDatabaseStaysWhereItWas)
{
    f.sim->server("TPV05").addDelay("INSERT INTO VexaDis_TPV_Temp\\.dbo\\.Articulos ", 10000ms);
    ui.answers = {vbYes, vbYes};
    abrir();
    cmdActualizar()->click();
    ASSERT_TRUE(hasta([&] { return recibidas("INSERT INTO VexaDis_TPV_Temp.dbo.Articulos") > 0; }));
    cmdCancelar()->click();
    esperar(8);

    bool cancelada = false;
    for (const auto& e : f.sim->server("TPV05").journal().entries())
        if (e.text.find("INSERT INTO VexaDis_TPV_Temp.dbo.Articulos") != std::string::npos) cancelada = e.errorMessage == "cancelled by the client";
    EXPECT_TRUE(cancelada);
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_EQ(recibidas("DROP DATABASE"), 0u);
    EXPECT_EQ(cola(6), (std::vector<std::string>{
                           "",
                           "Operación cancelada por el usuario.",
                           // The table stopped counts under the errors.
                           "Tablas Importadas: 0",
                           "Errores:           1",
                           "VexaDis_TPV: en modo de emergencia (EMERGENCY), con sus datos legibles para recuperarlos a mano",
                           "VexaDis_TPV_Temp: copia incompleta de VexaDis_TPV, conservada",
                       }));
    EXPECT_EQ(consulta("TPV05", "VexaDis_TPV", "SELECT COUNT(*) FROM Articulos"), (std::vector<Row>{{"2"}}));
    EXPECT_TRUE(cmdActualizar()->isEnabled());
    EXPECT_FALSE(cmdCancelar()->isEnabled());
}

TEST_F(repairCancel, fromTheDropToTheEndOfTheCopyBackTheCancelIsRefusedAndSaidSo)
{
    f.sim->server("TPV05").addDelay("INSERT INTO VexaDis_TPV\\.dbo\\.Articulos ", 1000ms);
    ui.answers = {vbYes, vbYes};
    abrir();
    cmdActualizar()->click();
    ASSERT_TRUE(hasta([&] { return recibidas("INSERT INTO VexaDis_TPV.dbo.Articulos") > 0; }));
    cmdCancelar()->click();
    esperar();

    auto l = lineas();
    const auto rechazo = std::find(l.begin(), l.end(), ventanas::lineaCancelacionRechazada().toStdString());
    ASSERT_NE(rechazo, l.end());
    l.erase(rechazo);
    // The repair went on to its end: both questions, the counters and the summary.
    EXPECT_EQ(ui.asked.size(), 2u);
    EXPECT_NE(std::find(l.begin(), l.end(), linea("Contadores", "OK")), l.end());
    EXPECT_NE(std::find(l.begin(), l.end(), "Importacion terminada"), l.end());
    EXPECT_EQ(std::vector<std::string>(l.end() - 3, l.end()),
              (std::vector<std::string>{"Errores:           0", "VexaDis_TPV: reparada, con todos los datos de la copia",
                                        "VexaDis_TPV_Temp: eliminada"}));
    EXPECT_EQ(consulta("TPV05", "master", "SELECT COUNT(*) FROM master.sys.databases WHERE name = 'VexaDis_TPV_Temp'"),
              (std::vector<Row>{{"0"}}));
    for (const auto& e : f.sim->server("TPV05").journal().entries()) EXPECT_NE(e.errorMessage, "cancelled by the client") << e.text;
}

TEST_F(repairCancel, afterTheCopyBackTheCancelKeepsTheScratchDatabase)
{
    // The target's count in the comparison after the copy back.
    f.sim->server("TPV05").addDelay("COUNT\\(\\*\\), NULL FROM \\[VexaDis_TPV\\]\\.dbo\\.\\[Articulos\\]", 600ms);
    ui.answers = {vbYes, vbYes};
    abrir();
    cmdActualizar()->click();
    ASSERT_TRUE(hasta([&] { return recibidas("COUNT(*), NULL FROM [VexaDis_TPV].dbo.[Articulos]") > 1; }));
    cmdCancelar()->click();
    esperar();

    EXPECT_EQ(ui.asked.size(), 1u);
    const auto fin = cola(4);
    EXPECT_EQ(fin[0], "Operación cancelada por el usuario.");
    EXPECT_EQ(fin[2], "Errores:           0");
    const auto l = lineas();
    EXPECT_EQ(l.back(), "VexaDis_TPV_Temp: copia completa de los datos, conservada");
    EXPECT_NE(std::find(l.begin(), l.end(), "Operación cancelada por el usuario."), l.end());
    EXPECT_EQ(std::find(l.begin(), l.end(), linea("Contadores", "OK")), l.end());
    EXPECT_EQ(consulta("TPV05", "master", "SELECT COUNT(*) FROM master.sys.databases WHERE name = 'VexaDis_TPV_Temp'"),
              (std::vector<Row>{{"1"}}));
    EXPECT_EQ(consulta("TPV05", "VexaDis_TPV", "SELECT COUNT(*) FROM Articulos"), (std::vector<Row>{{"2"}}));
}

} // namespace
