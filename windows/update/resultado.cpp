// Starting a run, the result log, the engine's events and the article-queue reset.

#include "frmactualizarcaja.h"

#include "ui_frmactualizarcaja.h"

#include "engine/clsdbvexamoda.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/sistema/sistema.h"
#include "platform/ui/ui.h"
#include "windows/resultado.h"

#include <QTextCursor>

#include <cmath>

using platform::ui::current;
using platform::ui::vbCritical;

void frmActualizarCaja::cmdActualizar_Click()
{
    const platform::ui::AskingWindow pregunta(this, m_ui->txtResult);
    current().setHourglass(true);
    m_ui->cmdActualizar->setEnabled(false);
    m_ui->cmdCerrar->setEnabled(false);
    m_ui->cmdGuardar->setEnabled(false);
    mbActualizando = true;
    bool bEjecutada = false;
    try {
        if (m_ui->cboCajaDestino->currentIndex() < 0) {
            current().MsgBox(QStringLiteral("Debe establecer servidor destino."), vbCritical, QStringLiteral("ERROR"));
            m_ui->cboCajaDestino->setFocus();
        } else {
            m_ui->txtResult->clear();
            mstrResultado.clear();
            mEjecucion = EjecucionActual();
            bEjecutada = true;
            if (Opcion(0)) {
                ImportacionDirecta();
                LimpiarCola();
            } else if (Opcion(6)) {
                ImportacionPuente();
                LimpiarCola();
            }
        }
    } catch (const platform::Error& e) {
        EscribirResultado(QStringLiteral("ERROR[Actualizar]:") + e.description(), QString());
    }
    mbActualizando = false;
    if (bEjecutada) GuardarEjecucion();
    current().setHourglass(false);
    m_ui->cmdActualizar->setEnabled(true);
    m_ui->cmdCerrar->setEnabled(true);
    m_ui->cmdGuardar->setEnabled(true);
}

ventanas::Ejecucion frmActualizarCaja::EjecucionActual() const
{
    ventanas::Ejecucion e;
    e.ventana = windowTitle();
    e.prefijo = QStringLiteral("actualizar");
    e.inicio = platform::sistema::Now();
    const auto host = [this](const QComboBox* lista) {
        const int indice = lista->currentIndex();
        return indice >= 0 && size_t(indice) < mTPVs.size() ? mTPVs[size_t(indice)].Host() : QString();
    };
    const QString central = ventanas::nombreServidor(ConexionServidor.get());
    e.ruta << QStringLiteral("Servidor central: ") + central
           << QStringLiteral("Origen: ") + host(m_ui->cboCajaOrigen) + QLatin1Char('.') + m_ui->txtDBOrigen->text();
    if (Opcion(6)) e.ruta << QStringLiteral("Puente: ") + central + QStringLiteral(".TPV_Brige");
    e.ruta << QStringLiteral("Destino: ") + host(m_ui->cboCajaDestino) + QLatin1Char('.') + m_ui->txtDBDestino->text();
    return e;
}

void frmActualizarCaja::GuardarEjecucion()
{
    // Written after the run's last line; a record that cannot be written says so in the box alone.
    if (mstrResultado.isEmpty()) return;
    if (ventanas::guardarEjecucion(mEjecucion, mstrResultado).isEmpty())
        EscribirResultado(ventanas::avisoNoGuardada(), QString());
}

void frmActualizarCaja::cmdGuardar_Click()
{
    const platform::ui::AskingWindow pregunta(this, m_ui->txtResult);
    ventanas::guardarDondeElija(mEjecucion.inicio.isValid() ? mEjecucion : EjecucionActual(), mstrResultado);
}

void frmActualizarCaja::EscribirResultado(const QString& strNombre, const QString& strDetalle)
{
    mstrResultado += ventanas::anadirLinea(*m_ui->txtResult, strNombre, strDetalle);
    current().DoEvents();
}

void frmActualizarCaja::EscribirResumen()
{
    EscribirResultado(QString(), QString());
    EscribirResultado(QStringLiteral("Importacion terminada"), QString());
    EscribirResultado(QStringLiteral("Tablas Importadas: ") + QString::number(mintTablas), QString());
    EscribirResultado(QStringLiteral("Errores:           ") + QString::number(mintErrores), QString());
}

void frmActualizarCaja::mclsImportar_AfterImport(const QString& table_name, int32_t RecordsAffected)
{
    const bool fallida = mclsImportar && mclsImportar->TablasFallidas().contains(table_name);
    EscribirResultado(table_name, ventanas::detalleRegistros(RecordsAffected, mstrSufijo, fallida));
    ++mintTablas;
}

void frmActualizarCaja::mclsImportar_Error(const QString& table_name, const QString& ErrorDescription)
{
    EscribirResultado(table_name, QStringLiteral(" ERROR: ") + ErrorDescription);
    ++mintErrores;
}

void frmActualizarCaja::LimpiarCola()
{
    QString strColumna;
    int32_t lngValor = 0;
    try {
        const int32_t intCaja = TPVDestino().Codigo();
        const int32_t n = intCaja - 1;
        const int32_t g = n / 31;  // truncates toward zero, as VB's "\" does
        const int32_t r = n - 31 * g;
        lngValor = int32_t(std::nearbyint(std::pow(2.0, r)));  // half to even, as CLng rounds
        strColumna = g == 0 ? QStringLiteral("Act") : QStringLiteral("Act") + QString::number(g + 1);
        if (!ConexionServidor)
            throw platform::objectNotSet();
        ConexionServidor->Execute(QStringLiteral("UPDATE Articulos_ToPos SET ") + strColumna + QStringLiteral(" = ") +
                                  strColumna + QStringLiteral(" | ") + QString::number(lngValor));
    } catch (const platform::Error& e) {
        EscribirResultado(QStringLiteral("ERROR[Limpiar Cola]: ") + e.description() + QStringLiteral("\r\n") + strColumna +
                              QStringLiteral(" = ") + strColumna + QStringLiteral(" | ") + QString::number(lngValor),
                          QString());
    }
}
