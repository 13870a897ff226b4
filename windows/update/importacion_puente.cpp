// The bridge update: a read pass copies the source till's database into
// "TPV_Brige" on the central server, an export pass copies that into the
// target till's database and then stamps, recovers and updates the target.

#include "frmactualizarcaja.h"

#include "ui_frmactualizarcaja.h"

#include "engine/clsdbvexamoda.h"
#include "platform/ui/ui.h"

using platform::ui::current;
using platform::ui::vbExclamation;

namespace {

const QString kPuente = QStringLiteral("TPV_Brige");

} // namespace

void frmActualizarCaja::ImportacionPuente()
{
    const QString strServidor = NombreServidor();
    // Both passes are checked before the first sends anything; the export pass
    // again before its copy, as the target may have been changed meanwhile
    // (the read pass lets messages run).
    ComprobarOrigenDestino(TPVOrigen().Host(), m_ui->txtDBOrigen->text(), strServidor, kPuente);
    ComprobarOrigenDestino(strServidor, kPuente, TPVDestino().Host(), m_ui->txtDBDestino->text());

    mstrSufijo = QStringLiteral(" leidos");
    NuevoMotor();

    // Read pass. The bridge database is never dropped and is created when missing.
    mclsImportar->setCEmpresa(cEmpresa);
    mclsImportar->setSrvOrigen(TPVOrigen().Host());
    mclsImportar->setSrvDestino(strServidor);
    mclsImportar->setDBOrigen(m_ui->txtDBOrigen->text());
    mclsImportar->setDBDestino(kPuente);
    mclsImportar->setCrearBDDestino(true);
    mclsImportar->setServidorVexaGEST(strServidor);

    EscribirResultado(QStringLiteral("Leyendo datos de ") + mclsImportar->SrvOrigen() + QStringLiteral(".") +
                          mclsImportar->DBOrigen(),
                      QString());
    mclsImportar->Importar();
    clsTPV destino = TPVDestino();
    mclsImportar->SetTPVData(destino.Almacen(), destino.Codigo(), true);
    if (Opcion(1)) {
        destino = TPVDestino();
        FijarAplicacion();
        mclsImportar->RecuperarContadoresTickets(strServidor, destino.Almacen(), destino.Codigo());
    }
    mclsImportar.reset();

    // Export pass. ServidorVexaGEST stays empty: the bridge is copied as a till's database.
    mintTablas = 0;
    mintErrores = 0;
    mstrSufijo = QStringLiteral(" importados");
    NuevoMotor();
    mclsImportar->setCEmpresa(cEmpresa);
    mclsImportar->setSrvOrigen(strServidor);
    mclsImportar->setSrvDestino(TPVDestino().Host());
    mclsImportar->setDBOrigen(kPuente);
    mclsImportar->setDBDestino(m_ui->txtDBDestino->text());
    mclsImportar->setEliminarBDDestino(Opcion(3));
    mclsImportar->setCrearBDDestino(Opcion(4));

    ComprobarOrigenDestino(mclsImportar->SrvOrigen(), mclsImportar->DBOrigen(), mclsImportar->SrvDestino(),
                           mclsImportar->DBDestino());
    EscribirResultado(QString(), QString());
    EscribirResultado(QStringLiteral("Exportar datos a ") + mclsImportar->SrvDestino() + QStringLiteral(".") +
                          mclsImportar->DBDestino(),
                      QString());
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
