// What the user reads in the window: captions that fit at any size, a result
// box that is read-only, separated per repair, saved per run and readable in
// place, and the repair's questions in Spanish over the window.

#include "repair_fixture.h"
#include "support/ventanas_prueba.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QWheelEvent>

using namespace repairtest;
using namespace platform::ui;

namespace {

class repairView : public repairWindow {
protected:
    QPlainTextEdit* txtResult() { return control<QPlainTextEdit>("txtResult"); }
    // A repair answered Yes to both questions.
    void reparar()
    {
        ui.answers = {vbYes, vbYes};
        repairWindow::reparar();
    }
    QString leer(const QString& ruta)
    {
        QFile archivo(ruta);
        EXPECT_TRUE(archivo.open(QIODevice::ReadOnly)) << ruta.toStdString();
        return QString::fromUtf8(archivo.readAll());
    }
    QString carpeta(const QString& nombre) { return QDir(runsDir.path()).filePath(nombre); }
    QString cabecera()
    {
        return QStringLiteral("Base de datos Sospechosa\r\nFecha: 20/05/2024 10:00:00\r\nServidor central: CENTRAL\r\n") +
               QStringLiteral("Servidor: ") + q(host()) +
               QStringLiteral("\r\nBase de datos: VexaDis_TPV\r\nAplicación: VexaPOS\r\n") +
               QStringLiteral("Sesión con ") + q(host()) + QStringLiteral(": cifrada\r\n\r\n");
    }
};

} // namespace

TEST_F(repairView, noCaptionIsCutAtTheDesignedSizeNorTwiceItAndTheResultBoxTakesTheGrowth)
{
    abrir();
    QSize caja, host;
    for (const QSize tamano : {QSize(769, 338), QSize(1538, 676)}) {
        ventana->resize(tamano);
        QCoreApplication::processEvents();
        // Either answer of the ping fits, and neither moves the application list.
        std::vector<QRect> aplicacion;
        for (int till : {0, 1}) {
            cboCajaOrigen()->setCurrentIndex(till);
            esperarPing();
            QCoreApplication::processEvents();
            EXPECT_EQ(lblPingOrigen()->text(), till == 0 ? "Conectada" : "No Conectada");
            EXPECT_EQ(testsupport::textosCortados(*ventana), std::vector<std::string>{}) << tamano.width();
            aplicacion.push_back(cboAplicacion()->geometry());
        }
        EXPECT_EQ(aplicacion[0], aplicacion[1]);
        if (caja.isValid()) {
            EXPECT_GT(txtResult()->width(), caja.width() + 700);
            EXPECT_GT(txtResult()->height(), caja.height() + 300);
            EXPECT_EQ(txtHost()->height(), host.height());
        }
        caja = txtResult()->size();
        host = txtHost()->size();
    }
}

TEST_F(repairView, theResultBoxCannotBeTypedIntoButCanBeSelectedAndCopied)
{
    abrir();
    reparar();
    const QString antes = txtResult()->toPlainText();
    ASSERT_FALSE(antes.isEmpty());
    EXPECT_TRUE(txtResult()->isReadOnly());
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(txtResult(), &tecla);
    EXPECT_EQ(txtResult()->toPlainText(), antes);

    EXPECT_TRUE(txtResult()->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
    txtResult()->selectAll();
    txtResult()->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), antes);
    // Its menu speaks Spanish.
    std::unique_ptr<QMenu> menu(txtResult()->createStandardContextMenu());
    QStringList acciones;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) acciones << a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    EXPECT_TRUE(acciones.contains("Copiar")) << acciones.join(", ").toStdString();
    EXPECT_TRUE(acciones.contains("Seleccionar todo")) << acciones.join(", ").toStdString();
}

