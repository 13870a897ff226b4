// The repair procedure: one engine's RepararBD, then the till's counters.

#include "reparacion.h"

#include "motor_corrida.h"

#include "engine/errores.h"
#include "platform/error.h"

namespace corridas {

namespace {

// Checks the till's counters against the central server and recovers them when they differ.
void ContadoresTPV(clsDBVexaMODA& motor, const OpcionesReparacion& o, Informe& informe)
{
    if (!o.caja) {
        informe.linea(QStringLiteral("Contadores no verificados: no hay TPV seleccionada"), QString());
        return;
    }
    informe.paso(QStringLiteral("Comprobando contadores"));
    if (motor.VerificarContadoresTicket(o.servidorCentral, o.caja->Almacen(), o.caja->Codigo())) {
        informe.linea(QStringLiteral("Contadores"), QStringLiteral("OK"));
        return;
    }
    informe.linea(QStringLiteral("Recuperar contadores"), QString());
    informe.paso(QStringLiteral("Recuperando contadores"));
    if (motor.RecuperarContadoresTickets(o.servidorCentral, o.caja->Almacen(), o.caja->Codigo()))
        informe.linea(QStringLiteral("Recupear Contadores"), QStringLiteral("OK"));
    else
        informe.linea(QStringLiteral("Recuperar Contadores"), QStringLiteral("ERROR"));
    for (const QString& linea : motor.LineasContadores()) informe.linea(linea, QString());
}

} // namespace

Fin Reparar(const OpcionesReparacion& o, const ContextoCorrida& contexto, Informe& informe)
{
    const CancelacionEnHilo enHilo(contexto);
    informe.pase(Pase::Reparacion);
    MotorCorrida motor(contexto, informe);
    clsDBVexaMODA& importar = *motor;
    importar.setCEmpresa(o.empresa);
    importar.setSrvOrigen(o.host);
    importar.setSrvDestino(o.host);
    importar.setDBOrigen(o.baseDatos);
    importar.setDBDestino(o.baseDatos + QStringLiteral("_Temp"));
    importar.setEliminarBDDestino(false);
    importar.setServidorVexaGEST(o.servidorCentral);
    importar.setSNP_File(o.snp);
    importar.setCrearBDDestino(true);
    importar.setVerificarDatos(o.verificarDatos);

    try {
        informe.linea(QStringLiteral("Importando datos ") + importar.SrvOrigen() + QStringLiteral(".") + importar.DBOrigen() +
                          QStringLiteral(" --> ") + importar.SrvDestino() + QStringLiteral(".") + importar.DBDestino(),
                      QString());
        try {
            importar.RepararBD();
        } catch (const platform::Error& e) {
            // Stopped by a cancel, or by a No to one of the engine's questions: no error, a line.
            if (!cancelada(contexto) && e.number() != motor::errores::kCanceladoPorUsuario) {
                // What the server was left with comes before the failure's message.
                for (const QString& linea : importar.EstadoFinal()) informe.linea(linea, QString());
                throw;
            }
            const QStringList estado = importar.EstadoFinal();
            motor.soltar();
            informe.fin(Fin::Cancelada, estado);
            return Fin::Cancelada;
        }
        // The counters belong to the recreated database; a repair that stopped
        // before it leaves the database as it found it.
        if (importar.CopiaDeVuelta() && o.aplicacion != Aplicacion::VexaGest && !cancelada(contexto))
            ContadoresTPV(importar, o, informe);
    } catch (const platform::Error&) {
        motor.soltar();
        throw;
    }
    const QStringList estado = importar.EstadoFinal();
    motor.soltar();
    const Fin f = cancelada(contexto) ? Fin::Cancelada : Fin::Terminada;
    informe.fin(f, estado);
    return f;
}

} // namespace corridas
