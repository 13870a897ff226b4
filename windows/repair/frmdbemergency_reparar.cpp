// The repair itself: the click on "Reparar", the procedure and the engine's events.

#include "frmdbemergency.h"

#include "ui_frmdbemergency.h"

#include "engine/clsdbvexamoda.h"
#include "engine/errores.h"
#include "platform/db/connection.h"
#include "platform/empresa/cempresa.h"
#include "platform/error.h"
#include "platform/sistema/sistema.h"
#include "platform/ui/ui.h"
#include "startup/modprincipal.h"
#include "windows/resultado.h"
#include "windows/trabajo.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>


using platform::ui::current;
using platform::ui::vbCritical;

struct frmDBEmergency::Corrida {
    std::shared_ptr<ventanas::Trabajo> trabajo;
    QPointer<frmDBEmergency> ventana;  // read on the window's thread only
    QString host, dbOrigen, servidor, snp, aplicacion, dbCentral;
    std::optional<clsTPV> tpv;
    std::shared_ptr<platform::empresa::cEmpresa> empresa;
    std::unique_ptr<clsDBVexaMODA> motor;
    std::unique_ptr<ventanas::OyenteVentana> oyente;

    void enVentana(const std::function<void(frmDBEmergency&)>& f)
    {
        trabajo->enVentana([&] {
            if (ventana) f(*ventana);
        });
    }
    void EscribirResultado(const QString& nombre, const QString& detalle)
    {
        enVentana([&](frmDBEmergency& w) { w.EscribirResultado(nombre, detalle); });
    }
    // The step the progress panel shows until the next table.
    void Paso(const QString& paso)
    {
        enVentana([&](frmDBEmergency& w) {
            if (w.mPanel) w.mPanel->paso(paso);
        });
    }

    // Lets the engine go, its sessions' encryption noted in the run's header first.
    void SoltarMotor()
    {
        if (motor) {
            const QStringList lineas = motor->LineasCifrado();
            enVentana([&](frmDBEmergency& w) {
                for (const QString& linea : lineas)
                    if (!w.mEjecucion.ruta.contains(linea)) w.mEjecucion.ruta << linea;
            });
        }
        motor.reset();
    }
    void Reparar();
    void ContadoresTPV(const QString& strServidor);
    void Resumen(bool cancelada, const QStringList& estado);
};

void frmDBEmergency::cmdActualizar_Click()
{
    // "Reparar" is disabled during a repair; "Cerrar" asks whether to stop it.
    if (mbReparando) return;
    const platform::ui::AskingWindow pregunta(this, m_ui->txtResult);
    // A till chosen from the list that did not answer is asked about first.
    if (m_ui->cboCajaOrigen->currentIndex() >= 0 && m_ui->lblPingOrigen->text() == ventanas::textoNoConectada() &&
        !ventanas::confirmarSinRespuesta(
            {QStringLiteral("La caja %1 aparece como No Conectada.").arg(m_ui->txtHost->text())}))
        return;
    mstrSNP = m_ui->txtSNP->text();
    m_ui->cmdGuardar->setEnabled(false);
    // Each repair's lines stand apart from what the box held before.
    if (!mstrResultado.isEmpty()) EscribirResultado(QString(), QString());
    mintInicioEjecucion = mstrResultado.size();
    mEjecucion = EjecucionActual();
    mbReparando = true;
    m_ui->cmdActualizar->setEnabled(false);
    mintTablas = 0;
    mintErrores = 0;
    mstrSufijo = QStringLiteral(" importados");

    // Everything the repair needs of the window is read now, once: the worker never touches a widget.
    auto corrida = std::make_shared<Corrida>();
    try {
        if (!ConexionServidor)
            throw platform::objectNotSet();
        corrida->servidor = ConexionServidor->property(QStringLiteral("Server Name"));
        if (!cEmpresa) CrearEmpresa();
    } catch (const platform::Error& e) {
        current().MsgBox(e.description(), vbCritical, QStringLiteral("frmDBEmergency:Reparar"));
        FinDeEjecucion();
        return;
    }
    corrida->host = m_ui->txtHost->text();
    corrida->dbOrigen = m_ui->txtDBOrigen->text();
    corrida->snp = mstrSNP;
    corrida->aplicacion = m_ui->cboAplicacion->currentText();
    corrida->tpv = TPVSeleccionada();
    corrida->empresa = cEmpresa;
    corrida->dbCentral = modPrincipal::strDBCentral;
    corrida->ventana = this;
    corrida->trabajo = ventanas::Trabajo::crear(this, m_ui->txtResult);
    mTrabajo = corrida->trabajo;
    cmdCancelar->setEnabled(true);
    mPanel->empezar();
    ventanas::Trabajo::lanzar(
        mHilos, mTrabajo, [corrida] { corrida->Reparar(); }, [this] { FinDeEjecucion(); });
}

