// What the update window shows while it runs and how it says it: a progress
// panel that never widens the window.

#include "engine/corridas/formato.h"
#include "ventana_fixture.h"

#include "windows/resultado.h"
#include "windows/trabajo.h"

#include <QDir>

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

namespace {

// A name too long for its 50 columns is cut with "…" and a blank, so that it
// never runs into its detail, which stays in column 51.
TEST(resultLine, aNameCutAtFiftyEndsWithAnEllipsisAndABlankBeforeTheDetail)
{
    struct Caso {
        QString nombre, esperado;
    };
    const QString n49(49, QLatin1Char('n')), n50(50, QLatin1Char('n'));
    const std::vector<Caso> casos = {
        {"Articulos", "Articulos" + QString(41, QLatin1Char(' ')) + "OK\r\n"},
        {n49, n49 + " OK\r\n"},
        {n50, QString(48, QLatin1Char('n')) + "… OK\r\n"},
        {"Estableciendo configuración de la caja 127.0.0.1,40123", "Estableciendo configuración de la caja 127.0.0.1… OK\r\n"},
    };
    for (const Caso& c : casos) {
        const QString l = corridas::textoLinea(c.nombre, "OK");
        EXPECT_EQ(l, c.esperado) << c.nombre.toStdString();
        EXPECT_EQ(l.indexOf("OK"), 50) << c.nombre.toStdString();
    }
    EXPECT_EQ(corridas::textoLinea(n50, QString()), n50 + "\r\n");
}

} // namespace

namespace {

class updateSinRespuesta : public VentanaFixture {};

// A run on a till that shows "No Conectada" is asked about first; No runs nothing.
TEST_F(updateSinRespuesta, aRunOnATillThatDidNotAnswerAsksFirst)
{
    red.respuesta = [this](const QString& host) { return platform::Variant(host != ds("TPV02")); };
    frmActualizarCaja& w = abrir();
    combo(w, "cboCajaDestino")->setCurrentIndex(1);
    esperarPings(w);
    ASSERT_EQ(etiqueta(w, "lblPingDestino")->text(), "No Conectada");
    opcion(w, 0)->setChecked(true);

    ui.answers = {platform::ui::vbNo};
    boton(w, "cmdActualizar")->click();
    esperar(w);
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].prompt, "La caja destino " + ds("TPV02") +
                                      " aparece como No Conectada.\r\n\r\n¿Desea continuar de todos modos?");
    EXPECT_EQ(ui.asked[0].buttons, platform::ui::vbYesNo + platform::ui::vbExclamation + platform::ui::vbDefaultButton2);
    EXPECT_TRUE(w.textoResultado().isEmpty());
    EXPECT_TRUE(journal("TPV02").empty());
    EXPECT_TRUE(QDir(ejecuciones.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(boton(w, "cmdActualizar")->isEnabled());

    ui.answers = {platform::ui::vbYes};
    boton(w, "cmdActualizar")->click();
    esperar(w);
    EXPECT_EQ(ui.asked.size(), 2u);
    EXPECT_EQ(lineas(w.textoResultado()).back(), "Errores:           0");
}

} // namespace