TEST_F(repairView, aSecondRepairStandsAfterABlankLineAndEachIsSavedWholeOnItsOwn)
{
    abrir();
    reparar();
    const QString primera = ventana->textoResultado();
    ASSERT_TRUE(primera.startsWith("Importando datos "));
    f.sim->server("TPV05").markSuspect("VexaDis_TPV");
    reparar();
    const QString todo = ventana->textoResultado();
    ASSERT_TRUE(todo.startsWith(primera + "\r\n"));
    const QString segunda = todo.mid(primera.size() + 2);
    EXPECT_TRUE(segunda.startsWith("Importando datos ")) << segunda.toStdString();
    EXPECT_EQ(txtResult()->toPlainText(), QString(todo).replace("\r\n", "\n"));

    // One file per repair, in the order they ran, each with its own lines only; each repair's
    // last line says where its record went.
    EXPECT_EQ(QDir(runsDir.path()).entryList(QDir::Files),
              QStringList({"reparar_20240520_100000.txt", "reparar_20240520_100000_2.txt"}));
    const auto cuerpo = [&](const QString& caja, const QString& archivo) {
        const QString aviso = "Resultado guardado en " + QDir::toNativeSeparators(carpeta(archivo)) + "\r\n";
        EXPECT_TRUE(caja.endsWith(aviso)) << caja.toStdString();
        return caja.chopped(aviso.size());
    };
    EXPECT_EQ(leer(carpeta("reparar_20240520_100000.txt")), cabecera() + cuerpo(primera, "reparar_20240520_100000.txt"));
    EXPECT_EQ(leer(carpeta("reparar_20240520_100000_2.txt")), cabecera() + cuerpo(segunda, "reparar_20240520_100000_2.txt"));
    EXPECT_FALSE(leer(carpeta("reparar_20240520_100000.txt")).contains(QString::fromLatin1(testsupport::kSaPassword)));
}

TEST_F(repairView, guardarWritesTheWholeBoxWhereTheUserChoosesAndACancelWritesNothing)
{
    abrir();
    reparar();
    f.sim->server("TPV05").markSuspect("VexaDis_TPV");
    reparar();
    QTemporaryDir elegida;
    const QString ruta = QDir(elegida.path()).filePath("mi resultado.txt");
    ui.savePaths = {ruta};
    // Proposed in the documents folder, not over the run's own record.
    QTemporaryDir documentos;
    ventanas::setCarpetaDocumentos(documentos.path());
    control<QPushButton>("cmdGuardar")->click();
    ventanas::setCarpetaDocumentos(std::nullopt);
    ASSERT_EQ(ui.saveAsked.size(), 1u);
    EXPECT_EQ(ui.saveAsked[0].suggested, QDir(documentos.path()).filePath("reparar_20240520_100000.txt"));
    EXPECT_EQ(leer(ruta), cabecera() + ventana->textoResultado());

    control<QPushButton>("cmdGuardar")->click();  // cancelled: no path
    EXPECT_EQ(ui.saveAsked.size(), 2u);
    EXPECT_EQ(QDir(elegida.path()).entryList(QDir::Files), QStringList({"mi resultado.txt"}));
    EXPECT_TRUE(ui.asked.size() == 4u);
}

TEST_F(repairView, anErrorLineWiderThanTheBoxWrapsInsideItAndStaysOneLineInTheText)
{
    // SQL Server's 547 as a 2008 server words it.
    const std::string mensaje = "The INSERT statement conflicted with the FOREIGN KEY constraint \"FK_Articulos_Familias\". The "
                                "conflict occurred in database \"VexaDis_TPV_Temp\", table \"dbo.Familias\", column 'Cod_Familia'.";
    f.sim->server("TPV05").failNext("INSERT INTO VexaDis_TPV_Temp\\.dbo\\.Articulos ", 547, mensaje);
    abrir();
    reparar();
    const QString error = q(linea("Importar Tabla  (0)Articulos", " ERROR: El servidor rechazó la sentencia: " + mensaje));
    ASSERT_TRUE(ventana->textoResultado().contains(error + "\r\n")) << ventana->textoResultado().toStdString();
    QCoreApplication::processEvents();

    // Nothing needs a sideways scroll; the error's line takes several rows of the box.
    EXPECT_EQ(txtResult()->horizontalScrollBar()->maximum(), 0);
    const QTextBlock bloque = txtResult()->document()->findBlock(txtResult()->toPlainText().indexOf(error));
    ASSERT_TRUE(bloque.isValid());
    EXPECT_EQ(bloque.text(), error);
    EXPECT_GT(bloque.layout()->lineCount(), 1);
    // The failed table's own line says it failed.
    EXPECT_TRUE(ventana->textoResultado().contains(q(linea("Articulos", "0  Registros importados (ERROR)")) + "\r\n"));
}

