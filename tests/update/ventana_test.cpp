// What the user reads in the window: an options frame that keeps its width,
// captions that fit at any size, the same letters as the repair window, a
// read-only result box whose long lines wrap, and each run saved whole.

#include "ventana_fixture.h"

#include "platform/db/cifrado.h"

#include "support/ventanas_prueba.h"
#include "windows/repair/frmdbemergency.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>

using namespace updatetest;

namespace {

class updateVentana : public VentanaFixture {
protected:
    QString leer(const QString& ruta)
    {
        QFile archivo(ruta);
        EXPECT_TRUE(archivo.open(QIODevice::ReadOnly)) << ruta.toStdString();
        return QString::fromUtf8(archivo.readAll());
    }
    QString guardado(const QString& nombre) { return QDir(ejecuciones.path()).filePath(nombre); }
};

} // namespace

TEST_F(updateVentana, theOptionsFrameKeepsItsWidthAndItsBoxesStayPutWhenTheTicketsCaptionGrows)
{
    tpvs({{"1", ds("TPV01"), "2", "'Origen'"}, {"12", ds("TPV02"), "2", "'Destino'"}, {"12345", "h5", "2", "'Lejos'"}});
    frmActualizarCaja& w = abrir();
    w.resize(900, 560);
    QCoreApplication::processEvents();
    QWidget* marco = control<QWidget>(w, "Frame1");
    const QRect antes = marco->geometry();
    std::vector<QRect> casillas;
    for (int i = 0; i <= 6; ++i) casillas.push_back(opcion(w, i)->geometry());

    auto* tickets = qobject_cast<CasillaRecortada*>(opcion(w, 2));
    ASSERT_NE(tickets, nullptr);
    for (int destino : {1, 2}) {
        combo(w, "cboCajaDestino")->setCurrentIndex(destino);
        QCoreApplication::processEvents();
        const QString caption = destino == 1 ? "Recuperar Tickets desde el servidor Caja:12"
                                             : "Recuperar Tickets desde el servidor Caja:12345";
        EXPECT_EQ(tickets->text(), caption);
        EXPECT_EQ(tickets->toolTip(), caption);
        EXPECT_EQ(tickets->accessibleName(), caption);
        EXPECT_EQ(marco->geometry(), antes) << destino;
        for (int i = 0; i <= 6; ++i) EXPECT_EQ(opcion(w, i)->geometry(), casillas[size_t(i)]) << i;
        if (destino == 1) {
            EXPECT_EQ(tickets->textoVisible(), caption);  // a till of up to three digits fits whole
        } else {
            EXPECT_TRUE(tickets->textoVisible().endsWith(QChar(0x2026))) << tickets->textoVisible().toStdString();
        }
    }
}

TEST_F(updateVentana, noCaptionIsCutAtTheDesignedSizeNorTwiceItAndTheResultBoxTakesTheGrowth)
{
    frmActualizarCaja& w = abrir();
    combo(w, "cboCajaDestino")->setCurrentIndex(1);
    QSize caja;
    for (const QSize tamano : {QSize(900, 560), QSize(1800, 1120)}) {
        w.resize(tamano);
        QCoreApplication::processEvents();
        EXPECT_EQ(testsupport::textosCortados(w), std::vector<std::string>{}) << tamano.width();
        auto* resultado = control<QPlainTextEdit>(w, "txtResult");
        if (caja.isValid()) {
            EXPECT_GT(resultado->width(), caja.width() + 800);
            EXPECT_GT(resultado->height(), caja.height() + 500);
        }
        caja = resultado->size();
    }
}

TEST_F(updateVentana, bothWindowsDrawTheirTextAndTheirListsInTheSameLetters)
{
    frmActualizarCaja actualizar;
    frmDBEmergency reparar;  // not shown: nothing loaded
    const auto familia = [](QWidget* w) { return QFontInfo(w->font()).family(); };
    EXPECT_EQ(familia(&actualizar), familia(&reparar));
    EXPECT_EQ(familia(control<QLabel>(actualizar, "Label2")), familia(control<QLabel>(reparar, "Label2")));
    for (const char* nombre : {"cboCajaOrigen", "txtResult"}) {
        QWidget* uno = control<QWidget>(actualizar, nombre);
        QWidget* otro = control<QWidget>(reparar, nombre);
        EXPECT_EQ(familia(uno), familia(otro)) << nombre;
        EXPECT_EQ(uno->font().pointSizeF(), otro->font().pointSizeF()) << nombre;
        if (testsupport::hayLetraFija()) {
            EXPECT_TRUE(QFontInfo(uno->font()).fixedPitch()) << nombre;
            EXPECT_TRUE(testsupport::columnasAlineadas(uno->font())) << nombre;
        }
    }
    // The till lists' rows, in fixed columns, start their host at the same place.
    auto* lista = control<QComboBox>(actualizar, "cboCajaDestino");
    if (testsupport::hayLetraFija()) {
        const QFontMetrics m(lista->font());
        EXPECT_EQ(m.horizontalAdvance(QStringLiteral("2   4    ")), m.horizontalAdvance(QStringLiteral("10  12   ")));
    }
}

