#include "frmdbemergency.h"

#include "ui_frmdbemergency.h"

#include "engine/corridas/formato.h"
#include "engine/corridas/cajas.h"
#include "platform/db/connection.h"
#include "platform/empresa/cempresa.h"
#include "platform/error.h"
#include "platform/ui/ui.h"
#include "engine/corridas/empresa.h"
#include "windows/fuentes.h"
#include "windows/resultado.h"
#include "windows/trabajo.h"
#include "windows/alcance.h"

#include <QBoxLayout>
#include <QPushButton>
#include "startup/modprincipal.h"

#include <QCloseEvent>

#include <algorithm>
#include <QKeyEvent>
#include <QComboBox>
#include <QScrollBar>
#include <QSignalBlocker>

using platform::ui::current;
using platform::ui::vbCritical;

frmDBEmergency::frmDBEmergency(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::frmDBEmergency>())
{
    m_ui->setupUi(this);
    ventanas::aplicarLetras(*this, {m_ui->cboCajaOrigen});
    // Room for a whole entry (59 columns), so that none is cut under the arrow.
    m_ui->cboCajaOrigen->setMinimumContentsLength(59);
    m_ui->cboCajaOrigen->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ventanas::prepararCaja(*m_ui->txtResult);
    // Room for its longest answer, so that a ping's answer never moves the controls beside it.
    m_ui->lblPingOrigen->setMinimumWidth(
        std::max(m_ui->lblPingOrigen->fontMetrics().horizontalAdvance(QStringLiteral("No Conectada")),
                 m_ui->lblPingOrigen->fontMetrics().horizontalAdvance(ventanas::textoComprobando())) +
        4);
    mAlcance = std::make_unique<ventanas::Alcance>(*m_ui->lblPingOrigen, this);
    ventanas::ponerColor(*m_ui->lblPingOrigen, ventanas::kVerde);
    m_ui->txtHost->installEventFilter(this);

    connect(m_ui->cboAplicacion, &QComboBox::currentIndexChanged, this, &frmDBEmergency::cboAplicacion_Click);
    connect(m_ui->cboCajaOrigen, &QComboBox::currentIndexChanged, this, &frmDBEmergency::cboCajaOrigen_Click);
    connect(m_ui->cmdActualizar, &QPushButton::clicked, this, &frmDBEmergency::cmdActualizar_Click);
    connect(m_ui->cmdCerrar, &QPushButton::clicked, this, &frmDBEmergency::cmdCerrar_Click);
    connect(m_ui->cmdGuardar, &QPushButton::clicked, this, &frmDBEmergency::cmdGuardar_Click);

    // The repair's progress and its stop, beside the buttons.
    const auto controles = ventanas::agregarControlesEjecucion(*this, *m_ui->layoutBotones, *m_ui->cmdCerrar);
    mPanel = controles.panel;
    cmdCancelar = controles.cancelar;
    connect(cmdCancelar, &QPushButton::clicked, this, &frmDBEmergency::cmdCancelar_Click);
    mRezagados = std::make_unique<ventanas::Rezagados>(*this);
    mFormato = std::make_unique<corridas::FormatoResultado>(
        [this](const QString& nombre, const QString& detalle) { EscribirResultado(nombre, detalle); });
}

frmDBEmergency::~frmDBEmergency()
{
    // A repair still going on ends on its own, with nothing left to report to.
    if (mTrabajo) mTrabajo->abandonar();
}

void frmDBEmergency::setCEmpresa(std::shared_ptr<platform::empresa::cEmpresa> vData)
{
    cEmpresa = std::move(vData);
}

void frmDBEmergency::setConexionServidor(std::shared_ptr<platform::db::Connection> vData)
{
    ConexionServidor = std::move(vData);
}

void frmDBEmergency::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!mbCargado) {
        mbCargado = true;
        const platform::ui::AskingWindow pregunta(this, m_ui->txtResult);
        Form_Load();
    }
}

void frmDBEmergency::Form_Load()
{
    try {
        {
            const QSignalBlocker bloqueo(m_ui->cboAplicacion);
            m_ui->cboAplicacion->addItems({QStringLiteral("VexaPOS"), QStringLiteral("VexaMODA"), QStringLiteral("VexaGest")});
            m_ui->cboAplicacion->setCurrentIndex(-1);
        }
        mclsUtil = std::make_unique<clsUtil>();
        m_ui->lblPingOrigen->setText(QString());
        Carga_Cajas();
        m_ui->txtDBOrigen->setText(QStringLiteral("VexaDis_TPV"));
        mstrSNP = QStringLiteral("VexaPOS.snp");
        CrearEmpresa();
        modPrincipal::bEsVexaMODA = false;
        const platform::Variant esVexaMODA = cEmpresa->Parametro(QStringLiteral("EsVexaMODA"));
        if (!esVexaMODA.isNull() && esVexaMODA.toBoolean()) {
            m_ui->txtDBOrigen->setText(QStringLiteral("VexaMODA"));
            mstrSNP = QStringLiteral("VexaMODA.snp");
            m_ui->cboAplicacion->setCurrentIndex(1);
            modPrincipal::bEsVexaMODA = true;
        } else {
            m_ui->cboAplicacion->setCurrentIndex(0);
        }
        current().setHourglass(false);
    } catch (const platform::Error& e) {
        current().MsgBox(e.description(), vbCritical);
    }
}