void frmDBEmergency::FinDeEjecucion()
{
    const bool ejecutada = mbReparando;
    mbReparando = false;
    m_ui->cmdActualizar->setEnabled(true);
    mTrabajo.reset();
    mPanel->terminar();
    cmdCancelar->setEnabled(false);
    if (ejecutada) GuardarEjecucion();
    ventanas::mostrarPendientes(*m_ui->txtResult);
    m_ui->cmdGuardar->setEnabled(true);
    if (mbCerrarAlTerminar) {
        mbCerrarAlTerminar = false;
        close();
    }
}

void frmDBEmergency::cmdCancelar_Click()
{
    if (!mTrabajo) return;
    const auto trabajo = mTrabajo;
    if (!trabajo->cancelacion->cancelar()) {
        EscribirResultado(ventanas::lineaCancelacionRechazada(), QString());
        mbCerrarAlTerminar = false;
        return;
    }
    cmdCancelar->setEnabled(false);
    // A connection attempt cannot be stopped: the window stops waiting for it, and its outcome is dropped.
    if (trabajo->cancelacion->conectando()) {
        trabajo->enlace->abandonar();
        mRezagados->agregar(trabajo);
        EscribirResultado(QString(), QString());
        EscribirResultado(ventanas::lineaCancelada(), QString());
        EscribirResultado(QStringLiteral("Tablas Importadas: ") + QString::number(mintTablas), QString());
        EscribirResultado(QStringLiteral("Errores:           ") + QString::number(mintErrores), QString());
        FinDeEjecucion();
    }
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
    EscribirResultado(ventanas::avisoGuardada(ventanas::guardarEjecucion(mEjecucion, lineas)), QString());
}

void frmDBEmergency::cmdGuardar_Click()
{
    const platform::ui::AskingWindow pregunta(this, m_ui->txtResult);
    ventanas::guardarDondeElija(mEjecucion.inicio.isValid() ? mEjecucion : EjecucionActual(), mstrResultado);
}

void frmDBEmergency::Corrida::Resumen(bool cancelada, const QStringList& estado)
{
    enVentana([&](frmDBEmergency& w) {
        w.EscribirResultado(QString(), QString());
        w.EscribirResultado(cancelada ? ventanas::lineaCancelada() : QStringLiteral("Importacion terminada"), QString());
        w.EscribirResultado(QStringLiteral("Tablas Importadas: ") + QString::number(w.mintTablas), QString());
        w.EscribirResultado(QStringLiteral("Errores:           ") + QString::number(w.mintErrores), QString());
        for (const QString& linea : estado) w.EscribirResultado(linea, QString());
    });
}

