// Starting a run, the result log, the engine's events and the article-queue reset.

#include "frmactualizarcaja.h"

#include "ui_frmactualizarcaja.h"

#include "engine/corridas/aplicacion.h"
#include "engine/corridas/cola.h"
#include "engine/corridas/formato.h"
#include "engine/corridas/textos.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/sistema/sistema.h"
#include "platform/ui/ui.h"
#include "windows/resultado.h"
#include "windows/trabajo.h"
#include "startup/modprincipal.h"
#include "corrida.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <QTextCursor>


using platform::ui::current;
using platform::ui::vbCritical;

void frmActualizarCaja::cmdActualizar_Click()
{
    if (mbActualizando) return;
    const platform::ui::AskingWindow pregunta(this, m_ui->txtResult);
    EmpezarEjecucion();
    if (m_ui->cboCajaDestino->currentIndex() < 0) {
        current().MsgBox(QStringLiteral("Debe establecer servidor destino."), vbCritical, QStringLiteral("ERROR"));
        m_ui->cboCajaDestino->setFocus();
        mbActualizando = false;
        FinDeEjecucion();
        return;
    }
    if ((Opcion(0) || Opcion(6)) && !ConfirmarCajasSinRespuesta()) {
        mbActualizando = false;
        FinDeEjecucion();
        return;
    }
    m_ui->txtResult->clear();
    mstrResultado.clear();
    mEjecucion = EjecucionActual();
    mFormato->empezar();
    if (!Opcion(0) && !Opcion(6)) {
        FinDeEjecucion();
        return;
    }

    // Everything the run needs of the window is read now, once: the worker never touches a widget.
    auto corrida = std::make_shared<Corrida>();
    corridas::OpcionesActualizacion& o = corrida->opciones;
    try {
        o.servidorCentral = NombreServidor();
        if (Opcion(0) && !cEmpresa) CrearEmpresa();
    } catch (const platform::Error& e) {
        EscribirResultado(QStringLiteral("ERROR[Actualizar]:") + e.description(), QString());
        FinDeEjecucion();
        return;
    }
    LeerOpciones(o);
    const bool esVexaMODA = m_ui->cboAplicacion->currentIndex() == 1;
    // The process-wide flag still follows the window whose run recovers counters; the run keeps its own copy.
    if (Opcion(1)) modPrincipal::bEsVexaMODA = esVexaMODA;
    corrida->ventana = this;
    corrida->trabajo = ventanas::Trabajo::crear(this, m_ui->txtResult);
    corrida->contexto = ventanas::contextoDeVentana(*corrida->trabajo, modPrincipal::strDBCentral,
                                                    esVexaMODA ? corridas::Aplicacion::VexaMODA : corridas::Aplicacion::VexaPOS);
    mTrabajo = corrida->trabajo;

    cmdCancelar->setEnabled(true);
    mPanel->empezar();
    ventanas::Trabajo::lanzar(
        mHilos, mTrabajo, [corrida] { corrida->ejecutar(); }, [this] { FinDeEjecucion(); });
}

void frmActualizarCaja::LeerOpciones(corridas::OpcionesActualizacion& o) const
{
    o.modo = Opcion(0) ? corridas::Modo::Directa : corridas::Modo::Puente;
    o.recuperarContadores = Opcion(1);
    o.recuperarTickets = Opcion(2);
    o.eliminarDestino = Opcion(3);
    o.crearDestino = Opcion(4);
    o.actualizarEsquema = Opcion(5);
    o.verificarDatos = m_ui->chkVerificar->isChecked();
    const auto caja = [this](const QComboBox* lista) -> std::optional<clsTPV> {
        const int indice = lista->currentIndex();
        if (indice < 0 || size_t(indice) >= mTPVs.size()) return std::nullopt;
        return mTPVs[size_t(indice)];
    };
    o.origen = caja(m_ui->cboCajaOrigen);
    o.destino = caja(m_ui->cboCajaDestino);
    o.dbOrigen = m_ui->txtDBOrigen->text();
    o.dbDestino = m_ui->txtDBDestino->text();
    o.snp = mstrSNP;
    o.rutaActualizador = mstrPathVexaDBUPDATE;
    o.empresa = cEmpresa;
}

bool frmActualizarCaja::ConfirmarCajasSinRespuesta()
{
    QStringList cajas;
    const auto anotar = [&](const char* papel, const QComboBox* lista, const QLabel* ping) {
        const int indice = lista->currentIndex();
        if (indice >= 0 && size_t(indice) < mTPVs.size() && ping->text() == ventanas::textoNoConectada())
            cajas << QStringLiteral("La caja %1 %2 aparece como No Conectada.").arg(QLatin1String(papel), mTPVs[size_t(indice)].Host());
    };
    anotar("origen", m_ui->cboCajaOrigen, m_ui->lblPingOrigen);
    anotar("destino", m_ui->cboCajaDestino, m_ui->lblPingDestino);
    return cajas.isEmpty() || ventanas::confirmarSinRespuesta(cajas);
}

