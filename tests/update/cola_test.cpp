// The article-queue reset after a run, and the application each run's
// counter recovery uses when two windows are open on different applications.

#include "ventana_fixture.h"

#include "support/demo.h"

#include <algorithm>

using namespace updatetest;
using testsupport::demoFile;

namespace {

class updateCola : public VentanaFixture {
protected:
    std::vector<std::string> actualizaciones()
    {
        std::vector<std::string> u;
        for (const auto& s : journal("CENTRAL"))
            if (s.rfind("UPDATE", 0) == 0) u.push_back(s);
        return u;
    }
};

struct CasoCola {
    const char* codigo;
    const char* sentencia;
};

class updateColaPorCaja : public updateCola, public ::testing::WithParamInterface<CasoCola> {};

TEST_P(updateColaPorCaja, SetsTheTillsBitInItsGroupsColumn)
{
    tpvs({{"1", ds("TPV01"), "2", "'Origen'"}, {GetParam().codigo, ds("TPV02"), "3", "'Destino'"}});
    frmActualizarCaja& w = abrir();
    actualizar(w, 1, {0});
    EXPECT_EQ(lineas(w.textoResultado()).back(), "Errores:           0");
    EXPECT_EQ(actualizaciones(), std::vector<std::string>{GetParam().sentencia});
}

INSTANTIATE_TEST_SUITE_P(Codigos, updateColaPorCaja,
                         ::testing::Values(CasoCola{"1", "UPDATE Articulos_ToPos SET Act = Act | 1"},
                                           CasoCola{"31", "UPDATE Articulos_ToPos SET Act = Act | 1073741824"},
                                           CasoCola{"32", "UPDATE Articulos_ToPos SET Act2 = Act2 | 1"},
                                           CasoCola{"62", "UPDATE Articulos_ToPos SET Act2 = Act2 | 1073741824"},
                                           CasoCola{"63", "UPDATE Articulos_ToPos SET Act3 = Act3 | 1"},
                                           CasoCola{"0", "UPDATE Articulos_ToPos SET Act = Act | 0"}));

TEST_F(updateCola, AFailingResetFollowsTheSummaryWithTheFailingAssignment)
{
    f.sim->server("CENTRAL").runScript("ALTER TABLE Articulos_ToPos DROP COLUMN Act3", "sa", "VexaDis");
    tpvs({{"1", ds("TPV01"), "2", "'Origen'"}, {"63", ds("TPV02"), "2", "'Destino'"}});
    frmActualizarCaja& w = abrir();
    actualizar(w, 1, {0});
    const QStringList l = lineas(w.textoResultado());
    ASSERT_GE(l.size(), 6);
    EXPECT_EQ(l[l.size() - 3], "Errores:           0");
    EXPECT_EQ(l[l.size() - 2], "ERROR[Limpiar Cola]: Invalid column name 'Act3'.");
    EXPECT_EQ(l[l.size() - 1], "Act3 = Act3 | 1");
    EXPECT_TRUE(boton(w, "cmdActualizar")->isEnabled());
}

// The process-wide application flag belongs to whichever window chose last;
// each run sets it from its own window just before recovering counters.
TEST_F(updateCola, EachWindowRecoversTheCountersOfItsOwnApplication)
{
    f.sim->server("CENTRAL").runScript(demoFile("contadores_central.sql"), "sa", "VexaDis");
    auto& origen = f.sim->server("TPV01");
    origen.runScript(demoFile("contadores_vexamoda.sql"), "sa", "VexaMODA");
    origen.runScript(demoFile("contadores_vexapos.sql"), "sa", "VexaDis_TPV");

    frmActualizarCaja& moda = abrir();
    combo(moda, "cboAplicacion")->setCurrentIndex(1);
    frmActualizarCaja& pos = abrir();
    combo(pos, "cboAplicacion")->setCurrentIndex(0);
    ASSERT_FALSE(modPrincipal::bEsVexaMODA);

    const auto enviadas = [&](const std::string& parte) {
        const auto j = journal("TPV02");
        return std::count_if(j.begin(), j.end(), [&](const std::string& s) { return s.find(parte) != std::string::npos; });
    };
    const std::string kMODA = "TPV_Contador_Ticket_Caja (Fecha, Codigo)";
    const std::string kPOS = "INSERT INTO TPV_Contador_Ticket_Caja SELECT";

    actualizar(moda, 1, {0, 1});
    EXPECT_EQ(enviadas(kMODA), 1) << moda.textoResultado().toStdString();
    EXPECT_EQ(enviadas(kPOS), 0);
    EXPECT_TRUE(lineas(moda.textoResultado()).contains(linea("Recuperendo contadores", "OK")))
        << moda.textoResultado().toStdString();
    EXPECT_TRUE(modPrincipal::bEsVexaMODA);

    actualizar(pos, 1, {0, 1});
    EXPECT_EQ(enviadas(kMODA), 1);
    EXPECT_EQ(enviadas(kPOS), 1) << pos.textoResultado().toStdString();
    EXPECT_FALSE(modPrincipal::bEsVexaMODA);

    // The bridge run's two counter calls follow the window too.
    combo(pos, "cboAplicacion")->setCurrentIndex(0);
    opcion(moda, 0)->setChecked(false);
    actualizar(moda, 1, {6, 1});
    EXPECT_EQ(enviadas(kMODA), 2) << moda.textoResultado().toStdString();
    EXPECT_EQ(enviadas(kPOS), 1);
    EXPECT_TRUE(lineas(moda.textoResultado()).contains("Recuperendo contadores"));
}

} // namespace
