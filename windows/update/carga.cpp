// Loading and closing, the application choice, the till lists and their
// reachability, the option rules and the search for the schema updater.

#include "frmactualizarcaja.h"

#include "ui_frmactualizarcaja.h"

#include "engine/corridas/cajas.h"
#include "platform/db/connection.h"
#include "platform/empresa/cempresa.h"
#include "platform/error.h"
#include "platform/red/componente.h"
#include "platform/sistema/sistema.h"
#include "platform/ui/ui.h"
#include "engine/corridas/empresa.h"
#include "windows/resultado.h"
#include "windows/alcance.h"
#include "startup/modprincipal.h"

#include <QSignalBlocker>

using platform::ui::current;
using platform::ui::vbCritical;
using platform::ui::vbExclamation;

void frmActualizarCaja::Form_Load()
{
    try {
        m_ui->lblPingOrigen->setText(QString());
        m_ui->lblPingDestino->setText(QString());
        Carga_Cajas();
        m_ui->txtDBOrigen->setText(QStringLiteral("VexaDis_TPV"));
        m_ui->txtDBDestino->setText(QStringLiteral("VexaDis_TPV"));
        mstrSNP = QStringLiteral("VexaPOS.snp");
        CrearEmpresa();
        {
            // The list gets its items without a selection; the choice below makes it.
            const QSignalBlocker bloqueo(m_ui->cboAplicacion);
            m_ui->cboAplicacion->addItems({QStringLiteral("VexaPOS"), QStringLiteral("VexaMODA")});
            m_ui->cboAplicacion->setCurrentIndex(-1);
        }
        modPrincipal::bEsVexaMODA = false;
        const platform::Variant esVexaMODA = cEmpresa->Parametro(QStringLiteral("EsVexaMODA"));
        if (!esVexaMODA.isNull() && esVexaMODA.toBoolean()) {
            m_ui->txtDBOrigen->setText(QStringLiteral("VexaMODA"));
            m_ui->txtDBDestino->setText(QStringLiteral("VexaMODA"));
            mstrSNP = QStringLiteral("VexaMODA.snp");
            m_ui->cboAplicacion->setCurrentIndex(1);
            modPrincipal::bEsVexaMODA = true;
        } else {
            m_ui->cboAplicacion->setCurrentIndex(0);
        }
    } catch (const platform::Error& e) {
        current().MsgBox(e.description(), vbCritical);
    }
}

void frmActualizarCaja::Form_Unload()
{
    mTPVs.clear();
}

void frmActualizarCaja::CrearEmpresa()
{
    cEmpresa = corridas::crearEmpresa(ConexionServidor);
}

void frmActualizarCaja::cboAplicacion_Click()
{
    const bool bVexaMODA = m_ui->cboAplicacion->currentIndex() == 1;
    modPrincipal::bEsVexaMODA = bVexaMODA;
    const QString strDB = bVexaMODA ? QStringLiteral("VexaMODA") : QStringLiteral("VexaDis_TPV");
    m_ui->txtDBOrigen->setText(strDB);
    m_ui->txtDBDestino->setText(strDB);
    mstrSNP = bVexaMODA ? QStringLiteral("VexaMODA.snp") : QStringLiteral("VexaPOS.snp");
}

void frmActualizarCaja::Carga_Cajas()
{
    // A list gets a selection only from step 4 below, also when the filling fails half-way.
    QSignalBlocker bloqueoOrigen(m_ui->cboCajaOrigen);
    const QSignalBlocker bloqueoDestino(m_ui->cboCajaDestino);
    struct SinSeleccion {
        Ui::frmActualizarCaja& ui;
        ~SinSeleccion()
        {
            ui.cboCajaOrigen->setCurrentIndex(-1);
            ui.cboCajaDestino->setCurrentIndex(-1);
        }
    };
    try {
        {
            const SinSeleccion sinSeleccion{*m_ui};
            if (!ConexionServidor) throw platform::objectNotSet();
            corridas::LeerCajas(*ConexionServidor, [this](const corridas::CajaCentral& caja) {
                const QString texto = ventanas::textoCaja(caja);
                m_ui->cboCajaDestino->addItem(texto);
                m_ui->cboCajaOrigen->addItem(texto);
                mTPVs.push_back(caja.tpv);
            });
        }
        if (m_ui->cboCajaOrigen->count() > 0) {
            bloqueoOrigen.unblock();
            m_ui->cboCajaOrigen->setCurrentIndex(0);
        }
    } catch (const platform::Error& e) {
        current().MsgBox(e.description(), vbCritical, QStringLiteral("Error en Carga_Cajas"));
    }
}

