// Starting a run, the result log, the engine's events and the article-queue reset.

#include "frmactualizarcaja.h"

#include "ui_frmactualizarcaja.h"

#include "engine/clsdbvexamoda.h"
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

#include <cmath>

using platform::ui::current;
using platform::ui::vbCritical;

void frmActualizarCaja::cmdActualizar_Click()
{
    if (mbActualizando) return;
    const platform::ui::AskingWindow pregunta(this, m_ui->txtResult);
    // Busy over this window only: the program goes on answering, and another window may be running too.
    setCursor(Qt::BusyCursor);
    m_ui->cmdActualizar->setEnabled(false);
    m_ui->cmdComprobar->setEnabled(false);
    m_ui->cmdCerrar->setEnabled(false);
    m_ui->cmdGuardar->setEnabled(false);
    mbActualizando = true;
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
    mintTablas = 0;
    mintErrores = 0;
    if (!Opcion(0) && !Opcion(6)) {
        FinDeEjecucion();
        return;
    }

    // Everything the run needs of the window is read now, once: the worker never touches a widget.
    auto corrida = std::make_shared<Corrida>();
    try {
        corrida->servidor = NombreServidor();
        if (Opcion(0) && !cEmpresa) CrearEmpresa();
    } catch (const platform::Error& e) {
        EscribirResultado(QStringLiteral("ERROR[Actualizar]:") + e.description(), QString());
        FinDeEjecucion();
        return;
    }
    for (int i = 0; i <= 6; ++i) corrida->opciones[size_t(i)] = Opcion(i);
    const auto caja = [this](const QComboBox* lista) -> std::optional<clsTPV> {
        const int indice = lista->currentIndex();
        if (indice < 0 || size_t(indice) >= mTPVs.size()) return std::nullopt;
        return mTPVs[size_t(indice)];
    };
    corrida->origen = caja(m_ui->cboCajaOrigen);
    corrida->destino = caja(m_ui->cboCajaDestino);
    corrida->dbOrigen = m_ui->txtDBOrigen->text();
    corrida->dbDestino = m_ui->txtDBDestino->text();
    corrida->snp = mstrSNP;
    corrida->pathVexaDBUPDATE = mstrPathVexaDBUPDATE;
    corrida->empresa = cEmpresa;
    corrida->esVexaMODA = m_ui->cboAplicacion->currentIndex() == 1;
    // The process-wide flag still follows the window whose run recovers counters; the run keeps its own copy.
    if (Opcion(1)) modPrincipal::bEsVexaMODA = corrida->esVexaMODA;
    corrida->dbCentral = modPrincipal::strDBCentral;
    corrida->ventana = this;
    corrida->trabajo = ventanas::Trabajo::crear(this, m_ui->txtResult);
    mTrabajo = corrida->trabajo;

    cmdCancelar->setEnabled(true);
    mPanel->empezar();
    ventanas::Trabajo::lanzar(
        mHilos, mTrabajo, [corrida] { corrida->ejecutar(); }, [this] { FinDeEjecucion(); });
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
    EscribirResultado(QString(), QString());
    EscribirResultado(ventanas::lineaCancelada(), QString());
    EscribirResultado(QStringLiteral("Tablas Importadas: ") + QString::number(mintTablas), QString());
    EscribirResultado(QStringLiteral("Errores:           ") + QString::number(mintErrores), QString());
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

ventanas::Ejecucion frmActualizarCaja::EjecucionActual() const
{
    ventanas::Ejecucion e;
    e.ventana = windowTitle();
    e.prefijo = QStringLiteral("actualizar");
    e.inicio = platform::sistema::Now();
    const auto host = [this](const QComboBox* lista) {
        const int indice = lista->currentIndex();
        return indice >= 0 && size_t(indice) < mTPVs.size() ? mTPVs[size_t(indice)].Host() : QString();
    };
    const QString central = ventanas::nombreServidor(ConexionServidor.get());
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
    e.ruta << QStringLiteral("Opciones: ") + (marcadas.isEmpty() ? QStringLiteral("ninguna") : marcadas.join(QStringLiteral("; ")));
    return e;
}

void frmActualizarCaja::GuardarEjecucion()
{
    // Written after the run's last line; the box then says where, or that it could not be.
    if (mstrResultado.isEmpty()) return;
    EscribirResultado(ventanas::avisoGuardada(ventanas::guardarEjecucion(mEjecucion, mstrResultado)), QString());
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

void frmActualizarCaja::EscribirResumen()
{
    EscribirResultado(QString(), QString());
    EscribirResultado(QStringLiteral("Importacion terminada"), QString());
    EscribirResultado(QStringLiteral("Tablas Importadas: ") + QString::number(mintTablas), QString());
    EscribirResultado(QStringLiteral("Errores:           ") + QString::number(mintErrores), QString());
}

void frmActualizarCaja::mclsImportar_AfterImport(const QString& table_name, int32_t RecordsAffected, bool fallida, bool sinDefinicion)
{
    EscribirResultado(table_name, ventanas::detalleRegistros(RecordsAffected, mstrSufijo, fallida, sinDefinicion));
    if (!fallida) ++mintTablas;
}

void frmActualizarCaja::mclsImportar_ImportInfo(const QString& info) { EscribirResultado(info, QString()); }

void frmActualizarCaja::mclsImportar_Error(const QString& table_name, const QString& ErrorDescription)
{
    EscribirResultado(table_name, QStringLiteral(" ERROR: ") + ErrorDescription);
    ++mintErrores;
}

void frmActualizarCaja::LimpiarCola()
{
    QString strColumna;
    int32_t lngValor = 0;
    try {
        const int32_t intCaja = TPVDestino().Codigo();
        const int32_t n = intCaja - 1;
        const int32_t g = n / 31;  // truncates toward zero, as VB's "\" does
        const int32_t r = n - 31 * g;
        lngValor = int32_t(std::nearbyint(std::pow(2.0, r)));  // half to even, as CLng rounds
        strColumna = g == 0 ? QStringLiteral("Act") : QStringLiteral("Act") + QString::number(g + 1);
        if (!ConexionServidor)
            throw platform::objectNotSet();
        ConexionServidor->Execute(QStringLiteral("UPDATE Articulos_ToPos SET ") + strColumna + QStringLiteral(" = ") +
                                  strColumna + QStringLiteral(" | ") + QString::number(lngValor));
    } catch (const platform::Error& e) {
        EscribirResultado(QStringLiteral("ERROR[Limpiar Cola]: ") + e.description() + QStringLiteral("\r\n") + strColumna +
                              QStringLiteral(" = ") + strColumna + QStringLiteral(" | ") + QString::number(lngValor),
                          QString());
    }
}
