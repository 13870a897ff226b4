// The window as designed, its load, the application choice and the till list.

#include "repair_fixture.h"

#include <QStyle>
#include <QStyleOptionComboBox>
#include "support/ventanas_prueba.h"
#include "windows/update/frmactualizarcaja.h"

#include <QComboBox>
#include <QLayout>

#include <QCoreApplication>
#include <QFontInfo>
#include <QKeyEvent>

#include <climits>

using namespace repairtest;
using namespace platform::ui;

namespace {

struct Control {
    const char* nombre;
    const char* texto;  // nullptr: not a captioned control
};

// Row by row, left to right, as the window was drawn.
const std::vector<std::vector<Control>> kFilas = {
    {{"Label3", "TPVs:"}, {"cboCajaOrigen", nullptr}, {"lblPingOrigen", nullptr}, {"cboAplicacion", nullptr}},
    {{"Label1", "Host:"}, {"txtHost", ""}, {"Label4", "SNP:"}, {"txtSNP", ""}},
    {{"Label2", "B.Datos Origen:"}, {"txtDBOrigen", "VexaMODA"}},
    {{"txtResult", nullptr}},
    {{"cmdGuardar", "Guardar..."}, {"cmdActualizar", "Reparar"}, {"cmdCerrar", "Cerrar"}},
};

QString textoDe(QWidget* w)
{
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* b = qobject_cast<QPushButton*>(w)) return b->text();
    return {};
}

std::string fila(const std::string& almacen, const std::string& codigo, const std::string& host, const std::string& desc)
{
    auto ancho = [](std::string s, size_t n) { s.resize(n, ' '); return s; };
    return ancho(almacen, 4) + ancho(codigo, 3) + "  " + ancho(host, 20) + ancho(desc, 30);
}

void teclear(QLineEdit* caja, char c)
{
    QKeyEvent pulsada(QEvent::KeyPress, Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QLatin1Char(c)));
    QCoreApplication::sendEvent(caja, &pulsada);
}

} // namespace