void frmActualizarCaja::MostrarPing(bool bConectada, bool bDestino)
{
    ventanas::mostrarConexion(bDestino ? *m_ui->lblPingDestino : *m_ui->lblPingOrigen, bConectada);
}

void frmActualizarCaja::cboCajaOrigen_Click()
{
    const int indice = m_ui->cboCajaOrigen->currentIndex();
    if (indice < 0 || size_t(indice) >= mTPVs.size()) return;
    mAlcanceOrigen->comprobar(mTPVs[size_t(indice)].Host(), [this](const QString& aviso) { EscribirResultado(aviso, QString()); });
}

void frmActualizarCaja::cboCajaDestino_Click()
{
    const int indice = m_ui->cboCajaDestino->currentIndex();
    if (indice < 0 || size_t(indice) >= mTPVs.size()) return;
    const clsTPV& tpv = mTPVs[size_t(indice)];
    m_ui->chkOpciones_2->ponerTexto(QStringLiteral("Recuperar Tickets desde el servidor Caja:") + QString::number(tpv.Codigo()));
    mAlcanceDestino->comprobar(tpv.Host(), [this](const QString& aviso) { EscribirResultado(aviso, QString()); });
}

bool frmActualizarCaja::Ping(const platform::Variant& strHost)
{
    bool bRespuesta = false;
    try {
        const std::unique_ptr<platform::red::clsSock> sock = platform::red::CreateObject(QStringLiteral("ZIDedodez.clsSock"));
        platform::Variant host = strHost;
        for (int intento = 0; intento < 3 && !bRespuesta; ++intento) {
            bRespuesta = sock->PingIp(host, host).toBoolean();
            current().DoEvents();
        }
    } catch (const platform::Error& e) {
        EscribirResultado(QStringLiteral("ADVERTENCIA [Ping]: ") + e.description(), QString());
        bRespuesta = false;
    }
    return bRespuesta;
}

void frmActualizarCaja::chkOpciones_Click(int Index)
{
    const bool bMarcada = Opcion(Index);
    switch (Index) {
    case 0:
        if (bMarcada) m_ui->chkOpciones_6->setChecked(false);
        break;
    case 6:
        if (bMarcada) m_ui->chkOpciones_0->setChecked(false);
        break;
    case 3:
        if (bMarcada) {
            m_ui->chkOpciones_4->setChecked(true);
            m_ui->chkOpciones_4->setEnabled(false);
        } else {
            m_ui->chkOpciones_4->setEnabled(true);
        }
        break;
    case 5:
        if (bMarcada) Buscar_VexaDBUPDATE();
        break;
    default:
        break;
    }
}

void frmActualizarCaja::Buscar_VexaDBUPDATE()
{
    mstrPathVexaDBUPDATE.clear();
    for (char letra = 'C'; letra <= 'F'; ++letra) {
        const QString ruta = QLatin1Char(letra) +
                             QStringLiteral(":\\Vexa\\VexaGest\\Comun\\VexaDBUPDATE\\VexaDBUPDATE_2000\\VexaDBUPDATE.exe");
        if (platform::sistema::existeArchivo(ruta)) {
            mstrPathVexaDBUPDATE = ruta;
            return;
        }
    }
    current().MsgBox(QStringLiteral("No se encuentra la carpeta de VexaDBUPDATE. Debe actualizarse manualmente."), vbExclamation);
    m_ui->chkOpciones_5->setChecked(false);
}

void frmActualizarCaja::cmdCerrar_Click()
{
    close();
}