void frmDBEmergency::Corrida::Reparar()
{
    try {
        const QString strServidor = servidor;
        motor = ventanas::motorDeVentana(trabajo, dbCentral, aplicacion == QLatin1String("VexaMODA"), ventana, oyente);
        clsDBVexaMODA& importar = *motor;
        importar.setCEmpresa(empresa);
        importar.setSrvOrigen(host);
        importar.setSrvDestino(host);
        importar.setDBOrigen(dbOrigen);
        importar.setDBDestino(dbOrigen + QStringLiteral("_Temp"));
        importar.setEliminarBDDestino(false);
        importar.setServidorVexaGEST(strServidor);
        importar.setSNP_File(snp);
        importar.setCrearBDDestino(true);

        EscribirResultado(QStringLiteral("Importando datos ") + importar.SrvOrigen() + QStringLiteral(".") + importar.DBOrigen() +
                              QStringLiteral(" --> ") + importar.SrvDestino() + QStringLiteral(".") + importar.DBDestino(),
                          QString());
        try {
            importar.RepararBD();
        } catch (const platform::Error& e) {
            // Stopped by "Cancelar", or by a No to one of the engine's questions: no error, a line.
            if (!trabajo->cancelada() && e.number() != motor::errores::kCanceladoPorUsuario) {
                // What the server was left with goes in the box before the failure's message.
                for (const QString& linea : importar.EstadoFinal()) EscribirResultado(linea, QString());
                throw;
            }
            const QStringList estado = importar.EstadoFinal();
            SoltarMotor();
            Resumen(true, estado);
            return;
        }

        // The counters belong to the recreated database; a repair that stopped
        // before it leaves the database as it found it.
        if (importar.CopiaDeVuelta() && aplicacion != QLatin1String("VexaGest") && !trabajo->cancelada())
            ContadoresTPV(strServidor);
        const QStringList estado = importar.EstadoFinal();

        SoltarMotor();
        Resumen(trabajo->cancelada(), estado);
    } catch (const platform::Error& e) {
        SoltarMotor();
        // In the box too, so that the run's record keeps why it stopped.
        EscribirResultado(QStringLiteral("ERROR[Reparar]:") + e.description(), QString());
        current().MsgBox(e.description(), vbCritical, QStringLiteral("frmDBEmergency:Reparar"));
    }
}

// Checks the till's counters against the central server and recovers them when they differ.
void frmDBEmergency::Corrida::ContadoresTPV(const QString& strServidor)
{
    const auto sinTPV = [this] { EscribirResultado(QStringLiteral("Contadores no verificados: no hay TPV seleccionada"), QString()); };
    if (!tpv) return sinTPV();
    Paso(QStringLiteral("Comprobando contadores"));
    if (motor->VerificarContadoresTicket(strServidor, tpv->Almacen(), tpv->Codigo())) {
        EscribirResultado(QStringLiteral("Contadores"), QStringLiteral("OK"));
        return;
    }
    EscribirResultado(QStringLiteral("Recuperar contadores"), QString());
    Paso(QStringLiteral("Recuperando contadores"));
    if (motor->RecuperarContadoresTickets(strServidor, tpv->Almacen(), tpv->Codigo()))
        EscribirResultado(QStringLiteral("Recupear Contadores"), QStringLiteral("OK"));
    else
        EscribirResultado(QStringLiteral("Recuperar Contadores"), QStringLiteral("ERROR"));
    for (const QString& linea : motor->LineasContadores()) EscribirResultado(linea, QString());
}

void frmDBEmergency::mclsImportar_AfterImport(const QString& table_name, int32_t RecordsAffected, bool fallida, bool sinDefinicion)
{
    EscribirResultado(table_name, ventanas::detalleRegistros(RecordsAffected, mstrSufijo, fallida, sinDefinicion));
    if (!fallida) ++mintTablas;
}

void frmDBEmergency::mclsImportar_ImportInfo(const QString& info)
{
    if (info.startsWith(clsDBVexaMODA::TextoCopiaDeVuelta())) {
        EscribirResultado(QStringLiteral("Tablas Importadas: ") + QString::number(mintTablas), QString());
        EscribirResultado(QString(), QString());
        mintTablas = 0;
    }
    EscribirResultado(info, QString());
}

void frmDBEmergency::mclsImportar_Error(const QString& table_name, const QString& ErrorDescription)
{
    EscribirResultado(table_name, QStringLiteral(" ERROR: ") + ErrorDescription);
    ++mintErrores;
}
