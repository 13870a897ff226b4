#include "ruta_comprobacion.h"

namespace comprobacion {

namespace {

std::unique_ptr<clsDBVexaMODA> motor(const Peticion& p, clsDBVexaMODA::Oyente* oyente)
{
    auto m = std::make_unique<clsDBVexaMODA>();
    m->setCancelacion(p.cancelacion);
    m->setBaseDatosCentral(p.dbCentral);
    m->setEsVexaMODA(p.esVexaMODA);
    m->setCEmpresa(p.empresa);
    m->setOyente(oyente);
    return m;
}

} // namespace

Resultado comprobarRuta(const Peticion& p, clsDBVexaMODA::Oyente* oyente)
{
    Resultado r;
    if (p.puente.isEmpty()) {
        auto m = motor(p, oyente);
        m->setSrvOrigen(p.srvOrigen);
        m->setSrvDestino(p.srvDestino);
        m->setDBOrigen(p.dbOrigen);
        m->setDBDestino(p.dbDestino);
        m->setEliminarBDDestino(p.eliminarDestino);
        m->setServidorVexaGEST(p.servidorCentral);
        m->setCrearBDDestino(p.crearDestino);
        r.tramos << m->Comprobar();
        r.tramos.last().nombre = QStringLiteral("Directa");
        return r;
    }
    // The read pass drops and creates the bridge, so every table is created there.
    auto lectura = motor(p, oyente);
    lectura->setSrvOrigen(p.srvOrigen);
    lectura->setSrvDestino(p.servidorCentral);
    lectura->setDBOrigen(p.dbOrigen);
    lectura->setDBDestino(p.puente);
    lectura->setEliminarBDDestino(true);
    lectura->setCrearBDDestino(true);
    lectura->setServidorVexaGEST(p.servidorCentral);
    r.tramos << lectura->Comprobar();
    r.tramos.last().nombre = QStringLiteral("Origen -> puente");
    // The export pass leaves out the tables whose read failed, and copies what
    // the read pass will have put in the bridge: the source's tables.
    QStringList sinLeer;
    for (const Tabla& t : r.tramos.last().tablas)
        if (t.fallara()) sinLeer << t.nombre;
    auto exportacion = motor(p, oyente);
    exportacion->setSrvOrigen(p.servidorCentral);
    exportacion->setSrvDestino(p.srvDestino);
    exportacion->setDBOrigen(p.puente);
    exportacion->setDBDestino(p.dbDestino);
    exportacion->setEliminarBDDestino(p.eliminarDestino);
    exportacion->setCrearBDDestino(p.crearDestino);
    exportacion->setTablasOmitidas(sinLeer);
    r.tramos << exportacion->Comprobar(p.srvOrigen, p.dbOrigen);
    r.tramos.last().nombre = QStringLiteral("Puente -> destino");
    return r;
}

} // namespace comprobacion
