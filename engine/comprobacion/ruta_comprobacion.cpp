#include "ruta_comprobacion.h"

#include "engine/clsdbvexamoda.h"
#include "engine/corridas/actualizacion.h"
#include "engine/corridas/motor_corrida.h"
#include "engine/corridas/textos.h"
#include "platform/error.h"

#include <memory>

namespace comprobacion {

namespace {

clsTPV caja(const std::optional<clsTPV>& c)
{
    if (!c) throw platform::Error(9, QStringLiteral("Subíndice fuera del intervalo"));
    return *c;
}

std::unique_ptr<clsDBVexaMODA> motor(const corridas::OpcionesActualizacion& o, const corridas::ContextoCorrida& contexto)
{
    auto m = std::make_unique<clsDBVexaMODA>();
    m->setContexto(contexto);
    m->setCEmpresa(o.empresa);
    return m;
}

} // namespace

Resultado Comprobar(const corridas::OpcionesActualizacion& o, const corridas::ContextoCorrida& contexto)
{
    const corridas::CancelacionEnHilo cancelacion(contexto);
    const QString origen = caja(o.origen).Host(), destino = caja(o.destino).Host();
    Resultado r;
    if (o.modo == corridas::Modo::Directa) {
        corridas::ComprobarOrigenDestino(origen, o.dbOrigen, destino, o.dbDestino);
        auto m = motor(o, contexto);
        m->setSrvOrigen(origen);
        m->setSrvDestino(destino);
        m->setDBOrigen(o.dbOrigen);
        m->setDBDestino(o.dbDestino);
        m->setEliminarBDDestino(o.eliminarDestino);
        m->setServidorVexaGEST(o.servidorCentral);
        m->setCrearBDDestino(o.crearDestino);
        r.tramos << m->Comprobar();
        r.tramos.last().nombre = QStringLiteral("Directa");
        return r;
    }
    const QString puente = corridas::basePuente();
    corridas::ComprobarOrigenDestino(origen, o.dbOrigen, o.servidorCentral, puente);
    corridas::ComprobarOrigenDestino(o.servidorCentral, puente, destino, o.dbDestino);
    // The read pass drops and creates the bridge, so every table is created there.
    auto lectura = motor(o, contexto);
    lectura->setSrvOrigen(origen);
    lectura->setSrvDestino(o.servidorCentral);
    lectura->setDBOrigen(o.dbOrigen);
    lectura->setDBDestino(puente);
    lectura->setEliminarBDDestino(true);
    lectura->setCrearBDDestino(true);
    lectura->setServidorVexaGEST(o.servidorCentral);
    r.tramos << lectura->Comprobar();
    r.tramos.last().nombre = QStringLiteral("Origen -> puente");
    // The export pass leaves out the tables whose read failed, and copies what
    // the read pass will have put in the bridge: the source's tables.
    QStringList sinLeer;
    for (const Tabla& t : r.tramos.last().tablas)
        if (t.fallara()) sinLeer << t.nombre;
    auto exportacion = motor(o, contexto);
    exportacion->setSrvOrigen(o.servidorCentral);
    exportacion->setSrvDestino(destino);
    exportacion->setDBOrigen(puente);
    exportacion->setDBDestino(o.dbDestino);
    exportacion->setEliminarBDDestino(o.eliminarDestino);
    exportacion->setCrearBDDestino(o.crearDestino);
    exportacion->setTablasOmitidas(sinLeer);
    r.tramos << exportacion->Comprobar(origen, o.dbOrigen);
    r.tramos.last().nombre = QStringLiteral("Puente -> destino");
    return r;
}

} // namespace comprobacion
