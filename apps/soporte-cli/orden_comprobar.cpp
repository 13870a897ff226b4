// soporte-cli comprobar: what "actualizar" with the same options would meet
// on each target till, read without changing anything or asking anything.
// The lines are the update window's box after "Comprobar", the record is
// saved as the window saves it, and the report holds the check's value.

#include "ejecucion.h"
#include "informe_caja.h"
#include "informe_json.h"
#include "inicio.h"
#include "interrupcion.h"
#include "ordenes.h"
#include "progreso.h"
#include "ruta_actualizacion.h"

#include "engine/comprobacion/json.h"
#include "engine/comprobacion/ruta_comprobacion.h"
#include "engine/corridas/textos.h"
#include "platform/db/cancelacion.h"
#include "platform/error.h"
#include "platform/sistema/sistema.h"

#include <QElapsedTimer>

namespace cli {

namespace {

// A check's outcome: nothing will fail, tables will fail, or the check
// itself failed or could not read something.
Desenlace desenlaceDe(const std::optional<comprobacion::Resultado>& r, bool cancelada)
{
    if (cancelada) return {QStringLiteral("cancelada"), kCancelada};
    if (!r || r->conErrores()) return {QStringLiteral("fallida"), kFallida};
    if (r->fallaran() > 0) return {QStringLiteral("con_errores"), kConErrores};
    return {QStringLiteral("hecho"), kHecho};
}

} // namespace

int ordenComprobar(const Linea& l, const Central& central, Interrupcion& interrupcion)
{
    const ArgsActualizar& a = l.actualizar;
    Comienzo comienzo(QStringLiteral("comprobar"), central);
    const RutaActualizacion ruta = rutaActualizacion(a, central, comienzo.cajas, QString());
    comienzo.documento[QStringLiteral("opciones")] = opcionesJson(a, ruta.origen);

    const auto lineas = destinoLineas(l.comunes);
    Progreso progreso(l.comunes.silencioso);
    const auto token = std::make_shared<platform::db::Cancelacion>();
    interrupcion.setAviso([](const QString& texto) { aErrores(texto); });
    interrupcion.vigilar(token);
    // Nothing is asked: the check changes nothing.
    const corridas::ContextoCorrida ctx = contexto(central.base, ruta.aplicacion, nullptr, token);

    Varias varias;
    for (size_t i = 0; i < ruta.destinos.size(); ++i) {
        const Caja& d = ruta.destinos[i];
        const corridas::OpcionesActualizacion& o = ruta.opciones[i];
        QJsonObject seccion = seccionDestino(central, ruta.origen, d, o);
        if (token->cancelada()) {
            varias.sinEmpezar(seccion);
            continue;
        }
        abrirCaja(lineas, i, d);
        const QDateTime inicio = platform::sistema::Now();
        QElapsedTimer tiempo;
        tiempo.start();
        InformeCaja informe(lineas, progreso);
        std::optional<comprobacion::Resultado> r;
        bool cancelada = false;
        progreso.paso(QStringLiteral("Comprobando"));
        try {
            r = comprobacion::Comprobar(o, ctx);
        } catch (const platform::Error& e) {
            progreso.limpiar();
            cancelada = token->cancelada();
            if (cancelada) informe.escribir(corridas::lineaCancelada(), QString());
            else informe.fallo(QStringLiteral("ERROR[Comprobar]:"), e.description());
        } catch (const std::exception& e) {
            progreso.limpiar();
            informe.fallo(QStringLiteral("ERROR[Comprobar]:"), QString::fromLocal8Bit(e.what()));
        }
        progreso.paso(QString());
        if (r)
            for (const comprobacion::Linea& linea : comprobacion::lineas(*r)) informe.escribir(linea.nombre, linea.detalle);
        const QString registro = guardar(ejecucionDe(central, o, inicio, QStringLiteral("comprobar")), informe);
        const Desenlace desenlace = desenlaceDe(r, cancelada);

        completarSeccionComun(seccion, informe, desenlace, inicio, double(tiempo.elapsed()) / 1000.0, registro);
        seccion[QStringLiteral("comprobacion")] = r ? QJsonValue(comprobacion::json(*r)) : QJsonValue(QJsonValue::Null);
        varias.anadir(seccion, desenlace);
    }
    interrupcion.setAviso({});

    return cerrarVarias(comienzo, l.comunes, lineas, interrupcion.recibida(), varias);
}

} // namespace cli
