// The bridge update: a read pass copies the source till's database into
// "TPV_Brige" on the central server, an export pass copies that into the
// target till's database and then stamps, recovers and updates the target.

#include "frmactualizarcaja.h"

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

void frmActualizarCaja::ImportacionPuente()
{
    const QString strServidor = NombreServidor();
    // Both passes are checked before the first sends anything; the export pass
    // again before its copy, as the target may have been changed meanwhile
    // (the read pass lets messages run).
    ComprobarOrigenDestino(TPVOrigen().Host(), m_ui->txtDBOrigen->text(), strServidor, kPuente);
    ComprobarOrigenDestino(strServidor, kPuente, TPVDestino().Host(), m_ui->txtDBDestino->text());

    mintTablas = 0;
    mintErrores = 0;
    mstrSufijo = QStringLiteral(" leidos");
    NuevoMotor();

    // Read pass. The bridge is the tool's own scratch database, so it is dropped
    // and created without asking: nothing of an earlier run may reach the till.
    mclsImportar->setCEmpresa(cEmpresa);
    mclsImportar->setSrvOrigen(TPVOrigen().Host());
    mclsImportar->setSrvDestino(strServidor);
    mclsImportar->setDBOrigen(m_ui->txtDBOrigen->text());
    mclsImportar->setDBDestino(kPuente);
    mclsImportar->setEliminarBDDestino(true);
    mclsImportar->setConfirmarEliminarBDDestino(false);
    mclsImportar->setCrearBDDestino(true);
    mclsImportar->setServidorVexaGEST(strServidor);

    EscribirResultado(QStringLiteral("Leyendo datos de ") + mclsImportar->SrvOrigen() + QStringLiteral(".") +
                          mclsImportar->DBOrigen(),
                      QString());
    try {
        mclsImportar->Importar();
    } catch (const platform::Error& e) {
        if (e.nativeError() != kBaseDatosEnUso) throw;
        // Another workstation's bridge run, most likely: its data must not be mixed with this one's.
        throw platform::Error(e.number(),
                              QStringLiteral("La base de datos puente ") + strServidor + QStringLiteral(".") + kPuente +
                                  QStringLiteral(" está en uso por otra sesión y no se ha podido vaciar. No se ha enviado "
                                                 "nada a la caja destino; vuelva a intentarlo cuando termine la otra "
                                                 "actualización."),
                              e.nativeError());
    }
    // A table the bridge does not hold whole is not exported, so the till keeps its own rows.
    const QStringList tablasSinLeer = mclsImportar->TablasFallidas();
    clsTPV destino = TPVDestino();
    mclsImportar->SetTPVData(destino.Almacen(), destino.Codigo(), true);
    if (Opcion(1)) {
        destino = TPVDestino();
        FijarAplicacion();
        mclsImportar->RecuperarContadoresTickets(strServidor, destino.Almacen(), destino.Codigo());
    }
    mclsImportar.reset();

    // Export pass. ServidorVexaGEST stays empty: the bridge is copied as a till's database.
    // The read pass's errors stay counted in the summary.
    mintTablas = 0;
    mstrSufijo = QStringLiteral(" importados");
    NuevoMotor();
    mclsImportar->setCEmpresa(cEmpresa);
    mclsImportar->setSrvOrigen(strServidor);
    mclsImportar->setSrvDestino(TPVDestino().Host());
    mclsImportar->setDBOrigen(kPuente);
    mclsImportar->setDBDestino(m_ui->txtDBDestino->text());
    mclsImportar->setEliminarBDDestino(Opcion(3));
    mclsImportar->setCrearBDDestino(Opcion(4));
    mclsImportar->setTablasOmitidas(tablasSinLeer);

    ComprobarOrigenDestino(mclsImportar->SrvOrigen(), mclsImportar->DBOrigen(), mclsImportar->SrvDestino(),
                           mclsImportar->DBDestino());
    EscribirResultado(QString(), QString());
    EscribirResultado(QStringLiteral("Exportar datos a ") + mclsImportar->SrvDestino() + QStringLiteral(".") +
                          mclsImportar->DBDestino(),
                      QString());
    for (const QString& tabla : tablasSinLeer)
        EscribirResultado(tabla, QStringLiteral("No exportada: su lectura falló; la caja conserva sus datos"));
    mclsImportar->Importar();

    destino = TPVDestino();
    const int32_t lngResultado = mclsImportar->SetTPVData(destino.Almacen(), destino.Codigo(), false);
    EscribirConfiguracion(lngResultado);

    if (Opcion(1)) {
        EscribirResultado(QStringLiteral("Recuperendo contadores"), QString());
        destino = TPVDestino();
        FijarAplicacion();
        mclsImportar->RecuperarContadoresTickets(strServidor, destino.Almacen(), destino.Codigo());
    }

    if (Opcion(5)) {
        mclsImportar->setSNP_File(mstrSNP);
        mclsImportar->ActualizarBaseDatos(mstrPathVexaDBUPDATE);
        current().MsgBox(QStringLiteral("Click en aceptar una vez actualizada la base de datos."), vbExclamation,
                         QStringLiteral("Espera..,"));
    }

    if (Opcion(2)) {
        destino = TPVDestino();
        mclsImportar->RecuperarTickets(strServidor, destino.Almacen(), destino.Codigo());
        EscribirResultado(QStringLiteral("Recuperando Tickets"), QString());
    }

    mclsImportar.reset();
    EscribirResumen();
}
