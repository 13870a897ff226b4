// What the update window shows while it runs and how it says it: a progress
// panel that never widens the window.

#include "ventana_fixture.h"

#include "windows/trabajo.h"

using namespace updatetest;

namespace {

class updatePresentacion : public VentanaFixture {};

TEST_F(updatePresentacion, theProgressPanelNeverWidensTheWindowWhateverItShows)
{
    frmActualizarCaja& w = abrir();
    QCoreApplication::processEvents();
    const int ancho = w.width();
    auto* panel = dynamic_cast<ventanas::PanelProgreso*>(etiqueta(w, "lblTabla")->parentWidget());
    ASSERT_NE(panel, nullptr);
    panel->empezar();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.width(), ancho);
    const int minimo = w.minimumSizeHint().width();
    for (const QString& texto : {QString(120, QLatin1Char('W')), QStringLiteral("Conectando con ") + QString(80, QLatin1Char('M')) + "..."}) {
        panel->tabla(texto, 1234, 4321);
        QCoreApplication::processEvents();
        EXPECT_EQ(w.width(), ancho);
        EXPECT_EQ(w.minimumSizeHint().width(), minimo);
        panel->paso(texto);
        QCoreApplication::processEvents();
        EXPECT_EQ(w.width(), ancho);
        EXPECT_EQ(w.minimumSizeHint().width(), minimo);
        EXPECT_EQ(etiqueta(w, "lblTabla")->toolTip(), texto);
    }
    panel->terminar();
}

} // namespace
