// "Comprobar": the route and options a click on "Actualizar" would use, read
// from the window now, and checked on the worker by the engine without
// changing anything. The result box shows it and the run's record keeps it.

#include "frmactualizarcaja.h"

#include "ui_frmactualizarcaja.h"

#include "engine/comprobacion/ruta_comprobacion.h"
#include "engine/corridas/aplicacion.h"
#include "engine/corridas/motor_corrida.h"
#include "engine/corridas/textos.h"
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
    EmpezarEjecucion();
    m_ui->txtResult->clear();
    mstrResultado.clear();
    mEjecucion = EjecucionActual();
    mEjecucion.prefijo = QStringLiteral("comprobar");

    corridas::OpcionesActualizacion o;
    try {
        o.servidorCentral = NombreServidor();
        if (!cEmpresa) CrearEmpresa();
    } catch (const platform::Error& e) {
        EscribirResultado(QStringLiteral("ERROR[Comprobar]:") + e.description(), QString());
        FinDeEjecucion();
        return;
    }
    LeerOpciones(o);

    const auto trabajo = ventanas::Trabajo::crear(this, m_ui->txtResult);
    mTrabajo = trabajo;
    const corridas::ContextoCorrida contexto = ventanas::contextoDeVentana(
        *trabajo, modPrincipal::strDBCentral,
        m_ui->cboAplicacion->currentIndex() == 1 ? corridas::Aplicacion::VexaMODA : corridas::Aplicacion::VexaPOS);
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
        [o, contexto, escribir] {
            try {
                escribir(comprobacion::lineas(comprobacion::Comprobar(o, contexto)));
            } catch (const platform::Error& e) {
                escribir({{corridas::cancelada(contexto) ? corridas::lineaCancelada() : QStringLiteral("ERROR[Comprobar]:") + e.description(),
                           QString()}});
            } catch (const std::exception& e) {
                escribir({{QStringLiteral("ERROR[Comprobar]:") + QString::fromLocal8Bit(e.what()), QString()}});
            }
        },
        [this] { FinDeEjecucion(); });
}