TEST_F(repairWindow, formAndControlsAreAsDesigned)
{
    ventana = std::make_unique<frmDBEmergency>();  // not shown: nothing loaded
    EXPECT_EQ(ventana->objectName(), "frmDBEmergency");
    EXPECT_EQ(ventana->windowTitle(), "Base de datos Sospechosa");
    // As designed, a little wider where the till list needs it to show a whole entry.
    ventana->layout()->activate();
    EXPECT_EQ(ventana->height(), 338);
    EXPECT_GE(ventana->width(), 769);
    EXPECT_LE(ventana->width(), 769 + 60);
    // The rows keep their order top to bottom, and each its controls' order left to right.
    int abajo = -1;
    for (const auto& fila : kFilas) {
        int derecha = -1, arriba = INT_MAX, bajo = -1;
        for (const Control& c : fila) {
            QWidget* w = control<QWidget>(c.nombre);
            ASSERT_NE(w, nullptr);
            if (c.texto) {
                EXPECT_EQ(textoDe(w), c.texto) << c.nombre;
            }
            EXPECT_GT(w->x(), derecha) << c.nombre;
            derecha = w->geometry().right();
            arriba = std::min(arriba, w->y());
            bajo = std::max(bajo, w->geometry().bottom());
        }
        EXPECT_GT(arriba, abajo) << fila.front().nombre;
        abajo = bajo;
    }
    // The columns and proportions of the drawing: the till list twice the host's box,
    // the application list as wide as the SNP's box, the result box across the window.
    EXPECT_EQ(txtHost()->x(), cboCajaOrigen()->x());
    EXPECT_EQ(txtDBOrigen()->x(), cboCajaOrigen()->x());
    EXPECT_EQ(txtSNP()->x(), cboAplicacion()->x());
    EXPECT_EQ(txtHost()->width(), txtDBOrigen()->width());
    const double lista = double(cboCajaOrigen()->width()) / txtHost()->width();
    EXPECT_GT(lista, 1.8);
    EXPECT_LT(lista, 2.5);
    EXPECT_NEAR(double(cboAplicacion()->width()) / txtSNP()->width(), 1.0, 0.05);
    EXPECT_GT(control<QWidget>("txtResult")->width(), 740);
    EXPECT_EQ(cmdActualizar()->width(), cmdCerrar()->width());
    EXPECT_EQ(cmdCerrar()->geometry().right(), control<QWidget>("txtResult")->geometry().right());
    EXPECT_EQ(lblPingOrigen()->text(), "Ping");
    EXPECT_EQ(lblPingOrigen()->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    // The list and the box stand in columns wherever a fixed-width family is installed.
    for (const char* nombre : {"cboCajaOrigen", "txtResult"}) {
        const QFont letra = control<QWidget>(nombre)->font();
        EXPECT_DOUBLE_EQ(letra.pointSizeF(), 8.25) << nombre;
        if (testsupport::hayLetraFija()) {
            EXPECT_TRUE(QFontInfo(letra).fixedPitch()) << nombre;
            EXPECT_TRUE(testsupport::columnasAlineadas(letra)) << nombre;
        }
    }
    auto* resultado = control<QPlainTextEdit>("txtResult");
    EXPECT_EQ(resultado->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(resultado->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The tab order of the focusable controls.
    const char* orden[] = {"cboCajaOrigen", "cboAplicacion", "txtHost", "txtSNP", "txtDBOrigen", "txtResult",
                           "cmdGuardar", "cmdActualizar", "cmdCerrar"};
    std::vector<std::string> cadena;
    QWidget* w = control<QWidget>(orden[0]);
    do {
        for (const char* nombre : orden)
            if (w->objectName() == QLatin1String(nombre)) cadena.push_back(nombre);
        w = w->nextInFocusChain();
    } while (w != control<QWidget>(orden[0]));
    EXPECT_EQ(cadena, std::vector<std::string>(std::begin(orden), std::end(orden)));
    EXPECT_TRUE(ui.asked.empty());
}

struct Carga {
    const char* parametro;  // nullptr: the company has no such parameter
    int aplicacion;
    const char* db;
    const char* snp;
    bool esVexaMODA;
};

class repairLoad : public repairWindow, public ::testing::WithParamInterface<Carga> {};

TEST_P(repairLoad, opensOnTheCompanysApplicationWithTheTillsOfVexaDis)
{
    if (GetParam().parametro) esVexaMODA(QString::fromLatin1(GetParam().parametro));
    modPrincipal::bEsVexaMODA = !GetParam().esVexaMODA;
    abrir();
    EXPECT_TRUE(ui.asked.empty()) << ui.asked[0].prompt.toStdString();

    std::vector<QString> aplicaciones;
    for (int i = 0; i < cboAplicacion()->count(); ++i) aplicaciones.push_back(cboAplicacion()->itemText(i));
    EXPECT_EQ(aplicaciones, (std::vector<QString>{"VexaPOS", "VexaMODA", "VexaGest"}));
    EXPECT_EQ(cboAplicacion()->currentIndex(), GetParam().aplicacion);
    EXPECT_EQ(txtDBOrigen()->text(), GetParam().db);
    EXPECT_EQ(txtSNP()->text(), GetParam().snp);
    EXPECT_EQ(modPrincipal::bEsVexaMODA, GetParam().esVexaMODA);

    ASSERT_EQ(cboCajaOrigen()->count(), 2);
    EXPECT_EQ(cboCajaOrigen()->itemText(0).toStdString(), fila("2", "3", host(), "Tienda Centro"));
    // The list cuts the host at 20 characters.
    EXPECT_EQ(cboCajaOrigen()->itemText(1).toStdString(), fila("5", "1", kHostLargo.substr(0, 20), "Tienda Norte"));
    // The first till is picked and pinged once.
    EXPECT_EQ(cboCajaOrigen()->currentIndex(), 0);
    EXPECT_EQ(pings, (std::vector<QString>{q(host())}));
    EXPECT_EQ(lblPingOrigen()->text(), "Conectada");
    EXPECT_EQ(lblPingOrigen()->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_EQ(txtHost()->text(), q(host()));
    EXPECT_TRUE(ventana->textoResultado().isEmpty());
    EXPECT_FALSE(ui.hourglass);

    auto j = f.journal("CENTRAL");
    auto use = std::find(j.begin(), j.end(), "USE VexaDis");
    ASSERT_NE(use, j.end());
    ASSERT_NE(use + 1, j.end());
    EXPECT_EQ(*(use + 1), "SELECT Codigo, Host, Almacen, Descripcion FROM TPVS ORDER BY Almacen, Codigo");
}

INSTANTIATE_TEST_SUITE_P(EsVexaMODA, repairLoad,
                         ::testing::Values(Carga{"True", 1, "VexaMODA", "VexaMODA.snp", true},
                                           Carga{"False", 0, "VexaDis_TPV", "VexaPOS.snp", false},
                                           Carga{nullptr, 0, "VexaDis_TPV", "VexaPOS.snp", false}));

TEST_F(repairWindow, eachApplicationSetsItsDatabaseAndSnpOverWhatWasTyped)
{
    struct Caso {
        int indice;
        const char* db;
        const char* snp;
        bool esVexaMODA;
    };
    const Caso casos[] = {{2, "VexaDis", "VexaGest.snp", false}, {1, "VexaMODA", "VexaMODA.snp", true},
                          {0, "VexaDis_TPV", "VexaPOS.snp", false}, {2, "VexaDis", "VexaGest.snp", false}};
    abrir();
    for (const Caso& c : casos) {
        txtDBOrigen()->setText(QStringLiteral("Escrita"));
        txtSNP()->setText(QStringLiteral("Escrito.snp"));
        modPrincipal::bEsVexaMODA = !c.esVexaMODA;
        cboAplicacion()->setCurrentIndex(c.indice);
        EXPECT_EQ(txtDBOrigen()->text(), c.db) << c.indice;
        EXPECT_EQ(txtSNP()->text(), c.snp) << c.indice;
        EXPECT_EQ(modPrincipal::bEsVexaMODA, c.esVexaMODA) << c.indice;
    }
}

TEST_F(repairWindow, typingInTheHostClearsTheTillAndPickingOneFillsItAgain)
{
    abrir();
    teclear(txtHost(), 'x');
    EXPECT_EQ(cboCajaOrigen()->currentIndex(), -1);
    EXPECT_EQ(txtHost()->text(), q(host() + "x"));  // the key itself goes through
    EXPECT_EQ(pings.size(), 1u);  // no till, no ping

    cboCajaOrigen()->setCurrentIndex(1);

    esperarPing();
    EXPECT_EQ(txtHost()->text(), q(kHostLargo));  // the full host, not the list's cut
    EXPECT_EQ(lblPingOrigen()->text(), "No Conectada");
    EXPECT_EQ(lblPingOrigen()->palette().color(QPalette::WindowText), QColor(192, 0, 0));
    EXPECT_EQ(pings.back(), q(kHostLargo));

    teclear(txtHost(), 'y');
    cboCajaOrigen()->setCurrentIndex(0);
    esperarPing();
    EXPECT_EQ(txtHost()->text(), q(host()));
    EXPECT_EQ(lblPingOrigen()->text(), "Conectada");
    EXPECT_FALSE(ui.hourglass);
}

TEST_F(repairWindow, aMissingNetworkComponentIsAWarningLineAndNoConnection)
{
    componenteRegistrado = false;
    abrir();
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_EQ(ventana->textoResultado(), "ADVERTENCIA [Ping]: El componente ActiveX no puede crear el objeto.\r\n");
    EXPECT_EQ(lblPingOrigen()->text(), "No Conectada");
    EXPECT_EQ(txtHost()->text(), q(host()));
    EXPECT_FALSE(ui.hourglass);
}

TEST_F(repairWindow, listsTheTillsOfVexaDisWhateverTheConnectionsDatabase)
{
    f.sim->server("CENTRAL").runScript(
        "CREATE TABLE TPVS (Codigo smallint, Host varchar(60), Almacen smallint, Descripcion varchar(60))\n"
        "INSERT INTO TPVS VALUES (9, 'OTRA', 9, 'Otra lista')",
        "sa", "Gestion");
    auto conexion = conexionCentral(QStringLiteral("Gestion"));
    abrir(conexion);
    ASSERT_EQ(cboCajaOrigen()->count(), 2);
    EXPECT_EQ(cboCajaOrigen()->itemText(0).toStdString(), fila("2", "3", host(), "Tienda Centro"));
    // The shared connection stays on VexaDis for whoever uses it next.
    auto rs = conexion->Execute(QStringLiteral("SELECT DB_NAME()"));
    EXPECT_EQ(rs->Fields(0).Value.toString(), "VexaDis");
    // An update window opened afterwards on the same connection lists VexaDis's tills too.
    frmActualizarCaja actualizar;
    actualizar.setConexionServidor(conexion);
    actualizar.show();
    QCoreApplication::processEvents();
    auto* destino = actualizar.findChild<QComboBox*>(QStringLiteral("cboCajaDestino"));
    ASSERT_NE(destino, nullptr);
    ASSERT_EQ(destino->count(), 2);
    EXPECT_EQ(destino->itemText(0).toStdString(), fila("2", "3", host(), "Tienda Centro"));
    actualizar.close();
}

// Every entry of the till list, 59 columns, shows whole beside the arrow.
TEST_F(repairWindow, theTillListShowsWholeEntries)
{
    abrir();
    ASSERT_GT(cboCajaOrigen()->count(), 0);
    QStyleOptionComboBox opcion;
    opcion.initFrom(cboCajaOrigen());
    opcion.frame = true;
    const QRect campo = cboCajaOrigen()->style()->subControlRect(QStyle::CC_ComboBox, &opcion, QStyle::SC_ComboBoxEditField,
                                                                 cboCajaOrigen());
    const QFontMetrics medida(cboCajaOrigen()->font());
    const QString entera(59, QLatin1Char('W'));
    EXPECT_GE(campo.width(), medida.horizontalAdvance(entera));
    for (int i = 0; i < cboCajaOrigen()->count(); ++i)
        EXPECT_GE(campo.width(), medida.horizontalAdvance(cboCajaOrigen()->itemText(i))) << i;
}

TEST_F(repairWindow, anEmptyTillTableLeavesTheListEmptyWithoutAMessage)
{
    f.sim->server("CENTRAL").runScript("DELETE FROM TPVS", "sa", "VexaDis");
    abrir();
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_EQ(cboCajaOrigen()->count(), 0);
    EXPECT_TRUE(txtHost()->text().isEmpty());
    EXPECT_TRUE(pings.empty());
    EXPECT_EQ(cboAplicacion()->currentIndex(), 0);
}

TEST_F(repairWindow, aBadTillRowEndsTheListAndTheLoadGoesOn)
{
    f.sim->server("CENTRAL").runScript("INSERT INTO TPVS VALUES (40000, 'X', 9, 'fuera de rango')", "sa", "VexaDis");
    abrir();
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].title, "Error en Carga_Cajas");
    EXPECT_EQ(ui.asked[0].buttons, vbCritical);
    // The rows before the bad one stay, each with its record; nothing is picked.
    EXPECT_EQ(cboCajaOrigen()->count(), 2);
    EXPECT_EQ(cboCajaOrigen()->currentIndex(), -1);
    EXPECT_TRUE(pings.empty());
    cboCajaOrigen()->setCurrentIndex(1);
    esperarPing();
    EXPECT_EQ(txtHost()->text(), q(kHostLargo));
    EXPECT_EQ(cboAplicacion()->currentIndex(), 0);
}

TEST_F(repairWindow, withoutAConnectionTheLoadStopsAtTheCompany)
{
    abrir(nullptr);
    ASSERT_EQ(ui.asked.size(), 2u);
    EXPECT_EQ(ui.asked[0].title, "Error en Carga_Cajas");
    EXPECT_EQ(ui.asked[1].title, "");
    EXPECT_EQ(ui.asked[1].buttons, vbCritical);
    // The steps after the company's were skipped.
    EXPECT_EQ(cboAplicacion()->currentIndex(), -1);
    EXPECT_EQ(txtDBOrigen()->text(), "VexaDis_TPV");
}
