// "Comprobar": the route and options a click on "Actualizar" would use, read
// from the window now, and checked on the worker by the engine without
// changing anything. The result box shows it and the run's record keeps it.

#include "frmactualizarcaja.h"

#include "ui_frmactualizarcaja.h"

#include "engine/comprobacion/ruta_comprobacion.h"
#include "platform/error.h"
#include "platform/ui/ui.h"
#include "startup/modprincipal.h"
#include "windows/trabajo.h"

#include <QPushButton>

using platform::ui::current;

void frmActualizarCaja::cmdComprobar_Click()
{
    if (mbActualizando) return;
    const platform::ui::AskingWindow pregunta(this, m_ui->txtResult);
    if (m_ui->cboCajaDestino->currentIndex() < 0) {
        current().MsgBox(QStringLiteral("Debe establecer servidor destino."), platform::ui::vbCritical, QStringLiteral("ERROR"));
        m_ui->cboCajaDestino->setFocus();
        return;
    }
    if (!Opcion(0) && !Opcion(6)) {
        current().MsgBox(QStringLiteral("Marque \"Importación directa\" o \"Importar usando servidor como puente\" para comprobar."),
                         platform::ui::vbExclamation);
        return;
    }
    setCursor(Qt::BusyCursor);
    m_ui->cmdActualizar->setEnabled(false);
    m_ui->cmdComprobar->setEnabled(false);
    m_ui->cmdCerrar->setEnabled(false);
    m_ui->cmdGuardar->setEnabled(false);
    mbActualizando = true;
    m_ui->txtResult->clear();
    mstrResultado.clear();
    mEjecucion = EjecucionActual();
    mEjecucion.prefijo = QStringLiteral("comprobar");

    comprobacion::Peticion p;
    try {
        p.servidorCentral = NombreServidor();
        p.srvOrigen = TPVOrigen().Host();
        p.srvDestino = TPVDestino().Host();
        p.dbOrigen = m_ui->txtDBOrigen->text();
        p.dbDestino = m_ui->txtDBDestino->text();
        // The run refuses these before it sends anything; so does the check.
        if (Opcion(0)) {
            ComprobarOrigenDestino(p.srvOrigen, p.dbOrigen, p.srvDestino, p.dbDestino);
        } else {
            p.puente = QStringLiteral("TPV_Brige");
            ComprobarOrigenDestino(p.srvOrigen, p.dbOrigen, p.servidorCentral, p.puente);
            ComprobarOrigenDestino(p.servidorCentral, p.puente, p.srvDestino, p.dbDestino);
        }
        if (!cEmpresa) CrearEmpresa();
    } catch (const platform::Error& e) {
        EscribirResultado(QStringLiteral("ERROR[Comprobar]:") + e.description(), QString());
        FinDeEjecucion();
        return;
    }
    p.eliminarDestino = Opcion(3);
    p.crearDestino = Opcion(4);
    p.dbCentral = modPrincipal::strDBCentral;
    p.esVexaMODA = m_ui->cboAplicacion->currentIndex() == 1;
    p.empresa = cEmpresa;

    const auto trabajo = ventanas::Trabajo::crear(this, m_ui->txtResult);
    mTrabajo = trabajo;
    p.cancelacion = trabajo->cancelacion;
    cmdCancelar->setEnabled(true);
    mPanel->empezar();
    mPanel->paso(QStringLiteral("Comprobando"));
    const QPointer<frmActualizarCaja> ventana = this;
    const auto escribir = [trabajo, ventana](const QList<comprobacion::Linea>& lineas) {
        trabajo->enVentana([&] {
            if (ventana)
                for (const auto& l : lineas) ventana->EscribirResultado(l.nombre, l.detalle);
        });
    };
    ventanas::Trabajo::lanzar(
        mHilos, mTrabajo,
        [trabajo, p, escribir] {
            try {
                escribir(comprobacion::lineas(comprobacion::comprobarRuta(p)));
            } catch (const platform::Error& e) {
                escribir({{trabajo->cancelada() ? ventanas::lineaCancelada() : QStringLiteral("ERROR[Comprobar]:") + e.description(),
                           QString()}});
            } catch (const std::exception& e) {
                escribir({{QStringLiteral("ERROR[Comprobar]:") + QString::fromLocal8Bit(e.what()), QString()}});
            }
        },
        [this] { FinDeEjecucion(); });
}
