// The bridge update: a read pass copies the source till's database into
// "TPV_Brige" on the central server, an export pass copies that into the
// target till's database and then stamps, recovers and updates the target.

#include "pasos_actualizacion.h"
#include "textos.h"

namespace corridas {

namespace {

constexpr int32_t kBaseDatosEnUso = 3702;  // DROP DATABASE refused: another session is using it

} // namespace

void PasosActualizacion::Puente()
{
    const QString strServidor = o.servidorCentral;
    const QString kPuente = basePuente();
    // Both passes are checked before the first sends anything; the export pass again before its copy.
    ComprobarOrigenDestino(Origen().Host(), o.dbOrigen, strServidor, kPuente);
    ComprobarOrigenDestino(strServidor, kPuente, Destino().Host(), o.dbDestino);

    nuevoMotor(Pase::LecturaPuente);
    // Read pass. The bridge is the tool's own scratch database, so it is dropped
    // and created without asking: nothing of an earlier run may reach the till.
    {
        clsDBVexaMODA& m = **motor;
        m.setCEmpresa(o.empresa);
        m.setSrvOrigen(Origen().Host());
        m.setSrvDestino(strServidor);
        m.setDBOrigen(o.dbOrigen);
        m.setDBDestino(kPuente);
        m.setEliminarBDDestino(true);
        m.setConfirmarEliminarBDDestino(false);
        m.setCrearBDDestino(true);
        m.setServidorVexaGEST(strServidor);
        m.setVerificarDatos(o.verificarDatos);
        informe.linea(QStringLiteral("Leyendo datos de ") + m.SrvOrigen() + QStringLiteral(".") + m.DBOrigen(), QString());
    }
    // Another workstation's bridge run would drop, refill or half-fill the
    // bridge between this run's passes: the bridge is this run's until its
    // export pass ends, and the next one waits.
    auto bloqueo = (*motor)->BloquearPuente(strServidor, kPuente, [this] {
        informe.paso(QStringLiteral("Esperando a que termine otra actualización por puente..."));
    });
    try {
        (*motor)->Importar();
    } catch (const platform::Error& e) {
        if (e.nativeError() != kBaseDatosEnUso) throw;
        // Another workstation's bridge run, most likely: its data must not be mixed with this one's.
        if (cancelada(contexto)) throw;
        throw platform::Error(e.number(),
                              QStringLiteral("La base de datos puente ") + strServidor + QStringLiteral(".") + kPuente +
                                  QStringLiteral(" está en uso por otra sesión y no se ha podido vaciar. No se ha enviado "
                                                 "nada a la caja destino; vuelva a intentarlo cuando termine la otra "
                                                 "actualización."),
                              e.nativeError());
    }
    // A table the bridge does not hold whole is not exported, so the till keeps its own rows.
    comprobar();
    const QStringList tablasSinLeer = motor->fallidas();
    clsTPV destino = Destino();
    (*motor)->SetTPVData(destino.Almacen(), destino.Codigo(), true);
    if (o.recuperarContadores) {
        informe.paso(QStringLiteral("Recuperando contadores"));
        destino = Destino();
        (*motor)->RecuperarContadoresTickets(strServidor, destino.Almacen(), destino.Codigo());
    }

    // Export pass. ServidorVexaGEST stays empty: the bridge is copied as a till's database.
    // The read pass's errors stay counted in the summary.
    nuevoMotor(Pase::ExportacionPuente);
    clsDBVexaMODA& m = **motor;
    m.setCEmpresa(o.empresa);
    m.setSrvOrigen(strServidor);
    m.setSrvDestino(Destino().Host());
    m.setDBOrigen(kPuente);
    m.setDBDestino(o.dbDestino);
    m.setEliminarBDDestino(o.eliminarDestino);
    m.setCrearBDDestino(o.crearDestino);
    m.setVerificarDatos(o.verificarDatos);
    m.setTablasOmitidas(tablasSinLeer);

    ComprobarOrigenDestino(m.SrvOrigen(), m.DBOrigen(), m.SrvDestino(), m.DBDestino());
    informe.linea(QString(), QString());
    informe.linea(QStringLiteral("Exportar datos a ") + m.SrvDestino() + QStringLiteral(".") + m.DBDestino(), QString());
    for (const QString& tabla : tablasSinLeer)
        informe.linea(tabla, QStringLiteral("No exportada: su lectura falló; la caja conserva sus datos"));
    m.Importar();
    comprobar();

    destino = Destino();
    informe.configuracion(m.SrvDestino(), m.SetTPVData(destino.Almacen(), destino.Codigo(), false));

    if (o.recuperarContadores) {
        comprobar();
        informe.linea(QStringLiteral("Recuperendo contadores"), QString());
        lineaContadoresOK = false;
        Contadores(strServidor);
    }
    if (o.actualizarEsquema) {
        comprobar();
        Esquema(QStringLiteral("Click en aceptar una vez actualizada la base de datos."), QStringLiteral("Espera..,"));
    }
    if (o.recuperarTickets) {
        comprobar();
        Tickets(strServidor, QString());
    }
    soltar();
    bloqueo.reset();
    informe.fin(Fin::Terminada, {});
}

} // namespace corridas
