// The update run on its worker: the engine's procedure, reported in the
// window, then the article-queue reset of a run that ended well.

#include "corrida.h"

#include "ui_frmactualizarcaja.h"

#include "engine/corridas/actualizacion.h"
#include "engine/corridas/formato.h"
#include "platform/db/connection.h"
#include "platform/error.h"

void frmActualizarCaja::Corrida::enVentana(const std::function<void(frmActualizarCaja&)>& f)
{
    trabajo->enVentana([&] {
        if (ventana) f(*ventana);
    });
}

void frmActualizarCaja::Corrida::ejecutar()
{
    const QPointer<frmActualizarCaja> w = ventana;
    ventanas::InformeVentana informe(
        trabajo, {[w]() -> corridas::Informe* { return w ? w->mFormato.get() : nullptr; },
                  [w]() -> ventanas::PanelProgreso* { return w ? w->mPanel : nullptr; },
                  [w](const QStringList& lineas) {
                      if (w) w->AnotarCifrado(lineas);
                  }});
    const auto escribir = [this](const QString& linea) {
        enVentana([&](frmActualizarCaja& v) { v.EscribirResultado(linea, QString()); });
    };
    try {
        if (corridas::Actualizar(opciones, contexto, informe) == corridas::Fin::Terminada)
            enVentana([](frmActualizarCaja& v) { v.LimpiarCola(); });
    } catch (const platform::Error& e) {
        escribir(QStringLiteral("ERROR[Actualizar]:") + e.description());
    } catch (const std::exception& e) {
        escribir(QStringLiteral("ERROR[Actualizar]:") + QString::fromLocal8Bit(e.what()));
    }
}

QString frmActualizarCaja::NombreServidor() const
{
    if (!ConexionServidor)
        throw platform::objectNotSet();
    return ConexionServidor->property(QStringLiteral("Server Name"));
}
