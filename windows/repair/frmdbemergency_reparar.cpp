// The repair itself: the click on "Reparar", the procedure and the engine's events.

#include "frmdbemergency.h"

#include "ui_frmdbemergency.h"

#include "engine/corridas/formato.h"
#include "engine/corridas/reparacion.h"
#include "platform/db/connection.h"
#include "platform/empresa/cempresa.h"
#include "platform/error.h"
#include "platform/sistema/sistema.h"
#include "platform/ui/ui.h"
#include "startup/modprincipal.h"
#include "windows/resultado.h"
#include "windows/trabajo.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>


using platform::ui::current;
using platform::ui::vbCritical;

struct frmDBEmergency::Corrida {
    std::shared_ptr<ventanas::Trabajo> trabajo;
    QPointer<frmDBEmergency> ventana;  // read on the window's thread only
    corridas::OpcionesReparacion opciones;
    corridas::ContextoCorrida contexto;

    void Reparar();
};

void frmDBEmergency::cmdActualizar_Click()
{
    // "Reparar" is disabled during a repair; "Cerrar" asks whether to stop it.
    if (mbReparando) return;
    const platform::ui::AskingWindow pregunta(this, m_ui->txtResult);
    // A till chosen from the list that did not answer is asked about first.
    if (m_ui->cboCajaOrigen->currentIndex() >= 0 && m_ui->lblPingOrigen->text() == ventanas::textoNoConectada() &&
        !ventanas::confirmarSinRespuesta(
            {QStringLiteral("La caja %1 aparece como No Conectada.").arg(m_ui->txtHost->text())}))
        return;
    mstrSNP = m_ui->txtSNP->text();
    m_ui->cmdGuardar->setEnabled(false);
    // Each repair's lines stand apart from what the box held before.
    if (!mstrResultado.isEmpty()) EscribirResultado(QString(), QString());
    mintInicioEjecucion = mstrResultado.size();
    mEjecucion = EjecucionActual();
    mbReparando = true;
    m_ui->cmdActualizar->setEnabled(false);
    mFormato->empezar();

    // Everything the repair needs of the window is read now, once: the worker never touches a widget.
    auto corrida = std::make_shared<Corrida>();
    corridas::OpcionesReparacion& o = corrida->opciones;
    try {
        if (!ConexionServidor)
            throw platform::objectNotSet();
        o.servidorCentral = ConexionServidor->property(QStringLiteral("Server Name"));
        if (!cEmpresa) CrearEmpresa();
    } catch (const platform::Error& e) {
        current().MsgBox(e.description(), vbCritical, QStringLiteral("frmDBEmergency:Reparar"));
        FinDeEjecucion();
        return;
    }
    o.host = m_ui->txtHost->text();
    o.baseDatos = m_ui->txtDBOrigen->text();
    o.snp = mstrSNP;
    o.aplicacion = corridas::aplicacionDeNombre(m_ui->cboAplicacion->currentText()).value_or(corridas::Aplicacion::VexaPOS);
    o.caja = TPVSeleccionada();
    o.empresa = cEmpresa;
    o.verificarDatos = m_ui->chkVerificar->isChecked();
    corrida->ventana = this;
    corrida->trabajo = ventanas::Trabajo::crear(this, m_ui->txtResult);
    corrida->contexto = ventanas::contextoDeVentana(*corrida->trabajo, modPrincipal::strDBCentral, o.aplicacion);
    mTrabajo = corrida->trabajo;
    cmdCancelar->setEnabled(true);
    mPanel->empezar();
    ventanas::Trabajo::lanzar(
        mHilos, mTrabajo, [corrida] { corrida->Reparar(); }, [this] { FinDeEjecucion(); });
}

void frmDBEmergency::FinDeEjecucion()
{
    const bool ejecutada = mbReparando;
    mbReparando = false;
    m_ui->cmdActualizar->setEnabled(true);
    mTrabajo.reset();
    mPanel->terminar();
    cmdCancelar->setEnabled(false);
    if (ejecutada) GuardarEjecucion();
    ventanas::mostrarPendientes(*m_ui->txtResult);
    m_ui->cmdGuardar->setEnabled(true);
    if (mbCerrarAlTerminar) {
        mbCerrarAlTerminar = false;
        close();
    }
}

void frmDBEmergency::cmdCancelar_Click()
{
    if (!mTrabajo) return;
    const auto trabajo = mTrabajo;
    if (!trabajo->cancelacion->cancelar()) {
        EscribirResultado(ventanas::lineaCancelacionRechazada(), QString());
        mbCerrarAlTerminar = false;
        return;
    }
    cmdCancelar->setEnabled(false);
    // A connection attempt cannot be stopped: the window stops waiting for it, and its outcome is dropped.
    if (trabajo->cancelacion->conectando()) {
        trabajo->enlace->abandonar();
        mRezagados->agregar(trabajo);
        mFormato->fin(corridas::Fin::Cancelada, {});
        FinDeEjecucion();
    }
}

corridas::Ejecucion frmDBEmergency::EjecucionActual() const
{
    corridas::Ejecucion e;
    e.ventana = windowTitle();
    e.prefijo = QStringLiteral("reparar");
    e.inicio = platform::sistema::Now();
    const QString central = corridas::nombreServidor(ConexionServidor.get());
    e.ruta << QStringLiteral("Servidor central: ") + central << QStringLiteral("Servidor: ") + m_ui->txtHost->text()
           << QStringLiteral("Base de datos: ") + m_ui->txtDBOrigen->text()
           << QStringLiteral("Aplicación: ") + m_ui->cboAplicacion->currentText();
    return e;
}

void frmDBEmergency::GuardarEjecucion()
{
    const QString lineas = mstrResultado.mid(mintInicioEjecucion);
    if (lineas.isEmpty()) return;
    EscribirResultado(corridas::avisoGuardada(corridas::guardarEjecucion(mEjecucion, lineas)), QString());
}

void frmDBEmergency::cmdGuardar_Click()
{
    const platform::ui::AskingWindow pregunta(this, m_ui->txtResult);
    ventanas::guardarDondeElija(mEjecucion.inicio.isValid() ? mEjecucion : EjecucionActual(), mstrResultado);
}

void frmDBEmergency::Corrida::Reparar()
{
    const QPointer<frmDBEmergency> w = ventana;
    ventanas::InformeVentana informe(
        trabajo, {[w]() -> corridas::Informe* { return w ? w->mFormato.get() : nullptr; },
                  [w]() -> ventanas::PanelProgreso* { return w ? w->mPanel : nullptr; },
                  [w](const QStringList& lineas) {
                      if (!w) return;
                      for (const QString& linea : lineas)
                          if (!w->mEjecucion.ruta.contains(linea)) w->mEjecucion.ruta << linea;
                  }});
    try {
        corridas::Reparar(opciones, contexto, informe);
    } catch (const platform::Error& e) {
        // In the box too, so that the run's record keeps why it stopped.
        informe.linea(QStringLiteral("ERROR[Reparar]:") + e.description(), QString());
        current().MsgBox(e.description(), vbCritical, QStringLiteral("frmDBEmergency:Reparar"));
    }
}
