// Loading the till update window: its controls, the application choice, the
// till lists and their reachability, the option rules and the updater search.

#include "ventana_fixture.h"

#include "support/ventanas_prueba.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>

using namespace updatetest;
using platform::ui::vbCritical;
using platform::ui::vbExclamation;

namespace {

class updateCarga : public VentanaFixture {};

QColor colorDe(QLabel* l)
{
    return l->palette().color(QPalette::WindowText);
}

const QColor kVerde(0, 128, 0);
const QColor kRojoOscuro(192, 0, 0);

} // namespace

TEST_F(updateCarga, ControlsCarryTheirNamesAndCaptions)
{
    frmActualizarCaja w;
    EXPECT_EQ(w.windowTitle(), "Actualizar Datos Caja");
    const std::pair<const char*, const char*> etiquetas[] = {
        {"Label1_0", "Caja Origen:"}, {"Label1_1", "Cajas Destino:"}, {"Label2", "B.Datos Origen:"},
        {"Label3", "B.Datos Destino:"}, {"lblPingOrigen", "Ping"}, {"lblPingDestino", "Ping"}};
    for (const auto& [nombre, texto] : etiquetas) EXPECT_EQ(etiqueta(w, nombre)->text(), texto) << nombre;
    EXPECT_EQ(colorDe(etiqueta(w, "lblPingOrigen")), kVerde);
    EXPECT_EQ(colorDe(etiqueta(w, "lblPingDestino")), kRojoOscuro);
    EXPECT_EQ(control<QWidget>(w, "Frame1")->property("title").toString(), "Configuración/Opciones");
    EXPECT_EQ(boton(w, "cmdActualizar")->text(), "Actualizar");
    EXPECT_EQ(boton(w, "cmdCerrar")->text(), "Cerrar");
    EXPECT_EQ(texto(w, "txtDBOrigen")->text(), "VexaMODA");
    EXPECT_EQ(texto(w, "txtDBDestino")->text(), "VexaMODA");
    for (const char* nombre : {"cboCajaOrigen", "cboCajaDestino", "cboAplicacion"})
        EXPECT_FALSE(combo(w, nombre)->isEditable()) << nombre;

    // The options stand from top to bottom in this order, all unchecked and enabled.
    const std::pair<int, const char*> opciones[] = {{0, "Importación directa"},
                                                    {6, "Importar usando servidor como puente"},
                                                    {1, "Recuperar Contadores desde el servidor"},
                                                    {2, "Recuperar Tickets desde el servidor"},
                                                    {3, "Eliminar B.D. Destino Antes de importar"},
                                                    {4, "Crear B.D. Destino, si no existe"},
                                                    {5, "Actualizar Base de Datos"}};
    w.resize(900, 560);
    w.show();
    int arriba = -1;
    for (const auto& [i, texto] : opciones) {
        QCheckBox* c = opcion(w, i);
        EXPECT_EQ(c->text(), texto);
        EXPECT_FALSE(c->isChecked());
        EXPECT_TRUE(c->isEnabled());
        EXPECT_EQ(c->parentWidget()->objectName(), "Frame1");
        EXPECT_GT(c->y(), arriba) << i;
        arriba = c->y();
    }
    EXPECT_LT(arriba, texto(w, "txtDBOrigen")->y());
    EXPECT_LT(texto(w, "txtDBOrigen")->y(), texto(w, "txtDBDestino")->y());

    // The lists stand in columns wherever a fixed-width family is installed.
    for (const char* nombre : {"cboCajaOrigen", "cboCajaDestino", "txtResult"}) {
        const QFont letra = control<QWidget>(w, nombre)->font();
        if (testsupport::hayLetraFija()) {
            EXPECT_TRUE(QFontInfo(letra).fixedPitch()) << nombre;
            EXPECT_TRUE(testsupport::columnasAlineadas(letra)) << nombre;
        }
    }
    // The result box takes the growth of the window.
    auto* resultado = control<QPlainTextEdit>(w, "txtResult");
    const QSize antes = resultado->size();
    w.resize(1200, 800);
    QCoreApplication::processEvents();
    EXPECT_GT(resultado->width(), antes.width());
    EXPECT_GT(resultado->height(), antes.height());
}