// The real message boxes: a question of the repair opens in Spanish, centred over
// the window, and until it is answered the result box scrolls while the rest of
// the window takes no input.
TEST_F(repairView, theRepairsQuestionIsSpanishOverTheWindowAndLeavesTheResultBoxScrollable)
{
    platform::ui::install(nullptr);
    abrir();
    ventana->setGeometry(120, 100, 600, 200);
    QCoreApplication::processEvents();

    struct Visto {
        QString texto, predeterminado;
        QStringList botones;
        QWidget* padre = nullptr;
        Qt::WindowModality modalidad = Qt::ApplicationModal;
        QPoint desvio;
        bool desplazada = false, cerrarPulsado = true, sigueAbierta = false;
    };
    std::vector<Visto> vistas;
    QTimer sondeo;
    sondeo.setInterval(10);
    QObject::connect(&sondeo, &QTimer::timeout, [&] {
        QMessageBox* caja = testsupport::cajaSobre(*ventana);
        if (!caja) return;
        Visto v;
        v.texto = caja->text();
        if (caja->defaultButton()) v.predeterminado = caja->defaultButton()->text().remove(QLatin1Char('&'));
        v.botones = testsupport::textosBotones(*caja);
        v.padre = caja->parentWidget();
        v.modalidad = caja->windowModality();
        v.desvio = caja->frameGeometry().center() - ventana->frameGeometry().center();
        QScrollBar* barra = txtResult()->verticalScrollBar();
        const int antes = barra->value();
        QWheelEvent rueda(QPointF(20, 20), txtResult()->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(txtResult()->viewport(), &rueda);
        v.desplazada = barra->value() != antes;
        QMouseEvent pulsar(QEvent::MouseButtonPress, QPointF(5, 5), cmdCerrar()->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(cmdCerrar(), &pulsar);
        v.cerrarPulsado = cmdCerrar()->isDown();
        ventana->close();
        v.sigueAbierta = ventana->isVisible();
        vistas.push_back(v);
        for (QAbstractButton* b : caja->buttons())
            if (caja->standardButton(b) == QMessageBox::No) b->click();
    });
    sondeo.start();
    reparar();
    sondeo.stop();

    ASSERT_EQ(vistas.size(), 1u);
    const Visto& v = vistas[0];
    // The counts to check stand in the question itself, which says "No" unless answered otherwise.
    EXPECT_TRUE(v.texto.contains("Si para continuar\n\nComprobado: ") || v.texto.contains("Si para continuar\r\n\r\nComprobado: "))
        << v.texto.toStdString();
    EXPECT_TRUE(v.texto.endsWith(" filas, las mismas en VexaDis_TPV y en VexaDis_TPV_Temp.")) << v.texto.toStdString();
    EXPECT_EQ(v.predeterminado, "No");
    EXPECT_TRUE(v.botones.contains("Sí")) << v.botones.join(", ").toStdString();
    EXPECT_TRUE(v.botones.contains("No"));
    EXPECT_EQ(v.padre, ventana.get());
    EXPECT_EQ(v.modalidad, Qt::NonModal);
    EXPECT_LE(std::abs(v.desvio.x()), 2);
    EXPECT_LE(std::abs(v.desvio.y()), 2);
    EXPECT_TRUE(v.desplazada);
    EXPECT_FALSE(v.cerrarPulsado);
    EXPECT_TRUE(v.sigueAbierta);
    EXPECT_EQ(lineas().back(), "VexaDis_TPV_Temp: copia completa de VexaDis_TPV, conservada");
    // Once answered, the window takes input again.
    EXPECT_TRUE(testsupport::cajaSobre(*ventana) == nullptr);
    QMouseEvent pulsar(QEvent::MouseButtonPress, QPointF(5, 5), cmdCerrar()->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cmdCerrar(), &pulsar);
    EXPECT_TRUE(cmdCerrar()->isDown());
}
