// Takes a picture of each window of the tool on the demo: starts the demo's
// servers in-process from its config, writes the demo settings into a
// temporary folder, runs the start-up as the program does, opens both tool
// windows from the menu and saves what each window shows as a PNG; then the
// update window after a run in which one table's copy is made to fail, and the suspect-database window with its first
// question and after its repair, in which one table's copy back is made to
// fail. Runs offscreen; no display is needed.

#include "menu/frmtools.h"
#include "platform/empresa/cdescifrador.h"
#include "platform/empresa/settings.h"
#include "platform/ui/ui.h"
#include "sim/simulator.h"
#include "startup/modprincipal.h"
#include "support/demo.h"
#include "windows/registro.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

void esperar(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool guardar(QWidget* w, const QString& file)
{
    w->resize(w->sizeHint().expandedTo(w->size()));
    esperar(200);
    bool ok = w->grab().save(file);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", file.toLocal8Bit().constData());
    return ok;
}

// Turns the event loop while the window's run, on its worker, goes on: its "Cancelar" is enabled meanwhile.
void esperarFin(QWidget& w)
{
    auto* cancelar = w.findChild<QPushButton*>(QStringLiteral("cmdCancelar"));
    while (cancelar && cancelar->isEnabled()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The update window after a direct run from TPV01 to TPV02 with counters and
// tickets, in which the till refuses Marcas's rows once: no message box is
// asked on the way.
bool actualizarDemo(QWidget& w, sqlsim::Simulator& sim, const QString& file)
{
    sim.server("TPV02").failNext("INSERT INTO VexaDis_TPV\\.dbo\\.Marcas ", 8152, "String or binary data would be truncated.");
    auto* destino = w.findChild<QComboBox*>(QStringLiteral("cboCajaDestino"));
    if (!destino) return false;
    destino->setCurrentIndex(destino->findText(QStringLiteral("TPV02"), Qt::MatchContains));
    for (int i : {0, 1, 2})
        if (auto* c = w.findChild<QCheckBox*>(QStringLiteral("chkOpciones_%1").arg(i))) c->setChecked(true);
    if (auto* b = w.findChild<QPushButton*>(QStringLiteral("cmdActualizar"))) b->click();
    esperarFin(w);
    return guardar(&w, file);
}

// A window with the message box open over it, as the screen shows them.
bool guardarConCaja(QWidget& w, QMessageBox& caja, const QString& file)
{
    QPixmap imagen = w.grab();
    QPainter pintor(&imagen);
    pintor.drawPixmap(caja.frameGeometry().topLeft() - w.frameGeometry().topLeft(), caja.grab());
    pintor.end();
    bool ok = imagen.save(file);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", file.toLocal8Bit().constData());
    return ok;
}

// The suspect-database window repairing TPV03's VexaDis_TPV_Old, whose
// Subfamilias the server refuses once on the copy back. Its first question is
// pictured and answered Yes, as are the others.
bool repararDemo(QWidget& w, sqlsim::Simulator& sim, const QString& pregunta, const QString& resultado)
{
    auto* cajas = w.findChild<QComboBox*>(QStringLiteral("cboCajaOrigen"));
    auto* base = w.findChild<QLineEdit*>(QStringLiteral("txtDBOrigen"));
    auto* reparar = w.findChild<QPushButton*>(QStringLiteral("cmdActualizar"));
    if (!cajas || !base || !reparar) return false;
    cajas->setCurrentIndex(cajas->findText(QStringLiteral("TPV03"), Qt::MatchContains));
    base->setText(QStringLiteral("VexaDis_TPV_Old"));
    sim.server("TPV03").failNext("INSERT INTO VexaDis_TPV_Old\\.dbo\\.Subfamilias ", 8152,
                                 "String or binary data would be truncated.");
    bool ok = true, primera = true;
    QTimer sondeo;
    sondeo.setInterval(50);
    QObject::connect(&sondeo, &QTimer::timeout, [&] {
        for (QMessageBox* caja : w.findChildren<QMessageBox*>()) {
            if (!caja->isVisible()) continue;
            if (primera) {
                primera = false;
                esperar(200);
                ok = guardarConCaja(w, *caja, pregunta) && ok;
            }
            QAbstractButton* si = caja->button(QMessageBox::Yes);
            (si ? si : caja->buttons().front())->click();
            return;
        }
    });
    sondeo.start();
    reparar->click();
    esperarFin(w);
    sondeo.stop();
    // The failed table's lines in the middle of the box.
    if (auto* caja = w.findChild<QPlainTextEdit*>(QStringLiteral("txtResult"))) {
        QTextCursor linea = caja->document()->find(QStringLiteral("(0)Subfamilias"));
        linea.clearSelection();
        caja->setTextCursor(linea);
        caja->centerCursor();
    }
    return guardar(&w, resultado) && ok && !primera;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: capturas DEMO.json OUTPUT_FOLDER\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("SoporteTPV"));
    platform::ui::loadSpanishTranslations(app);
    const std::string config = argv[1];
    const QString salida = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(salida);

    auto sim = sqlsim::Simulator::fromConfigFile(config);
    QTemporaryDir dir;
    QFile conf(dir.filePath(QStringLiteral("freetds.conf")));
    conf.open(QIODevice::WriteOnly);
    for (const auto& name : sim->names())
        conf.write(("[" + name + "]\n\thost = 127.0.0.1\n\tport = " + std::to_string(sim->port(name)) + "\n").c_str());
    conf.close();
    qputenv("FREETDSCONF", conf.fileName().toLocal8Bit());

    using namespace platform::empresa;
    settings::useFolder(dir.path());
    corridas::setCarpetaEjecuciones(dir.filePath(QStringLiteral("ejecuciones")));
    const QString clave = settings::claveDescifrado();
    const QString cadena = QStringLiteral("Provider=sqloledb;Data Source=CENTRAL;Initial Catalog=VexaDis;User ID=sa;Password=") +
                           QString::fromStdString(testsupport::demoPassword("CENTRAL", "sa", config)) + QStringLiteral(";");
    for (const QString& app : {QStringLiteral("vexagest")}) {
        settings::setValue(app + QStringLiteral("/BaseDatos"), QStringLiteral("VexaDis"));
        settings::setValue(app + QStringLiteral("/CadenaConexion"), Cifrar(cadena, clave));
        settings::setValue(app + QStringLiteral("/TimeoutConexion"), 15);
        settings::setValue(app + QStringLiteral("/TimeoutComando"), 30);
        settings::setValue(app + QStringLiteral("/Usuario"), Cifrar(QStringLiteral("vexa"), clave));
        settings::setValue(app + QStringLiteral("/Clave"),
                           Cifrar(QString::fromStdString(testsupport::demoPassword("CENTRAL", "vexa", config)), clave));
    }
    settings::setValue(QStringLiteral("empresa1/parametros/EsVexaMODA"), QStringLiteral("False"));

    if (!modPrincipal::Main(mostrarFrmTools)) return 1;
    esperar(300);
    frmTools* menu = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<frmTools*>(w)) menu = m;
    if (!menu) return 1;
    bool ok = guardar(menu, salida + QStringLiteral("/menu.png"));

    const char* botones[] = {"Command1", "Command2"};
    const char* nombres[] = {"actualizar_caja.png", "base_sospechosa.png"};
    for (int i = 0; i < 2; ++i) {
        auto before = QApplication::topLevelWidgets();
        if (auto* b = menu->findChild<QPushButton*>(QString::fromLatin1(botones[i]))) b->click();
        esperar(1500);
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || w == menu || before.contains(w)) continue;
            // As drawn; the offscreen screen is smaller than the update window.
            w->resize(i == 0 ? QSize(900, 560) : QSize(769, 338));
            ok = guardar(w, salida + QLatin1Char('/') + QString::fromLatin1(nombres[i])) && ok;
            if (i == 0) ok = actualizarDemo(*w, *sim, salida + QStringLiteral("/actualizar_caja_resultado.png")) && ok;
            if (i == 1)
                ok = repararDemo(*w, *sim, salida + QStringLiteral("/base_sospechosa_pregunta.png"),
                                 salida + QStringLiteral("/base_sospechosa_resultado.png")) &&
                     ok;
        }
    }
    return ok ? 0 : 1;
}