struct CasoAplicacion {
    const char* parametro;  // nullptr: the company has no such parameter (Null)
    int indice;
    const char* baseDatos;
    bool esVexaMODA;
};

class updateCargaAplicacion : public updateCarga, public ::testing::WithParamInterface<CasoAplicacion> {};

TEST_P(updateCargaAplicacion, CompanyParameterChoosesTheApplication)
{
    const CasoAplicacion& c = GetParam();
    if (c.parametro) aplicacionDeEmpresa(c.parametro);
    frmActualizarCaja& w = abrir();
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_EQ(items(combo(w, "cboAplicacion")), QStringList({"VexaPOS", "VexaMODA"}));
    EXPECT_EQ(combo(w, "cboAplicacion")->currentIndex(), c.indice);
    EXPECT_EQ(texto(w, "txtDBOrigen")->text(), c.baseDatos);
    EXPECT_EQ(texto(w, "txtDBDestino")->text(), c.baseDatos);
    EXPECT_EQ(modPrincipal::bEsVexaMODA, c.esVexaMODA);
}

INSTANTIATE_TEST_SUITE_P(Parametro, updateCargaAplicacion,
                         ::testing::Values(CasoAplicacion{"True", 1, "VexaMODA", true},
                                           CasoAplicacion{"False", 0, "VexaDis_TPV", false},
                                           CasoAplicacion{nullptr, 0, "VexaDis_TPV", false}));

TEST_F(updateCarga, ChoosingTheApplicationOverwritesTypedNames)
{
    frmActualizarCaja& w = abrir();
    QComboBox* app = combo(w, "cboAplicacion");
    app->setCurrentIndex(1);
    EXPECT_TRUE(modPrincipal::bEsVexaMODA);
    EXPECT_EQ(texto(w, "txtDBDestino")->text(), "VexaMODA");
    texto(w, "txtDBOrigen")->setText("Otra");
    texto(w, "txtDBDestino")->setText("Otra2");
    app->setCurrentIndex(0);
    EXPECT_FALSE(modPrincipal::bEsVexaMODA);
    EXPECT_EQ(texto(w, "txtDBOrigen")->text(), "VexaDis_TPV");
    EXPECT_EQ(texto(w, "txtDBDestino")->text(), "VexaDis_TPV");
}

TEST_F(updateCarga, TillsAreListedByShopThenTillInFixedColumns)
{
    const QString largo = QStringLiteral("servidor-de-caja-muy-largo\\SQL2008");
    tpvs({{"3", "h3", "5", "'Tienda cinco con un nombre demasiado largo'"},
          {"12", largo, "2", "'Dos doce'"},
          {"4", "h4", "2", "'Dos cuatro'"},
          {"1", "h1", "10", "'Diez'"}});
    frmActualizarCaja& w = abrir();
    const QStringList esperado = {
        QStringLiteral("2   4    h4                  Dos cuatro                    "),
        QStringLiteral("2   12   servidor-de-caja-muyDos doce                      "),
        QStringLiteral("5   3    h3                  Tienda cinco con un nombre dem"),
        QStringLiteral("10  1    h1                  Diez                          "),
    };
    EXPECT_EQ(items(combo(w, "cboCajaOrigen")), esperado);
    EXPECT_EQ(items(combo(w, "cboCajaDestino")), esperado);
    for (const QString& t : esperado) EXPECT_EQ(t.size(), 59);
    EXPECT_EQ(combo(w, "cboCajaOrigen")->currentIndex(), 0);
    EXPECT_EQ(combo(w, "cboCajaDestino")->currentIndex(), -1);
    // Only the source is pinged at load, with the first till's host.
    EXPECT_EQ(red.llamadas, std::vector<QString>{"h4"});
    EXPECT_EQ(etiqueta(w, "lblPingOrigen")->text(), "Conectada");
    EXPECT_EQ(etiqueta(w, "lblPingDestino")->text(), "");

    // The long host is cut in the text only: the ping gets it whole.
    combo(w, "cboCajaDestino")->setCurrentIndex(1);
    esperarPings(w);
    EXPECT_EQ(red.llamadas.back(), largo);
    EXPECT_EQ(opcion(w, 2)->text(), "Recuperar Tickets desde el servidor Caja:12");
    combo(w, "cboCajaDestino")->setCurrentIndex(0);
    esperarPings(w);
    EXPECT_EQ(opcion(w, 2)->text(), "Recuperar Tickets desde el servidor Caja:4");
}

