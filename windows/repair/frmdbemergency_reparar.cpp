// The repair itself: the click on "Reparar", the procedure and the engine's events.

#include "frmdbemergency.h"

#include "ui_frmdbemergency.h"

#include "engine/clsdbvexamoda.h"
#include "platform/db/connection.h"
#include "platform/empresa/cempresa.h"
#include "platform/error.h"
#include "platform/sistema/sistema.h"
#include "platform/ui/ui.h"
#include "startup/modprincipal.h"
#include "windows/resultado.h"


using platform::ui::current;
using platform::ui::vbCritical;

void frmDBEmergency::cmdActualizar_Click()
{
    // The buttons stay enabled during a repair, and the line writer lets clicks through.
    if (mbReparando) return;
    const platform::ui::AskingWindow pregunta(this, m_ui->txtResult);
    mstrSNP = m_ui->txtSNP->text();
    m_ui->cmdGuardar->setEnabled(false);
    // Each repair's lines stand apart from what the box held before.
    if (!mstrResultado.isEmpty()) EscribirResultado(QString(), QString());
    mintInicioEjecucion = mstrResultado.size();
    mEjecucion = EjecucionActual();
    Reparar();
    GuardarEjecucion();
    m_ui->cmdGuardar->setEnabled(true);
}

ventanas::Ejecucion frmDBEmergency::EjecucionActual() const
{
    ventanas::Ejecucion e;
    e.ventana = windowTitle();
    e.prefijo = QStringLiteral("reparar");
    e.inicio = platform::sistema::Now();
    const QString central = ventanas::nombreServidor(ConexionServidor.get());
    e.ruta << QStringLiteral("Servidor central: ") + central << QStringLiteral("Servidor: ") + m_ui->txtHost->text()
           << QStringLiteral("Base de datos: ") + m_ui->txtDBOrigen->text()
           << QStringLiteral("Aplicación: ") + m_ui->cboAplicacion->currentText();
    return e;
}

void frmDBEmergency::GuardarEjecucion()
{
    const QString lineas = mstrResultado.mid(mintInicioEjecucion);
    if (lineas.isEmpty()) return;
    if (ventanas::guardarEjecucion(mEjecucion, lineas).isEmpty())
        EscribirResultado(ventanas::avisoNoGuardada(), QString());
}

void frmDBEmergency::cmdGuardar_Click()
{
    const platform::ui::AskingWindow pregunta(this, m_ui->txtResult);
    ventanas::guardarDondeElija(mEjecucion.inicio.isValid() ? mEjecucion : EjecucionActual(), mstrResultado);
}

void frmDBEmergency::Reparar()
{
    mbReparando = true;
    try {
        if (!ConexionServidor)
            throw platform::objectNotSet();
        const QString strServidor = ConexionServidor->property(QStringLiteral("Server Name"));
        if (!cEmpresa) CrearEmpresa();
        mintTablas = 0;
        mintErrores = 0;
        mstrSufijo = QStringLiteral(" importados");

        mclsImportar = std::make_unique<clsDBVexaMODA>();
        connect(mclsImportar.get(), &clsDBVexaMODA::AfterImport, this, &frmDBEmergency::mclsImportar_AfterImport);
        connect(mclsImportar.get(), &clsDBVexaMODA::Error, this, &frmDBEmergency::mclsImportar_Error);
        clsDBVexaMODA& importar = *mclsImportar;
        importar.setCEmpresa(cEmpresa);
        importar.setSrvOrigen(m_ui->txtHost->text());
        importar.setSrvDestino(m_ui->txtHost->text());
        importar.setDBOrigen(m_ui->txtDBOrigen->text());
        importar.setDBDestino(m_ui->txtDBOrigen->text() + QStringLiteral("_Temp"));
        importar.setEliminarBDDestino(false);
        importar.setServidorVexaGEST(strServidor);
        importar.setSNP_File(mstrSNP);
        importar.setCrearBDDestino(true);

        EscribirResultado(QStringLiteral("Importando datos ") + importar.SrvOrigen() + QStringLiteral(".") + importar.DBOrigen() +
                              QStringLiteral(" --> ") + importar.SrvDestino() + QStringLiteral(".") + importar.DBDestino(),
                          QString());
        importar.RepararBD();

        // The counters belong to the recreated database; a repair that stopped
        // before it leaves the database as it found it.
        if (importar.CopiaDeVuelta() && m_ui->cboAplicacion->currentText() != QLatin1String("VexaGest"))
            ContadoresTPV(strServidor);
        const QStringList estado = importar.EstadoFinal();

        mclsImportar.reset();
        EscribirResultado(QString(), QString());
        EscribirResultado(QStringLiteral("Importacion terminada"), QString());
        EscribirResultado(QStringLiteral("Tablas Importadas: ") + QString::number(mintTablas), QString());
        EscribirResultado(QStringLiteral("Errores:           ") + QString::number(mintErrores), QString());
        for (const QString& linea : estado) EscribirResultado(linea, QString());
    } catch (const platform::Error& e) {
        mclsImportar.reset();
        current().MsgBox(e.description(), vbCritical, QStringLiteral("frmDBEmergency:Reparar"));
    }
    mbReparando = false;
}

// Checks the till's counters against the central server and recovers them when they differ.
void frmDBEmergency::ContadoresTPV(const QString& strServidor)
{
    const auto sinTPV = [this] { EscribirResultado(QStringLiteral("Contadores no verificados: no hay TPV seleccionada"), QString()); };
    // The counter calls read the process-wide flag, which another window may have changed meanwhile.
    const auto esVexaMODA = [this] { return m_ui->cboAplicacion->currentText() == QLatin1String("VexaMODA"); };

    std::optional<clsTPV> tpv = TPVSeleccionada();
    if (!tpv) return sinTPV();
    modPrincipal::bEsVexaMODA = esVexaMODA();
    if (mclsImportar->VerificarContadoresTicket(strServidor, tpv->Almacen(), tpv->Codigo())) {
        EscribirResultado(QStringLiteral("Contadores"), QStringLiteral("OK"));
        return;
    }
    EscribirResultado(QStringLiteral("Recuperar contadores"), QString());
    tpv = TPVSeleccionada();
    if (!tpv) return sinTPV();
    modPrincipal::bEsVexaMODA = esVexaMODA();
    if (mclsImportar->RecuperarContadoresTickets(strServidor, tpv->Almacen(), tpv->Codigo()))
        EscribirResultado(QStringLiteral("Recupear Contadores"), QStringLiteral("OK"));
    else
        EscribirResultado(QStringLiteral("Recuperar Contadores"), QStringLiteral("ERROR"));
}

void frmDBEmergency::mclsImportar_AfterImport(const QString& table_name, int32_t RecordsAffected)
{
    const bool fallida = mclsImportar && mclsImportar->TablasFallidas().contains(table_name);
    EscribirResultado(table_name, ventanas::detalleRegistros(RecordsAffected, mstrSufijo, fallida));
    ++mintTablas;
}

void frmDBEmergency::mclsImportar_Error(const QString& table_name, const QString& ErrorDescription)
{
    EscribirResultado(table_name, QStringLiteral(" ERROR: ") + ErrorDescription);
    ++mintErrores;
}
