// soporte-cli actualizar: the update window's run, one target till after
// another; a till that fails does not stop the next.

#include "cajas.h"
#include "ejecucion.h"
#include "informe_caja.h"
#include "informe_json.h"
#include "inicio.h"
#include "interrupcion.h"
#include "ordenes.h"
#include "progreso.h"
#include "ruta_actualizacion.h"

#include "engine/corridas/actualizacion.h"
#include "engine/corridas/cola.h"
#include "engine/corridas/textos.h"
#include "platform/db/cancelacion.h"
#include "platform/error.h"
#include "platform/sistema/sistema.h"
#include "startup/modprincipal.h"
#include "util/clsutil.h"

#include <QElapsedTimer>

namespace cli {

int ordenActualizar(const Linea& l, const Central& central, Interrupcion& interrupcion)
{
    const ArgsActualizar& a = l.actualizar;
    Comienzo comienzo(QStringLiteral("actualizar"), central);
    QJsonObject& documento = comienzo.documento;
    QString rutaActualizador;
    if (a.esquema) {
        rutaActualizador = clsUtil().ObtenerPath_VexaDBUPDATE();
        if (rutaActualizador.isEmpty())
            throw ErrorDeConfiguracion(QStringLiteral("No se encuentra la carpeta de VexaDBUPDATE. Debe actualizarse manualmente."));
    }
    const RutaActualizacion rutaCajas = rutaActualizacion(a, central, comienzo.cajas, rutaActualizador);
    const Caja& origen = rutaCajas.origen;
    const std::vector<Caja>& destinos = rutaCajas.destinos;
    const std::vector<corridas::OpcionesActualizacion>& opciones = rutaCajas.opciones;
    const corridas::Aplicacion aplicacion = rutaCajas.aplicacion;
    documento[QStringLiteral("opciones")] = opcionesJson(a, origen);
    QList<corridas::Pregunta> preguntas;
    for (const corridas::OpcionesActualizacion& o : opciones) preguntas << corridas::confirmacionesDe(o);
    if (!preguntas.isEmpty() && !a.si) return rechazarSinConfirmacion(preguntas, l.comunes, documento);

    // As the window does, before anything: which tills answer. One that does
    // not is the window's question, whose default is No; --si answers it Yes.
    std::vector<Caja> todas{origen};
    todas.insert(todas.end(), destinos.begin(), destinos.end());
    QStringList avisos;
    const std::vector<bool> respuestas = responden(todas, &avisos);
    for (const QString& aviso : avisos) aErrores(aviso);

    const auto lineas = destinoLineas(l.comunes);
    Progreso progreso(l.comunes.silencioso);
    const auto token = std::make_shared<platform::db::Cancelacion>();
    interrupcion.setAviso([](const QString& texto) { aErrores(texto); });
    interrupcion.vigilar(token);
    if (a.contadores) modPrincipal::bEsVexaMODA = aplicacion == corridas::Aplicacion::VexaMODA;
    const auto respondidas = std::make_shared<PreguntasDeLinea>(a.si, token, progreso);
    const corridas::ContextoCorrida ctx = contexto(central.base, aplicacion, respondidas, token);

    Varias varias;
    for (size_t i = 0; i < destinos.size(); ++i) {
        const Caja& d = destinos[i];
        const corridas::OpcionesActualizacion& o = opciones[i];
        QJsonObject seccion = seccionDestino(central, origen, d, o);
        seccion[QStringLiteral("responde")] = bool(respuestas[i + 1]);
        if (token->cancelada()) {
            varias.sinEmpezar(seccion);
            continue;
        }
        abrirCaja(lineas, i, d);
        const QDateTime inicio = platform::sistema::Now();
        QElapsedTimer tiempo;
        tiempo.start();
        InformeCaja informe(lineas, progreso);
        bool fallo = false, colaFallida = false;
        QJsonArray erroresPropios;
        const auto sinRespuesta = [&](const Caja& c) {
            informe.fallo(QStringLiteral("ERROR[Actualizar]:"),
                          QStringLiteral("La caja %1 (%2) no responde: No Conectada.").arg(c.nombre(), c.host.trimmed()));
            fallo = true;
        };
        if (!respuestas[0] && !a.si) {
            sinRespuesta(origen);
        } else if (!respuestas[i + 1] && !a.si) {
            sinRespuesta(d);
        } else {
            const auto fin = correr([&] { return corridas::Actualizar(o, ctx, informe); }, informe, progreso, *token,
                                    QStringLiteral("ERROR[Actualizar]:"));
            fallo = !fin;
            if (fin == corridas::Fin::Terminada) {
                const corridas::ResultadoCola cola = corridas::LimpiarCola(central.conexion.get(), d.codigo);
                if (!cola.hecho) {
                    informe.escribir(cola.lineaError(), QString());
                    erroresPropios.append(QJsonObject{{QStringLiteral("paso"), QStringLiteral("Limpiar Cola")},
                                                      {QStringLiteral("error"), cola.error}});
                    colaFallida = true;
                }
            }
        }
        const QString registro = guardar(ejecucionDe(central, o, inicio, QStringLiteral("actualizar")), informe);
        Desenlace desenlace = desenlaceDe(fallo, informe);
        if (colaFallida && desenlace.codigo == kHecho) desenlace = {QStringLiteral("con_errores"), kConErrores};

        completarSeccion(seccion, informe, desenlace, inicio, double(tiempo.elapsed()) / 1000.0, registro, erroresPropios);
        seccion[QStringLiteral("contadores")] = a.contadores ? QJsonValue(informe.contadoresJson()) : QJsonValue(QJsonValue::Null);
        seccion[QStringLiteral("tickets")] = a.tickets ? QJsonValue(informe.ticketsJson()) : QJsonValue(QJsonValue::Null);
        seccion[QStringLiteral("verificacion")] = informe.verificacionJson();
        seccion[QStringLiteral("respondidas")] = respondidas->tomarRespondidas();
        varias.anadir(seccion, desenlace);
    }
    interrupcion.setAviso({});

    return cerrarVarias(comienzo, l.comunes, lineas, interrupcion.recibida(), varias);
}

} // namespace cli