TEST_F(updateCarga, AFailingRowEndsTheFillingWithItsOwnBoxAndTheLoadGoesOn)
{
    aplicacionDeEmpresa("True");
    tpvs({{"1", "h1", "1", "'uno'"}, {"2", "h2", "1", "NULL"}, {"3", "h3", "1", "'tres'"}});
    frmActualizarCaja& w = abrir();
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].title, "Error en Carga_Cajas");
    EXPECT_EQ(ui.asked[0].buttons, vbCritical);
    EXPECT_EQ(combo(w, "cboCajaOrigen")->count(), 1);
    EXPECT_EQ(combo(w, "cboCajaDestino")->count(), 1);
    EXPECT_EQ(combo(w, "cboCajaOrigen")->currentIndex(), -1);
    EXPECT_TRUE(red.llamadas.empty());
    // The steps after the filling ran.
    EXPECT_EQ(combo(w, "cboAplicacion")->currentIndex(), 1);
    EXPECT_EQ(texto(w, "txtDBOrigen")->text(), "VexaMODA");
}

TEST_F(updateCarga, AQueryFailureShowsTheServersMessage)
{
    f.sim->server("CENTRAL").runScript("DROP TABLE TPVS", "sa", "VexaDis");
    frmActualizarCaja& w = abrir();
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].title, "Error en Carga_Cajas");
    EXPECT_EQ(ui.asked[0].prompt, "Invalid object name 'TPVS'.");
    EXPECT_EQ(combo(w, "cboCajaOrigen")->count(), 0);
    EXPECT_EQ(combo(w, "cboAplicacion")->count(), 2);
}

TEST_F(updateCarga, AnEmptyTillTableLeavesBothListsEmptyAndClosingReleasesNothing)
{
    tpvs({});
    frmActualizarCaja& w = abrir();
    EXPECT_EQ(combo(w, "cboCajaOrigen")->count(), 0);
    EXPECT_EQ(combo(w, "cboCajaDestino")->count(), 0);
    EXPECT_TRUE(red.llamadas.empty());
    EXPECT_EQ(etiqueta(w, "lblPingOrigen")->text(), "");
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_TRUE(w.close());
}

TEST_F(updateCarga, WithoutAConnectionTheLoadShowsTheErrorAndStops)
{
    frmActualizarCaja w;
    w.show();
    // Carga_Cajas's box, then the company's.
    ASSERT_EQ(ui.asked.size(), 2u);
    EXPECT_EQ(ui.asked[0].title, "Error en Carga_Cajas");
    EXPECT_EQ(ui.asked[1].buttons, vbCritical);
    EXPECT_EQ(ui.asked[1].title, "");
    EXPECT_EQ(combo(w, "cboAplicacion")->count(), 0);
}

TEST_F(updateCarga, LoadQueriesTheTillTableOnce)
{
    abrir();
    const auto j = journal("CENTRAL");
    EXPECT_EQ(std::count(j.begin(), j.end(), "SELECT Codigo, Host, Almacen, Descripcion FROM TPVS ORDER BY Almacen, Codigo"), 1);
}

// Reachability: three tries at most, the first True ends them, a component failure is a warning line.
TEST_F(updateCarga, PingTriesThreeTimesAndShowsTheAnswer)
{
    int veces = 0;
    red.respuesta = [&](const QString&) { return platform::Variant(++veces == 2); };
    frmActualizarCaja& w = abrir();
    EXPECT_EQ(red.llamadas.size(), 2u);
    EXPECT_EQ(etiqueta(w, "lblPingOrigen")->text(), "Conectada");
    EXPECT_EQ(colorDe(etiqueta(w, "lblPingOrigen")), kVerde);

    red.llamadas.clear();
    red.respuesta = [](const QString&) { return platform::Variant(false); };
    combo(w, "cboCajaDestino")->setCurrentIndex(1);
    esperarPings(w);
    EXPECT_EQ(red.llamadas, std::vector<QString>(3, ds("TPV02")));
    EXPECT_EQ(etiqueta(w, "lblPingDestino")->text(), "No Conectada");
    EXPECT_EQ(colorDe(etiqueta(w, "lblPingDestino")), kRojoOscuro);
    EXPECT_FALSE(ui.hourglass);
    EXPECT_TRUE(w.textoResultado().isEmpty());
}

