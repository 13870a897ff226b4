// The bridge update: a read pass copies the source till's database into
// "TPV_Brige" on the central server, an export pass copies that into the
// target till's database and then stamps, recovers and updates the target.

#include "corrida.h"

#include "ui_frmactualizarcaja.h"

#include "engine/clsdbvexamoda.h"
#include "platform/error.h"
#include "platform/ui/ui.h"

using platform::ui::current;
using platform::ui::vbExclamation;

namespace {

const QString kPuente = QStringLiteral("TPV_Brige");
constexpr int32_t kBaseDatosEnUso = 3702;  // DROP DATABASE refused: another session is using it

} // namespace

void frmActualizarCaja::Corrida::ImportacionPuente()
{
    const QString strServidor = servidor;
    // Both passes are checked before the first sends anything; the export pass
    // again before its copy, as the target may have been changed meanwhile
    // (the read pass lets messages run).
    ComprobarOrigenDestino(TPVOrigen().Host(), dbOrigen, strServidor, kPuente);
    ComprobarOrigenDestino(strServidor, kPuente, TPVDestino().Host(), dbDestino);

    NuevoMotor(QStringLiteral(" leidos"), true);

    // Read pass. The bridge is the tool's own scratch database, so it is dropped
    // and created without asking: nothing of an earlier run may reach the till.
    motor->setCEmpresa(empresa);
    motor->setSrvOrigen(TPVOrigen().Host());
    motor->setSrvDestino(strServidor);
    motor->setDBOrigen(dbOrigen);
    motor->setDBDestino(kPuente);
    motor->setEliminarBDDestino(true);
    motor->setConfirmarEliminarBDDestino(false);
    motor->setCrearBDDestino(true);
    motor->setServidorVexaGEST(strServidor);

    EscribirResultado(QStringLiteral("Leyendo datos de ") + motor->SrvOrigen() + QStringLiteral(".") +
                          motor->DBOrigen(),
                      QString());
    // Another workstation's bridge run would drop, refill or half-fill the
    // bridge between this run's passes: the bridge is this run's until its
    // export pass ends, and the next one waits.
    auto bloqueo = motor->BloquearPuente(strServidor, kPuente, [this] {
        enVentana([](frmActualizarCaja& w) {
            if (w.mPanel) w.mPanel->paso(QStringLiteral("Esperando a que termine otra actualización por puente..."));
        });
    });
    try {
        motor->Importar();
    } catch (const platform::Error& e) {
        if (e.nativeError() != kBaseDatosEnUso) throw;
        // Another workstation's bridge run, most likely: its data must not be mixed with this one's.
        if (trabajo->cancelada()) throw;
        throw platform::Error(e.number(),
                              QStringLiteral("La base de datos puente ") + strServidor + QStringLiteral(".") + kPuente +
                                  QStringLiteral(" está en uso por otra sesión y no se ha podido vaciar. No se ha enviado "
                                                 "nada a la caja destino; vuelva a intentarlo cuando termine la otra "
                                                 "actualización."),
                              e.nativeError());
    }
    // A table the bridge does not hold whole is not exported, so the till keeps its own rows.
    trabajo->comprobar();
    const QStringList tablasSinLeer = motor->TablasFallidas();
    clsTPV destino = TPVDestino();
    motor->SetTPVData(destino.Almacen(), destino.Codigo(), true);
    if (Opcion(1)) {
        Paso(QStringLiteral("Recuperando contadores"));
        destino = TPVDestino();
        motor->RecuperarContadoresTickets(strServidor, destino.Almacen(), destino.Codigo());
    }
    SoltarMotor();

    // Export pass. ServidorVexaGEST stays empty: the bridge is copied as a till's database.
    // The read pass's errors stay counted in the summary.
    NuevoMotor(QStringLiteral(" importados"), false);
    motor->setCEmpresa(empresa);
    motor->setSrvOrigen(strServidor);
    motor->setSrvDestino(TPVDestino().Host());
    motor->setDBOrigen(kPuente);
    motor->setDBDestino(dbDestino);
    motor->setEliminarBDDestino(Opcion(3));
    motor->setCrearBDDestino(Opcion(4));
    motor->setTablasOmitidas(tablasSinLeer);

    ComprobarOrigenDestino(motor->SrvOrigen(), motor->DBOrigen(), motor->SrvDestino(),
                           motor->DBDestino());
    EscribirResultado(QString(), QString());
    EscribirResultado(QStringLiteral("Exportar datos a ") + motor->SrvDestino() + QStringLiteral(".") +
                          motor->DBDestino(),
                      QString());
    for (const QString& tabla : tablasSinLeer)
        EscribirResultado(tabla, QStringLiteral("No exportada: su lectura falló; la caja conserva sus datos"));
    motor->Importar();
    trabajo->comprobar();

    destino = TPVDestino();
    const int32_t lngResultado = motor->SetTPVData(destino.Almacen(), destino.Codigo(), false);
    EscribirConfiguracion(lngResultado);

    if (Opcion(1)) {
        trabajo->comprobar();
        EscribirResultado(QStringLiteral("Recuperendo contadores"), QString());
        Paso(QStringLiteral("Recuperando contadores"));
        destino = TPVDestino();
        motor->RecuperarContadoresTickets(strServidor, destino.Almacen(), destino.Codigo());
        lineasContadores = motor->LineasContadores();
    }

    if (Opcion(5)) {
        trabajo->comprobar();
        motor->setSNP_File(snp);
        motor->ActualizarBaseDatos(pathVexaDBUPDATE);
        Paso(QStringLiteral("Esperando al actualizador"));
        current().MsgBox(QStringLiteral("Click en aceptar una vez actualizada la base de datos."), vbExclamation,
                         QStringLiteral("Espera..,"));
    }

    if (Opcion(2)) {
        trabajo->comprobar();
        Paso(QStringLiteral("Recuperando tickets"));
        destino = TPVDestino();
        motor->RecuperarTickets(strServidor, destino.Almacen(), destino.Codigo());
        EscribirResultado(QStringLiteral("Recuperando Tickets"), QString());
    }

    SoltarMotor();
    bloqueo.reset();
    EscribirResumen();
}
