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

#include "engine/corridas/actualizacion.h"
#include "engine/corridas/cola.h"
#include "engine/corridas/textos.h"
#include "platform/db/cancelacion.h"
#include "platform/error.h"
#include "platform/sistema/sistema.h"
#include "startup/modprincipal.h"
#include "util/clsutil.h"
#include "windows/registro.h"

#include <QElapsedTimer>

namespace cli {

namespace {

clsTPV tpv(const Caja& c)
{
    clsTPV t;
    t.setAlmacen(c.almacen);
    t.setCodigo(c.codigo);
    t.setHost(c.host);
    return t;
}

QJsonObject servidorYBase(const QString& servidor, const QString& base)
{
    return {{QStringLiteral("servidor"), servidor.trimmed()}, {QStringLiteral("base"), base}};
}

QJsonObject opcionesJson(const ArgsActualizar& a, const Caja& origen)
{
    return {{QStringLiteral("aplicacion"), a.aplicacion},
            {QStringLiteral("origen"), origen.nombre()},
            {QStringLiteral("puente"), a.puente},
            {QStringLiteral("eliminarDestino"), a.eliminarDestino},
            {QStringLiteral("crearDestino"), a.crearDestino},
            {QStringLiteral("contadores"), a.contadores},
            {QStringLiteral("tickets"), a.tickets},
            {QStringLiteral("esquema"), a.esquema},
            {QStringLiteral("si"), a.si}};
}

// The saved run's head, as the update window writes it: the route and the
// ticked options by their captions, in the order they stand in the window.
ventanas::Ejecucion ejecucionDe(const Central& central, const corridas::OpcionesActualizacion& o, const QDateTime& inicio)
{
    ventanas::Ejecucion e;
    e.ventana = QStringLiteral("Actualizar Datos Caja");
    e.prefijo = QStringLiteral("actualizar");
    e.inicio = inicio;
    const bool puente = o.modo == corridas::Modo::Puente;
    e.ruta << QStringLiteral("Servidor central: ") + central.servidor
           << QStringLiteral("Origen: ") + o.origen->Host() + u'.' + o.dbOrigen;
    if (puente) e.ruta << QStringLiteral("Puente: ") + central.servidor + u'.' + corridas::basePuente();
    e.ruta << QStringLiteral("Destino: ") + o.destino->Host() + u'.' + o.dbDestino;
    QStringList marcadas;
    marcadas << (puente ? QStringLiteral("Importar usando servidor como puente") : QStringLiteral("Importación directa"));
    if (o.recuperarContadores) marcadas << QStringLiteral("Recuperar Contadores desde el servidor");
    if (o.recuperarTickets) marcadas << QStringLiteral("Recuperar Tickets desde el servidor");
    if (o.eliminarDestino) marcadas << QStringLiteral("Eliminar B.D. Destino Antes de importar");
    if (o.crearDestino) marcadas << QStringLiteral("Crear B.D. Destino, si no existe");
    if (o.actualizarEsquema) marcadas << QStringLiteral("Actualizar Base de Datos");
    e.ruta << QStringLiteral("Opciones: ") + marcadas.join(QStringLiteral("; "));
    e.ruta << QStringLiteral("Programa: soporte-cli");
    return e;
}

} // namespace

int ordenActualizar(const Linea& l, const Central& central, Interrupcion& interrupcion)
{
    const ArgsActualizar& a = l.actualizar;
    Comienzo comienzo(QStringLiteral("actualizar"), central);
    QJsonObject& documento = comienzo.documento;
    const std::vector<Caja>& cajas = comienzo.cajas;
    const Caja origen = resolverCaja(cajas, a.origen);
    std::vector<Caja> destinos;
    for (const QString& especificacion : a.destinos) {
        const Caja& d = resolverCaja(cajas, especificacion);
        for (const Caja& otra : destinos)
            if (otra.almacen == d.almacen && otra.codigo == d.codigo)
                throw ErrorDeUso(QStringLiteral("la caja %1 está más de una vez entre los destinos").arg(d.nombre()));
        destinos.push_back(d);
    }
    documento[QStringLiteral("opciones")] = opcionesJson(a, origen);

    QString rutaActualizador;
    if (a.esquema) {
        rutaActualizador = clsUtil().ObtenerPath_VexaDBUPDATE();
        if (rutaActualizador.isEmpty())
            throw ErrorDeConfiguracion(QStringLiteral("No se encuentra la carpeta de VexaDBUPDATE. Debe actualizarse manualmente."));
    }

    const corridas::Aplicacion aplicacion = *corridas::aplicacionDeNombre(a.aplicacion);
    const std::shared_ptr<platform::empresa::cEmpresa> empresa = empresaDe(central);
    std::vector<corridas::OpcionesActualizacion> opciones;
    QList<corridas::Pregunta> preguntas;
    for (const Caja& d : destinos) {
        corridas::OpcionesActualizacion o;
        o.modo = a.puente ? corridas::Modo::Puente : corridas::Modo::Directa;
        o.origen = tpv(origen);
        o.destino = tpv(d);
        o.dbOrigen = o.dbDestino = corridas::baseDatosAplicacion(aplicacion);
        o.servidorCentral = central.servidor;
        o.recuperarContadores = a.contadores;
        o.recuperarTickets = a.tickets;
        o.eliminarDestino = a.eliminarDestino;
        o.crearDestino = a.crearDestino;
        o.actualizarEsquema = a.esquema;
        o.snp = corridas::snpAplicacion(aplicacion);
        o.rutaActualizador = rutaActualizador;
        o.empresa = empresa;
        preguntas << corridas::confirmacionesDe(o);
        opciones.push_back(o);
    }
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
    const corridas::ContextoCorrida ctx =
        contexto(central.base, aplicacion, std::make_shared<PreguntasDeLinea>(a.si, token, progreso), token);

    QJsonArray secciones;
    QStringList resultados;
    QList<int> codigos;
    for (size_t i = 0; i < destinos.size(); ++i) {
        const Caja& d = destinos[i];
        const corridas::OpcionesActualizacion& o = opciones[i];
        QJsonObject seccion{{QStringLiteral("caja"), d.nombre()},
                            {QStringLiteral("almacen"), d.almacen},
                            {QStringLiteral("codigo"), d.codigo},
                            {QStringLiteral("servidor"), d.host.trimmed()},
                            {QStringLiteral("responde"), bool(respuestas[i + 1])}};
        QJsonObject ruta{{QStringLiteral("central"), centralJson(central)},
                         {QStringLiteral("origen"), servidorYBase(origen.host, o.dbOrigen)},
                         {QStringLiteral("destino"), servidorYBase(d.host, o.dbDestino)},
                         {QStringLiteral("puente"), a.puente ? QJsonValue(servidorYBase(central.servidor, corridas::basePuente()))
                                                             : QJsonValue(QJsonValue::Null)}};
        seccion[QStringLiteral("ruta")] = ruta;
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
        const QString registro = guardar(ejecucionDe(central, o, inicio), informe);
        Desenlace desenlace = desenlaceDe(fallo, informe);
        if (colaFallida && desenlace.codigo == kHecho) desenlace = {QStringLiteral("con_errores"), kConErrores};

        completarSeccion(seccion, informe, desenlace, inicio, double(tiempo.elapsed()) / 1000.0, registro, erroresPropios);
        seccion[QStringLiteral("contadores")] = a.contadores ? QJsonValue(informe.contadoresJson()) : QJsonValue(QJsonValue::Null);
        seccion[QStringLiteral("tickets")] = a.tickets ? QJsonValue(informe.ticketsJson()) : QJsonValue(QJsonValue::Null);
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