TEST_F(updateCarga, AMissingNetworkComponentIsAWarningLineAndNoConnection)
{
    red.registrado = false;
    frmActualizarCaja& w = abrir();
    EXPECT_EQ(etiqueta(w, "lblPingOrigen")->text(), "No Conectada");
    const QStringList l = lineas(w.textoResultado());
    ASSERT_EQ(l.size(), 1);
    EXPECT_TRUE(l[0].startsWith("ADVERTENCIA [Ping]: ")) << l[0].toStdString();
    EXPECT_GT(l[0].size(), QStringLiteral("ADVERTENCIA [Ping]: ").size());
    EXPECT_EQ(control<QPlainTextEdit>(w, "txtResult")->toPlainText(), l[0] + "\n");

    // A failing call is the same warning.
    red.registrado = true;
    red.respuesta = [](const QString&) -> platform::Variant { throw platform::Error(7, "sin red"); };
    combo(w, "cboCajaDestino")->setCurrentIndex(0);
    esperarPings(w);
    EXPECT_EQ(lineas(w.textoResultado()).back(), "ADVERTENCIA [Ping]: sin red");
    EXPECT_EQ(etiqueta(w, "lblPingDestino")->text(), "No Conectada");
}

TEST_F(updateCarga, OptionsZeroAndSixExcludeEachOther)
{
    frmActualizarCaja& w = abrir();
    opcion(w, 0)->click();
    EXPECT_TRUE(opcion(w, 0)->isChecked());
    opcion(w, 6)->click();
    EXPECT_TRUE(opcion(w, 6)->isChecked());
    EXPECT_FALSE(opcion(w, 0)->isChecked());
    opcion(w, 0)->click();
    EXPECT_TRUE(opcion(w, 0)->isChecked());
    EXPECT_FALSE(opcion(w, 6)->isChecked());
    // Neither is allowed too.
    opcion(w, 0)->click();
    EXPECT_FALSE(opcion(w, 0)->isChecked());
    EXPECT_FALSE(opcion(w, 6)->isChecked());
}

TEST_F(updateCarga, OptionThreeForcesAndGreysOptionFour)
{
    frmActualizarCaja& w = abrir();
    opcion(w, 3)->click();
    EXPECT_TRUE(opcion(w, 4)->isChecked());
    EXPECT_FALSE(opcion(w, 4)->isEnabled());
    opcion(w, 3)->click();
    EXPECT_TRUE(opcion(w, 4)->isChecked());
    EXPECT_TRUE(opcion(w, 4)->isEnabled());
    opcion(w, 4)->click();
    EXPECT_FALSE(opcion(w, 4)->isChecked());
    // Options 1, 2 and 4 touch nothing else.
    for (int i : {1, 2, 4}) opcion(w, i)->click();
    for (int i : {0, 3, 5, 6}) EXPECT_FALSE(opcion(w, i)->isChecked()) << i;
    EXPECT_TRUE(ui.asked.empty());
}

TEST_F(updateCarga, OptionFiveWithoutTheUpdaterWarnsAndUnchecks)
{
    QTemporaryDir raiz;
    platform::empresa::settings::setValue(QStringLiteral("Sistema/RaizUnidades"), raiz.path());
    frmActualizarCaja& w = abrir();
    opcion(w, 5)->click();
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].prompt, "No se encuentra la carpeta de VexaDBUPDATE. Debe actualizarse manualmente.");
    EXPECT_EQ(ui.asked[0].buttons, vbExclamation);
    EXPECT_EQ(ui.asked[0].title, "");
    EXPECT_FALSE(opcion(w, 5)->isChecked());

    // With the updater on E (and D empty) option 5 stays checked.
    const QString ruta = raiz.path() + "/e/Vexa/VexaGest/Comun/VexaDBUPDATE/VexaDBUPDATE_2000/VexaDBUPDATE.exe";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ruta).path()));
    ASSERT_TRUE(QDir().mkpath(raiz.path() + "/d"));
    QFile exe(ruta);
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.close();
    opcion(w, 5)->click();
    EXPECT_EQ(ui.asked.size(), 1u);
    EXPECT_TRUE(opcion(w, 5)->isChecked());
}