void frmActualizarCaja::EmpezarEjecucion()
{
    // Busy over this window only: the program goes on answering, and another window may be running too.
    setCursor(Qt::BusyCursor);
    m_ui->cmdActualizar->setEnabled(false);
    m_ui->cmdComprobar->setEnabled(false);
    m_ui->cmdCerrar->setEnabled(false);
    m_ui->cmdGuardar->setEnabled(false);
    mbActualizando = true;
}

void frmActualizarCaja::FinDeEjecucion()
{
    const bool ejecutada = mbActualizando;
    mbActualizando = false;
    mTrabajo.reset();
    mPanel->terminar();
    cmdCancelar->setEnabled(false);
    if (ejecutada) GuardarEjecucion();
    ventanas::mostrarPendientes(*m_ui->txtResult);
    unsetCursor();
    m_ui->cmdActualizar->setEnabled(true);
    m_ui->cmdComprobar->setEnabled(true);
    m_ui->cmdCerrar->setEnabled(true);
    m_ui->cmdGuardar->setEnabled(true);
    if (mbCerrarAlTerminar) {
        mbCerrarAlTerminar = false;
        close();
    }
}

void frmActualizarCaja::EscribirCancelacion()
{
    mFormato->fin(corridas::Fin::Cancelada, {});
}

void frmActualizarCaja::cmdCancelar_Click()
{
    if (!mTrabajo) return;
    const auto trabajo = mTrabajo;
    trabajo->cancelacion->cancelar();
    cmdCancelar->setEnabled(false);
    // A connection attempt cannot be stopped: the window stops waiting for it, and its outcome is dropped.
    if (trabajo->cancelacion->conectando()) {
        trabajo->enlace->abandonar();
        mRezagados->agregar(trabajo);
        EscribirCancelacion();
        FinDeEjecucion();
    }
}

corridas::Ejecucion frmActualizarCaja::EjecucionActual() const
{
    corridas::Ejecucion e;
    e.ventana = windowTitle();
    e.prefijo = QStringLiteral("actualizar");
    e.inicio = platform::sistema::Now();
    const auto host = [this](const QComboBox* lista) {
        const int indice = lista->currentIndex();
        return indice >= 0 && size_t(indice) < mTPVs.size() ? mTPVs[size_t(indice)].Host() : QString();
    };
    const QString central = corridas::nombreServidor(ConexionServidor.get());
    e.ruta << QStringLiteral("Servidor central: ") + central
           << QStringLiteral("Origen: ") + host(m_ui->cboCajaOrigen) + QLatin1Char('.') + m_ui->txtDBOrigen->text();
    if (Opcion(6)) e.ruta << QStringLiteral("Puente: ") + central + QStringLiteral(".TPV_Brige");
    e.ruta << QStringLiteral("Destino: ") + host(m_ui->cboCajaDestino) + QLatin1Char('.') + m_ui->txtDBDestino->text();
    // The ticked options in the order they stand in the window, by their whole captions.
    QStringList marcadas;
    for (int i : {0, 6, 1, 2, 3, 4, 5}) {
        const QCheckBox* c = chkOpciones(i);
        if (c->isChecked()) marcadas << (c->accessibleName().isEmpty() ? c->text() : c->accessibleName());
    }
    if (m_ui->chkVerificar->isChecked()) marcadas << m_ui->chkVerificar->text();
    e.ruta << QStringLiteral("Opciones: ") + (marcadas.isEmpty() ? QStringLiteral("ninguna") : marcadas.join(QStringLiteral("; ")));
    return e;
}

void frmActualizarCaja::GuardarEjecucion()
{
    // Written after the run's last line; the box then says where, or that it could not be.
    if (mstrResultado.isEmpty()) return;
    EscribirResultado(corridas::avisoGuardada(corridas::guardarEjecucion(mEjecucion, mstrResultado)), QString());
}

void frmActualizarCaja::cmdGuardar_Click()
{
    const platform::ui::AskingWindow pregunta(this, m_ui->txtResult);
    ventanas::guardarDondeElija(mEjecucion.inicio.isValid() ? mEjecucion : EjecucionActual(), mstrResultado);
}

void frmActualizarCaja::EscribirResultado(const QString& strNombre, const QString& strDetalle)
{
    mstrResultado += ventanas::anadirLinea(*m_ui->txtResult, strNombre, strDetalle);
    current().DoEvents();
}

void frmActualizarCaja::AnotarCifrado(const QStringList& lineas)
{
    for (const QString& linea : lineas)
        if (!mEjecucion.ruta.contains(linea)) mEjecucion.ruta << linea;
}

void frmActualizarCaja::LimpiarCola()
{
    corridas::ResultadoCola r;
    try {
        r = corridas::LimpiarCola(ConexionServidor.get(), TPVDestino().Codigo());
    } catch (const platform::Error& e) {
        r.error = e.description();
    }
    if (!r.hecho) EscribirResultado(r.lineaError(), QString());
}
