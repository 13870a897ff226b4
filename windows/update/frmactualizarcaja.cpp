#include "frmactualizarcaja.h"

#include "ui_frmactualizarcaja.h"

#include "engine/corridas/formato.h"
#include "platform/db/connection.h"
#include "platform/empresa/cempresa.h"
#include "platform/error.h"

#include "platform/ui/ui.h"
#include "windows/fuentes.h"
#include "windows/resultado.h"
#include "windows/trabajo.h"
#include "windows/alcance.h"
#include "platform/ui/enlace.h"

#include <QBoxLayout>

#include <QCloseEvent>

namespace {

const QString kTextoTickets = QStringLiteral("Recuperar Tickets desde el servidor");

platform::Error fueraDeIntervalo()
{
    return platform::Error(9, QStringLiteral("Subíndice fuera del intervalo"));
}

} // namespace

frmActualizarCaja::frmActualizarCaja(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::frmActualizarCaja>())
{
    m_ui->setupUi(this);
    ventanas::aplicarLetras(*this, {m_ui->cboCajaOrigen, m_ui->cboCajaDestino});
    ventanas::prepararCaja(*m_ui->txtResult);
    // The options keep their width up to a three-digit till; a longer caption is cut, whole in its tooltip.
    m_ui->chkOpciones_2->setTextoReferencia(kTextoTickets + QStringLiteral(" Caja:999"));
    m_ui->chkOpciones_2->ponerTexto(m_ui->chkOpciones_2->text());
    mAlcanceOrigen = std::make_unique<ventanas::Alcance>(*m_ui->lblPingOrigen, this);
    mAlcanceDestino = std::make_unique<ventanas::Alcance>(*m_ui->lblPingDestino, this);
    MostrarPing(true, false);
    MostrarPing(false, true);
    m_ui->lblPingOrigen->setText(QStringLiteral("Ping"));
    m_ui->lblPingDestino->setText(QStringLiteral("Ping"));

    connect(m_ui->cboAplicacion, &QComboBox::currentIndexChanged, this, &frmActualizarCaja::cboAplicacion_Click);
    connect(m_ui->cboCajaOrigen, &QComboBox::currentIndexChanged, this, &frmActualizarCaja::cboCajaOrigen_Click);
    connect(m_ui->cboCajaDestino, &QComboBox::currentIndexChanged, this, &frmActualizarCaja::cboCajaDestino_Click);
    // Like a check box's Click, a change made by the option rules runs the rules again.
    for (int i = 0; i <= 6; ++i)
        connect(chkOpciones(i), &QCheckBox::toggled, this, [this, i] {
            const platform::ui::AskingWindow pregunta(this, m_ui->txtResult);
            chkOpciones_Click(i);
        });
    connect(m_ui->cmdActualizar, &QPushButton::clicked, this, &frmActualizarCaja::cmdActualizar_Click);
    connect(m_ui->cmdGuardar, &QPushButton::clicked, this, &frmActualizarCaja::cmdGuardar_Click);
    connect(m_ui->cmdComprobar, &QPushButton::clicked, this, &frmActualizarCaja::cmdComprobar_Click);
    connect(m_ui->cmdCerrar, &QPushButton::clicked, this, &frmActualizarCaja::cmdCerrar_Click);

    // The run's progress and its stop, beside the buttons.
    const auto controles = ventanas::agregarControlesEjecucion(*this, *m_ui->layoutBotones, *m_ui->cmdCerrar);
    mPanel = controles.panel;
    cmdCancelar = controles.cancelar;
    connect(cmdCancelar, &QPushButton::clicked, this, &frmActualizarCaja::cmdCancelar_Click);
    mRezagados = std::make_unique<ventanas::Rezagados>(*this);
    mFormato = std::make_unique<corridas::FormatoResultado>(
        [this](const QString& nombre, const QString& detalle) { EscribirResultado(nombre, detalle); });
}

frmActualizarCaja::~frmActualizarCaja()
{
    // A run still going on ends on its own, stopped, with nothing left to report to.
    if (mTrabajo) mTrabajo->abandonar();
}

void frmActualizarCaja::setCEmpresa(std::shared_ptr<platform::empresa::cEmpresa> vData)
{
    cEmpresa = std::move(vData);
}

void frmActualizarCaja::setConexionServidor(std::shared_ptr<platform::db::Connection> vData)
{
    ConexionServidor = std::move(vData);
}

void frmActualizarCaja::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!mbCargado) {
        mbCargado = true;
        const platform::ui::AskingWindow pregunta(this, m_ui->txtResult);
        Form_Load();
    }
}

void frmActualizarCaja::closeEvent(QCloseEvent* event)
{
    // A run is never left without its window: closing asks to stop it, and the window closes once it has.
    if (mbActualizando) {
        event->ignore();
        if (!mTrabajo || mbCerrarAlTerminar) return;
        const platform::ui::AskingWindow pregunta(this, m_ui->txtResult);
        if (platform::ui::current().MsgBox(ventanas::preguntaCerrar(), platform::ui::vbYesNo + platform::ui::vbQuestion) !=
            platform::ui::vbYes)
            return;
        if (!mTrabajo) return;
        mbCerrarAlTerminar = true;
        cmdCancelar_Click();
        return;
    }
    if (mRezagados->retenerCierre()) {
        event->ignore();
        if (!mbCierreRetenido) EscribirResultado(ventanas::lineaCierreRetenido(), QString());
        mbCierreRetenido = true;
        return;
    }
    Form_Unload();
    event->accept();
}

QCheckBox* frmActualizarCaja::chkOpciones(int Index) const
{
    switch (Index) {
    case 0: return m_ui->chkOpciones_0;
    case 1: return m_ui->chkOpciones_1;
    case 2: return m_ui->chkOpciones_2;
    case 3: return m_ui->chkOpciones_3;
    case 4: return m_ui->chkOpciones_4;
    case 5: return m_ui->chkOpciones_5;
    case 6: return m_ui->chkOpciones_6;
    default: throw fueraDeIntervalo();
    }
}

bool frmActualizarCaja::Opcion(int Index) const
{
    return chkOpciones(Index)->isChecked();
}

clsTPV frmActualizarCaja::TPVDestino() const
{
    const int indice = m_ui->cboCajaDestino->currentIndex();
    if (indice < 0 || size_t(indice) >= mTPVs.size()) throw fueraDeIntervalo();
    return mTPVs[size_t(indice)];
}
