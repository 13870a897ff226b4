// The direct update: one engine copies the source till's database straight
// into the target till's, then stamps, recovers and updates the target.

#include "corrida.h"

#include "ui_frmactualizarcaja.h"

#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/ui/ui.h"

using platform::ui::current;
using platform::ui::vbExclamation;

namespace {

platform::Error fueraDeIntervalo()
{
    return platform::Error(9, QStringLiteral("Subíndice fuera del intervalo"));
}

} // namespace

void frmActualizarCaja::Corrida::enVentana(const std::function<void(frmActualizarCaja&)>& f)
{
    trabajo->enVentana([&] {
        if (ventana) f(*ventana);
    });
}

void frmActualizarCaja::Corrida::EscribirResultado(const QString& nombre, const QString& detalle)
{
    enVentana([&](frmActualizarCaja& w) { w.EscribirResultado(nombre, detalle); });
}

void frmActualizarCaja::Corrida::NuevoMotor(const QString& sufijo, bool contarDeNuevo)
{
    SoltarMotor();
    enVentana([&](frmActualizarCaja& w) {
        w.mintTablas = 0;
        if (contarDeNuevo) w.mintErrores = 0;
        w.mstrSufijo = sufijo;
    });
    motor = ventanas::motorDeVentana(trabajo, dbCentral, esVexaMODA, ventana, oyente);
}

void frmActualizarCaja::Corrida::SoltarMotor()
{
    if (motor) {
        const QStringList lineas = motor->LineasCifrado();
        enVentana([&](frmActualizarCaja& w) { w.AnotarCifrado(lineas); });
    }
    motor.reset();
    oyente.reset();
}

clsTPV frmActualizarCaja::Corrida::TPVOrigen() const
{
    if (!origen) throw fueraDeIntervalo();
    return *origen;
}

clsTPV frmActualizarCaja::Corrida::TPVDestino() const
{
    if (!destino) throw fueraDeIntervalo();
    return *destino;
}

void frmActualizarCaja::Corrida::ejecutar()
{
    try {
        if (Opcion(0)) {
            ImportacionDirecta();
            trabajo->comprobar();
            enVentana([](frmActualizarCaja& w) { w.LimpiarCola(); });
        } else if (Opcion(6)) {
            ImportacionPuente();
            trabajo->comprobar();
            enVentana([](frmActualizarCaja& w) { w.LimpiarCola(); });
        }
    } catch (const platform::Error& e) {
        SoltarMotor();
        if (trabajo->cancelada()) enVentana([](frmActualizarCaja& w) { w.EscribirCancelacion(); });
        else EscribirResultado(QStringLiteral("ERROR[Actualizar]:") + e.description(), QString());
    } catch (const std::exception& e) {
        SoltarMotor();
        EscribirResultado(QStringLiteral("ERROR[Actualizar]:") + QString::fromLocal8Bit(e.what()), QString());
    }
    SoltarMotor();
}

QString frmActualizarCaja::NombreServidor() const
{
    if (!ConexionServidor)
        throw platform::objectNotSet();
    return ConexionServidor->property(QStringLiteral("Server Name"));
}

void frmActualizarCaja::ComprobarOrigenDestino(const QString& strSrvOrigen, const QString& strDBOrigen,
                                               const QString& strSrvDestino, const QString& strDBDestino)
{
    // The engine empties each target table before reading its source: onto itself it would lose the data.
    // Server and database names are compared as SQL Server's default collation does, without regard to case.
    if (QString::compare(strSrvOrigen, strSrvDestino, Qt::CaseInsensitive) == 0 &&
        QString::compare(strDBOrigen, strDBDestino, Qt::CaseInsensitive) == 0)
        throw platform::Error(platform::errors::kInvalidCall,
                              QStringLiteral("El origen y el destino son la misma base de datos: ") + strSrvDestino +
                                  QStringLiteral(".") + strDBDestino);
}

void frmActualizarCaja::Corrida::EscribirConfiguracion(int32_t lngResultado)
{
    EscribirResultado(QStringLiteral("Estableciendo configuración de la caja ") + motor->SrvDestino(),
                      lngResultado == -1  ? QStringLiteral("ERROR")
                      : lngResultado == 0 ? QStringLiteral("No Configurado")
                                          : QStringLiteral("Configurado"));
}

void frmActualizarCaja::Corrida::ImportacionDirecta()
{
    const QString strServidor = servidor;
    NuevoMotor(QStringLiteral(" importados"), true);

    motor->setCEmpresa(empresa);
    motor->setSrvOrigen(TPVOrigen().Host());
    motor->setSrvDestino(TPVDestino().Host());
    motor->setDBOrigen(dbOrigen);
    motor->setDBDestino(dbDestino);
    motor->setEliminarBDDestino(Opcion(3));
    motor->setServidorVexaGEST(strServidor);
    motor->setCrearBDDestino(Opcion(4));

    ComprobarOrigenDestino(motor->SrvOrigen(), motor->DBOrigen(), motor->SrvDestino(), motor->DBDestino());
    EscribirResultado(QStringLiteral("Importando datos ") + motor->SrvOrigen() + QStringLiteral(".") + motor->DBOrigen() +
                          QStringLiteral(" --> ") + motor->SrvDestino() + QStringLiteral(".") + motor->DBDestino(),
                      QString());
    motor->Importar();
    trabajo->comprobar();

    clsTPV destino = TPVDestino();
    const int32_t lngResultado = motor->SetTPVData(destino.Almacen(), destino.Codigo(), false);
    EscribirConfiguracion(lngResultado);

    if (Opcion(1)) {
        trabajo->comprobar();
        Paso(QStringLiteral("Recuperando contadores"));
        destino = TPVDestino();
        if (motor->RecuperarContadoresTickets(strServidor, destino.Almacen(), destino.Codigo()))
            EscribirResultado(QStringLiteral("Recuperendo contadores"), QStringLiteral("OK"));
        lineasContadores = motor->LineasContadores();
    }

    if (Opcion(5)) {
        trabajo->comprobar();
        EscribirResultado(QStringLiteral("Actualizando D.B. Destino"), QString());
        motor->setSNP_File(snp);
        motor->ActualizarBaseDatos(pathVexaDBUPDATE);
        Paso(QStringLiteral("Esperando al actualizador"));
        current().MsgBox(QStringLiteral("Una vez actualizada la base de datos, Click en aceptar para continuar.") +
                             QStringLiteral("\r\n") +
                             (Opcion(2) ? QStringLiteral("La importación de tickets puede fallar si la actualización de "
                                                         "la B.D. no se completa correctamente.")
                                        : QString()),
                         vbExclamation, QStringLiteral("Espera..."));
    }

    if (Opcion(2)) {
        trabajo->comprobar();
        Paso(QStringLiteral("Recuperando tickets"));
        destino = TPVDestino();
        motor->RecuperarTickets(strServidor, destino.Almacen(), destino.Codigo());
        EscribirResultado(QStringLiteral("Recuperando Tickets"), QStringLiteral("Terminado"));
    }

    SoltarMotor();
    EscribirResumen();
}

void frmActualizarCaja::Corrida::EscribirResumen()
{
    enVentana([&](frmActualizarCaja& w) {
        w.EscribirResumen();
        for (const QString& linea : lineasContadores) w.EscribirResultado(linea, QString());
    });
}
