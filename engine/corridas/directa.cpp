// The direct update: one engine copies the source till's database straight
// into the target till's, then stamps, recovers and updates the target.

#include "pasos_actualizacion.h"

namespace corridas {

void PasosActualizacion::Directa()
{
    const QString strServidor = o.servidorCentral;
    nuevoMotor(Pase::Importacion);
    clsDBVexaMODA& m = **motor;
    m.setCEmpresa(o.empresa);
    m.setSrvOrigen(Origen().Host());
    m.setSrvDestino(Destino().Host());
    m.setDBOrigen(o.dbOrigen);
    m.setDBDestino(o.dbDestino);
    m.setEliminarBDDestino(o.eliminarDestino);
    m.setServidorVexaGEST(strServidor);
    m.setCrearBDDestino(o.crearDestino);
    m.setVerificarDatos(o.verificarDatos);

    ComprobarOrigenDestino(m.SrvOrigen(), m.DBOrigen(), m.SrvDestino(), m.DBDestino());
    informe.linea(QStringLiteral("Importando datos ") + m.SrvOrigen() + QStringLiteral(".") + m.DBOrigen() +
                      QStringLiteral(" --> ") + m.SrvDestino() + QStringLiteral(".") + m.DBDestino(),
                  QString());
    m.Importar();
    comprobar();

    const clsTPV destino = Destino();
    informe.configuracion(m.SrvDestino(), m.SetTPVData(destino.Almacen(), destino.Codigo(), false));

    if (o.recuperarContadores) {
        comprobar();
        Contadores(strServidor);
    }
    if (o.actualizarEsquema) {
        comprobar();
        informe.linea(QStringLiteral("Actualizando D.B. Destino"), QString());
        Esquema(QStringLiteral("Una vez actualizada la base de datos, Click en aceptar para continuar.") + QStringLiteral("\r\n") +
                    (o.recuperarTickets ? QStringLiteral("La importación de tickets puede fallar si la actualización de "
                                                         "la B.D. no se completa correctamente.")
                                        : QString()),
                QStringLiteral("Espera..."));
    }
    if (o.recuperarTickets) {
        comprobar();
        Tickets(strServidor, QStringLiteral("Terminado"));
    }
    soltar();
    informe.fin(Fin::Terminada, {});
}

} // namespace corridas
