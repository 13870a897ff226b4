// The update's start and end, and what the direct and the bridge update share.

#include "actualizacion.h"

#include "pasos_actualizacion.h"

#include "platform/error.h"

namespace corridas {

void ComprobarOrigenDestino(const QString& srvOrigen, const QString& dbOrigen, const QString& srvDestino,
                            const QString& dbDestino)
{
    // The engine empties each target table before reading its source: onto itself it would lose the data.
    if (QString::compare(srvOrigen, srvDestino, Qt::CaseInsensitive) == 0 &&
        QString::compare(dbOrigen, dbDestino, Qt::CaseInsensitive) == 0)
        throw platform::Error(platform::errors::kInvalidCall,
                              QStringLiteral("El origen y el destino son la misma base de datos: ") + srvDestino +
                                  QStringLiteral(".") + dbDestino);
}

Fin Actualizar(const OpcionesActualizacion& opciones, const ContextoCorrida& contexto, Informe& informe)
{
    const CancelacionEnHilo enHilo(contexto);
    PasosActualizacion pasos{opciones, contexto, informe};
    try {
        if (opciones.modo == Modo::Directa) pasos.Directa();
        else pasos.Puente();
        pasos.soltar();
        comprobarCancelacion(contexto);
    } catch (const platform::Error&) {
        pasos.soltar();
        if (!cancelada(contexto)) throw;
        informe.fin(Fin::Cancelada, {});
        return Fin::Cancelada;
    }
    return Fin::Terminada;
}

clsTPV PasosActualizacion::Origen() const
{
    if (!o.origen) throw fueraDeIntervalo();
    return *o.origen;
}

clsTPV PasosActualizacion::Destino() const
{
    if (!o.destino) throw fueraDeIntervalo();
    return *o.destino;
}

platform::Error PasosActualizacion::fueraDeIntervalo()
{
    return platform::Error(9, QStringLiteral("Subíndice fuera del intervalo"));
}

void PasosActualizacion::nuevoMotor(Pase p)
{
    soltar();
    informe.pase(p);
    motor.emplace(contexto, informe);
}

void PasosActualizacion::soltar()
{
    if (motor) motor->soltar();
    motor.reset();
}

void PasosActualizacion::Contadores(const QString& servidor)
{
    informe.paso(QStringLiteral("Recuperando contadores"));
    const clsTPV destino = Destino();
    if ((*motor)->RecuperarContadoresTickets(servidor, destino.Almacen(), destino.Codigo()) && lineaContadoresOK)
        informe.linea(QStringLiteral("Recuperendo contadores"), QStringLiteral("OK"));
    informe.contadores((*motor)->LineasContadores());
}

void PasosActualizacion::Esquema(const QString& texto, const QString& titulo)
{
    (*motor)->setSNP_File(o.snp);
    const auto proceso = (*motor)->ActualizarBaseDatos(o.rutaActualizador);
    informe.paso(QStringLiteral("Esperando al actualizador"));
    if (contexto.preguntas)
        contexto.preguntas->esperarActualizador({texto, platform::ui::vbExclamation, titulo, proceso.get()});
}

void PasosActualizacion::Tickets(const QString& servidor, const QString& detalle)
{
    informe.paso(QStringLiteral("Recuperando tickets"));
    const clsTPV destino = Destino();
    (*motor)->RecuperarTickets(servidor, destino.Almacen(), destino.Codigo());
    informe.linea(QStringLiteral("Recuperando Tickets"), detalle);
}

} // namespace corridas
