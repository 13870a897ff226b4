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

    QJsonArray secciones;
    QStringList resultados;
    QList<int> codigos;
    for (size_t i = 0; i < ruta.destinos.size(); ++i) {
        const Caja& d = ruta.destinos[i];
        const corridas::OpcionesActualizacion& o = ruta.opciones[i];
        QJsonObject seccion = seccionDestino(central, ruta.origen, d, o);
        if (token->cancelada()) {
            seccion[QStringLiteral("resultado")] = QStringLiteral("sin_empezar");
            secciones.append(seccion);
            resultados << QStringLiteral("sin_empezar");
            continue;
        }
        if (lineas) {
            if (i > 0) lineas(QString());
            lineas(QStringLiteral("Caja %1 (%2)").arg(d.nombre(), d.host.trimmed()));
        }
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

        seccion[QStringLiteral("inicio")] = momento(inicio);
        seccion[QStringLiteral("fin")] = momento(platform::sistema::Now());
        seccion[QStringLiteral("segundos")] = double(tiempo.elapsed()) / 1000.0;
        seccion[QStringLiteral("resultado")] = desenlace.resultado;
        seccion[QStringLiteral("codigoSalida")] = desenlace.codigo;
        seccion[QStringLiteral("comprobacion")] = r ? QJsonValue(comprobacion::json(*r)) : QJsonValue(QJsonValue::Null);
        seccion[QStringLiteral("errores")] = informe.erroresJson();
        seccion[QStringLiteral("registro")] = registro.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(registro);
        seccion[QStringLiteral("lineas")] =
            QJsonArray::fromStringList(informe.caja().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
        secciones.append(seccion);
        resultados << desenlace.resultado;
        codigos << desenlace.codigo;
    }
    interrupcion.setAviso({});

    if (lineas) {
        lineas(QString());
        lineas(lineaResumen(resumen(resultados)));
    }
    int codigo = codigoDeVarias(codigos);
    if (interrupcion.recibida() || resultados.contains(QStringLiteral("sin_empezar"))) codigo = kCancelada;
    return cerrarInforme(comienzo, l.comunes, codigo, resultados, secciones);
}

} // namespace cli
