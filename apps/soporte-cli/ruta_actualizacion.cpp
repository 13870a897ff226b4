#include "ruta_actualizacion.h"

#include "inicio.h"
#include "informe_json.h"

#include "engine/corridas/textos.h"
#include "engine/corridas/registro.h"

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

} // namespace

RutaActualizacion rutaActualizacion(const ArgsActualizar& a, const Central& central, const std::vector<Caja>& cajas,
                                    const QString& rutaActualizador)
{
    RutaActualizacion r;
    r.aplicacion = *corridas::aplicacionDeNombre(a.aplicacion);
    r.origen = resolverCaja(cajas, a.origen);
    for (const QString& especificacion : a.destinos) {
        const Caja& d = resolverCaja(cajas, especificacion);
        for (const Caja& otra : r.destinos)
            if (otra.almacen == d.almacen && otra.codigo == d.codigo)
                throw ErrorDeUso(QStringLiteral("la caja %1 está más de una vez entre los destinos").arg(d.nombre()));
        r.destinos.push_back(d);
    }
    const std::shared_ptr<platform::empresa::cEmpresa> empresa = empresaDe(central);
    for (const Caja& d : r.destinos) {
        corridas::OpcionesActualizacion o;
        o.modo = a.puente ? corridas::Modo::Puente : corridas::Modo::Directa;
        o.origen = tpv(r.origen);
        o.destino = tpv(d);
        o.dbOrigen = o.dbDestino = corridas::baseDatosAplicacion(r.aplicacion);
        o.servidorCentral = central.servidor;
        o.recuperarContadores = a.contadores;
        o.recuperarTickets = a.tickets;
        o.eliminarDestino = a.eliminarDestino;
        o.crearDestino = a.crearDestino;
        o.actualizarEsquema = a.esquema;
        o.verificarDatos = a.verificar;
        o.snp = corridas::snpAplicacion(r.aplicacion);
        o.rutaActualizador = rutaActualizador;
        o.empresa = empresa;
        r.opciones.push_back(o);
    }
    return r;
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
            {QStringLiteral("verificar"), a.verificar},
            {QStringLiteral("si"), a.si}};
}

QJsonObject seccionDestino(const Central& central, const Caja& origen, const Caja& d, const corridas::OpcionesActualizacion& o)
{
    const bool puente = o.modo == corridas::Modo::Puente;
    const QJsonObject ruta{{QStringLiteral("central"), centralJson(central)},
                           {QStringLiteral("origen"), servidorYBase(origen.host, o.dbOrigen)},
                           {QStringLiteral("destino"), servidorYBase(d.host, o.dbDestino)},
                           {QStringLiteral("puente"), puente ? QJsonValue(servidorYBase(central.servidor, corridas::basePuente()))
                                                             : QJsonValue(QJsonValue::Null)}};
    return {{QStringLiteral("caja"), d.nombre()},
            {QStringLiteral("almacen"), d.almacen},
            {QStringLiteral("codigo"), d.codigo},
            {QStringLiteral("servidor"), d.host.trimmed()},
            {QStringLiteral("ruta"), ruta}};
}

corridas::Ejecucion ejecucionDe(const Central& central, const corridas::OpcionesActualizacion& o, const QDateTime& inicio,
                                const QString& prefijo)
{
    corridas::Ejecucion e;
    e.ventana = QStringLiteral("Actualizar Datos Caja");
    e.prefijo = prefijo;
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
    if (o.verificarDatos) marcadas << QStringLiteral("Verificar datos");
    e.ruta << QStringLiteral("Opciones: ") + marcadas.join(QStringLiteral("; "));
    e.ruta << QStringLiteral("Programa: soporte-cli");
    return e;
}

} // namespace cli
