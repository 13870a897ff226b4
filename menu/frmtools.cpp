#include "frmtools.h"

#include "ui_frmtools.h"

#include "soporte_version.h"

#include "windows/repair/frmdbemergency.h"
#include "windows/colocacion.h"
#include "windows/update/frmactualizarcaja.h"

frmTools::frmTools(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::frmTools>())
{
    m_ui->setupUi(this);
    // The title bar tells the version: the one place a windowed program shows it.
    setWindowTitle(QStringLiteral("%1 %2").arg(windowTitle(), QLatin1String(kSoporteVersion)));
    connect(m_ui->Command1, &QPushButton::clicked, this, &frmTools::Command1_Click);
    connect(m_ui->Command2, &QPushButton::clicked, this, &frmTools::Command2_Click);
}

frmTools::~frmTools() = default;

void frmTools::setConexionServidor(std::shared_ptr<platform::db::Connection> vData)
{
    ConexionServidor = std::move(vData);
}

void frmTools::Command1_Click()
{
    auto* ventana = new frmActualizarCaja;
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    mfrmHerramienta = ventana;
    ventana->setConexionServidor(ConexionServidor);
    abrir(*ventana);
}

void frmTools::Command2_Click()
{
    auto* ventana = new frmDBEmergency;
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    mfrmHerramienta = ventana;
    ventana->setConexionServidor(ConexionServidor);
    abrir(*ventana);
}

void frmTools::abrir(QWidget& ventana)
{
    std::erase_if(mAbiertas, [](const QPointer<QWidget>& w) { return w.isNull() || !w->isVisible(); });
    ventanas::colocarSobre(ventana, this, ventanas::cascada(int(mAbiertas.size())));
    mAbiertas.emplace_back(&ventana);
    ventana.show();
    ventana.raise();
    ventana.activateWindow();
}

void mostrarFrmTools(std::shared_ptr<platform::db::Connection> conexion)
{
    auto* menu = new frmTools;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setConexionServidor(std::move(conexion));
    menu->show();
}