TEST_F(updateVentana, theResultBoxIsReadOnlyAndALongErrorLineWrapsInsideIt)
{
    // SQL Server's 547 as a 2008 server words it.
    const std::string mensaje = "The INSERT statement conflicted with the CHECK constraint \"CK_Familias_Codigo_Positivo_Y_Menor_"
                                "Que_Mil\". The conflict occurred in database \"VexaDis_TPV\", table \"dbo.Familias\", column "
                                "'Cod_Familia'.";
    f.sim->server("TPV02").failNext("INSERT INTO VexaDis_TPV\\.dbo\\.Familias", 547, mensaje);
    frmActualizarCaja& w = abrir();
    w.resize(900, 560);
    actualizar(w, 1, {0});
    QCoreApplication::processEvents();
    auto* caja = control<QPlainTextEdit>(w, "txtResult");
    EXPECT_TRUE(caja->isReadOnly());
    const QString antes = caja->toPlainText();
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(caja, &tecla);
    EXPECT_EQ(caja->toPlainText(), antes);
    EXPECT_TRUE(caja->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    const QStringList l = lineas(w.textoResultado());
    const QStringList errores = l.filter(" ERROR: ");
    ASSERT_EQ(errores.size(), 1) << w.textoResultado().toStdString();
    EXPECT_TRUE(errores[0].contains(QString::fromStdString(mensaje)));
    EXPECT_TRUE(l.contains(linea("Familias", "0  Registros importados (ERROR)")));
    EXPECT_TRUE(l.contains(linea("Articulos", "3  Registros importados")));

    EXPECT_EQ(caja->horizontalScrollBar()->maximum(), 0);
    const QTextBlock bloque = caja->document()->findBlock(caja->toPlainText().indexOf(errores[0]));
    EXPECT_EQ(bloque.text(), errores[0]);
    EXPECT_GT(bloque.layout()->lineCount(), 1);
}

TEST_F(updateVentana, eachRunIsSavedWholeWithItsDateServersAndDatabasesButNoSecret)
{
    frmActualizarCaja& w = abrir();
    actualizar(w, 1, {0});
    const QString primera = w.textoResultado();
    opcion(w, 6)->setChecked(true);
    boton(w, "cmdActualizar")->click();
    esperar(w);
    const QString segunda = w.textoResultado();

    EXPECT_EQ(QDir(ejecuciones.path()).entryList(QDir::Files),
              QStringList({"actualizar_20240520_100000.txt", "actualizar_20240520_100000_2.txt"}));
    const QString origen = ds("TPV01") + ".VexaDis_TPV", destino = ds("TPV02") + ".VexaDis_TPV";
    const QString fecha = "Actualizar Datos Caja\r\nFecha: 20/05/2024 10:00:00\r\nServidor central: CENTRAL\r\n";
    // The box ends with where the record went; the record holds the box up to that line, the ticked
    // options and each server's session, in the order the run reached them.
    const auto cuerpo = [&](const QString& caja, const QString& archivo) {
        const QString aviso = "Resultado guardado en " + QDir::toNativeSeparators(guardado(archivo)) + "\r\n";
        EXPECT_TRUE(caja.endsWith(aviso)) << caja.toStdString();
        return caja.chopped(aviso.size());
    };
    const QString tpv1 = ds("TPV01"), tpv2 = ds("TPV02");
    const auto cifrada = [](const QString& servidor) { return "Sesión con " + servidor + ": cifrada\r\n"; };
    EXPECT_EQ(leer(guardado("actualizar_20240520_100000.txt")),
              fecha + "Origen: " + origen + "\r\nDestino: " + destino + "\r\nOpciones: Importación directa\r\n" + cifrada(tpv2) +
                  cifrada(tpv1) + "\r\n" + cuerpo(primera, "actualizar_20240520_100000.txt"));
    const QString cabeceraPuente = fecha + "Origen: " + origen + "\r\nPuente: CENTRAL.TPV_Brige\r\nDestino: " + destino +
                                   "\r\nOpciones: Importar usando servidor como puente\r\n" + cifrada("CENTRAL") + cifrada(tpv1) +
                                   cifrada(tpv2) + "\r\n";
    EXPECT_EQ(leer(guardado("actualizar_20240520_100000_2.txt")),
              cabeceraPuente + cuerpo(segunda, "actualizar_20240520_100000_2.txt"));
    for (const QString& nombre : QDir(ejecuciones.path()).entryList(QDir::Files)) {
        const QString texto = leer(guardado(nombre));
        EXPECT_FALSE(texto.contains(QString::fromLatin1(testsupport::kSaPassword))) << nombre.toStdString();
        EXPECT_FALSE(texto.contains("Password", Qt::CaseInsensitive)) << nombre.toStdString();
    }

    // "Guardar..." proposes a name no file has in the documents folder, and writes the whole box where the user chooses.
    QTemporaryDir documentos;
    ventanas::setCarpetaDocumentos(documentos.path());
    QFile ocupado(QDir(documentos.path()).filePath("actualizar_20240520_100000.txt"));
    ASSERT_TRUE(ocupado.open(QIODevice::WriteOnly));
    ocupado.close();
    QTemporaryDir elegida;
    const QString ruta = QDir(elegida.path()).filePath("caja.txt");
    ui.savePaths = {ruta};
    boton(w, "cmdGuardar")->click();
    ventanas::setCarpetaDocumentos(std::nullopt);
    ASSERT_EQ(ui.saveAsked.size(), 1u);
    EXPECT_EQ(ui.saveAsked[0].suggested, QDir(documentos.path()).filePath("actualizar_20240520_100000_2.txt"));
    EXPECT_EQ(leer(ruta), cabeceraPuente + segunda);
    EXPECT_TRUE(ui.asked.empty());
}

// Every ticked option is named in the record, in the order the window shows them.
TEST_F(updateVentana, theRecordNamesEachTickedOption)
{
    frmActualizarCaja& w = abrir();
    actualizar(w, 1, {0, 3});
    const QStringList archivos = QDir(ejecuciones.path()).entryList(QDir::Files);
    ASSERT_EQ(archivos.size(), 1);
    EXPECT_TRUE(leer(guardado(archivos[0]))
                    .contains("\r\nOpciones: Importación directa; Eliminar B.D. Destino Antes de importar; "
                              "Crear B.D. Destino, si no existe\r\nSesión con "))
        << leer(guardado(archivos[0])).toStdString();
}

TEST_F(updateVentana, aLinkedServerLoginSentOverASessionInClearIsWarnedOfInTheBoxAndTheRecord)
{
    platform::empresa::settings::setValue(platform::db::claveCifrado(false, "Cifrado"), QStringLiteral("no"));
    frmActualizarCaja& w = abrir();
    actualizar(w, 1, {0});
    const QString aviso = "ADVERTENCIA: el inicio de sesión del servidor vinculado " + ds("TPV01") + " se ha enviado a " +
                          ds("TPV02") + " sin cifrar";
    const QStringList l = lineas(w.textoResultado());
    ASSERT_GE(l.size(), 2);
    // Said as soon as the login is registered, before the first table.
    EXPECT_EQ(l[1], aviso) << w.textoResultado().toStdString();
    EXPECT_EQ(l.filter("ERROR").size(), 0);
    const QString registro = leer(guardado("actualizar_20240520_100000.txt"));
    EXPECT_TRUE(registro.contains("Sesión con " + ds("TPV02") + ": sin cifrar\r\n")) << registro.toStdString();
    EXPECT_TRUE(registro.contains(aviso + "\r\n\r\n"));
}

TEST_F(updateVentana, aRecordThatCannotBeWrittenSaysSoInTheBoxAndAChosenFileThatCannotInABox)
{
    // A folder that cannot be made: its parent is a file.
    QFile archivo(QDir(ejecuciones.path()).filePath("ocupado"));
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.close();
    const QString carpeta = QDir(archivo.fileName()).filePath("ejecuciones");
    corridas::setCarpetaEjecuciones(carpeta);
    frmActualizarCaja& w = abrir();
    actualizar(w, 1, {0});
    const QStringList l = lineas(w.textoResultado());
    EXPECT_EQ(l.back(), "ADVERTENCIA [Guardar]: no se ha podido guardar el resultado en " + QDir::toNativeSeparators(carpeta));
    EXPECT_EQ(l[l.size() - 2], "Errores:           0");

    ui.savePaths = {QDir(carpeta).filePath("elegido.txt")};
    boton(w, "cmdGuardar")->click();
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].prompt,
              "No se ha podido guardar el resultado en " + QDir::toNativeSeparators(QDir(carpeta).filePath("elegido.txt")));
    EXPECT_EQ(ui.asked[0].buttons, platform::ui::vbCritical);
}

TEST_F(updateVentana, aRefusedClickSavesNothing)
{
    frmActualizarCaja& w = abrir();
    boton(w, "cmdActualizar")->click();  // no target till
    esperar(w);
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_TRUE(QDir(ejecuciones.path()).entryList(QDir::Files).isEmpty());
}

TEST(registro, aPasswordOrConnectionStringInTheBoxIsMaskedInTheRecord)
{
    const corridas::Ejecucion e{"Actualizar Datos Caja", "actualizar", QDateTime(QDate(2024, 5, 20), QTime(9, 5, 7)),
                                {"Origen: TPV01.VexaDis_TPV"}};
    const QString texto = corridas::textoRegistro(
        e, "ERROR[Actualizar]:Provider=sqloledb;Data Source=X;User ID=sa;Password=Secreta.1;\r\nPWD = otra\r\nclave={a;b}\r\n");
    EXPECT_EQ(texto, "Actualizar Datos Caja\r\nFecha: 20/05/2024 09:05:07\r\nOrigen: TPV01.VexaDis_TPV\r\n\r\n"
                     "ERROR[Actualizar]:Provider=sqloledb;Data Source=X;User ID=sa;Password=***;\r\nPWD = ***\r\nclave=***\r\n");
}