void frmDBEmergency::CrearEmpresa()
{
    cEmpresa = corridas::crearEmpresa(ConexionServidor);
}

void frmDBEmergency::cboAplicacion_Click()
{
    modPrincipal::bEsVexaMODA = false;
    switch (m_ui->cboAplicacion->currentIndex()) {
    case 0:
        m_ui->txtDBOrigen->setText(QStringLiteral("VexaDis_TPV"));
        mstrSNP = QStringLiteral("VexaPOS.snp");
        break;
    case 1:
        m_ui->txtDBOrigen->setText(QStringLiteral("VexaMODA"));
        mstrSNP = QStringLiteral("VexaMODA.snp");
        modPrincipal::bEsVexaMODA = true;
        break;
    case 2:
        m_ui->txtDBOrigen->setText(QStringLiteral("VexaDis"));
        mstrSNP = QStringLiteral("VexaGest.snp");
        break;
    default:
        break;
    }
    m_ui->txtSNP->setText(mstrSNP);
}

void frmDBEmergency::Carga_Cajas()
{
    try {
        if (!ConexionServidor) throw platform::objectNotSet();
        {
            // The first till is picked, and pinged, only once the list is complete.
            const QSignalBlocker bloqueo(m_ui->cboCajaOrigen);
            struct SinSeleccion {
                QComboBox* lista;
                ~SinSeleccion() { lista->setCurrentIndex(-1); }
            } sinSeleccion{m_ui->cboCajaOrigen};
            // Changes the current database of the shared central connection for every window.
            corridas::LeerCajasDeVexaDis(*ConexionServidor, [this](const corridas::CajaCentral& caja) {
                m_ui->cboCajaOrigen->addItem(ventanas::textoCaja(caja));
                mTPVs.push_back(caja.tpv);
            });
        }
        if (m_ui->cboCajaOrigen->count() > 0) m_ui->cboCajaOrigen->setCurrentIndex(0);
    } catch (const platform::Error& e) {
        current().MsgBox(e.description(), vbCritical, QStringLiteral("Error en Carga_Cajas"));
    }
}

std::optional<clsTPV> frmDBEmergency::TPVSeleccionada() const
{
    const int indice = m_ui->cboCajaOrigen->currentIndex();
    if (indice < 0 || size_t(indice) >= mTPVs.size()) return std::nullopt;
    return mTPVs[size_t(indice)];
}

void frmDBEmergency::MostrarPing(bool bConectada)
{
    ventanas::mostrarConexion(*m_ui->lblPingOrigen, bConectada);
}

void frmDBEmergency::cboCajaOrigen_Click()
{
    const std::optional<clsTPV> tpv = TPVSeleccionada();
    if (!tpv) return;
    // The description of a failure already starts with "ADVERTENCIA [Ping]: ".
    mAlcance->comprobar(tpv->Host(), [this](const QString& aviso) { EscribirResultado(aviso, QString()); });
    m_ui->txtHost->setText(tpv->Host());
}

bool frmDBEmergency::eventFilter(QObject* watched, QEvent* event)
{
    // Only keys that type a character, as a text box's key press has them.
    if (watched == m_ui->txtHost && event->type() == QEvent::KeyPress &&
        !static_cast<QKeyEvent*>(event)->text().isEmpty())
        txtHost_KeyPress();
    return QWidget::eventFilter(watched, event);
}

void frmDBEmergency::txtHost_KeyPress()
{
    m_ui->cboCajaOrigen->setCurrentIndex(-1);
}

void frmDBEmergency::EscribirResultado(const QString& strNombre, const QString& strDetalle)
{
    mstrResultado += ventanas::anadirLinea(*m_ui->txtResult, strNombre, strDetalle);
    current().DoEvents();
}

void frmDBEmergency::cmdCerrar_Click()
{
    close();
}

void frmDBEmergency::closeEvent(QCloseEvent* event)
{
    // A repair is never left without its window: closing asks to stop it, and the window closes once it has.
    if (!mbReparando) {
        if (mRezagados->retenerCierre()) {
            event->ignore();
            if (!mbCierreRetenido) EscribirResultado(ventanas::lineaCierreRetenido(), QString());
            mbCierreRetenido = true;
            return;
        }
        event->accept();
        return;
    }
    event->ignore();
    if (!mTrabajo || mbCerrarAlTerminar) return;
    const platform::ui::AskingWindow pregunta(this, m_ui->txtResult);
    if (current().MsgBox(ventanas::preguntaCerrar(), platform::ui::vbYesNo + platform::ui::vbQuestion) != platform::ui::vbYes)
        return;
    if (!mTrabajo) return;
    mbCerrarAlTerminar = true;
    cmdCancelar_Click();
}
