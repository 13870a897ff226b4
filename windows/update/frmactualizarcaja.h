#pragma once

#include "platform/variant.h"
#include "util/clstpv.h"
#include "windows/hilos.h"
#include "windows/registro.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class QCheckBox;
class QPushButton;

namespace ventanas {
struct Trabajo;
class PanelProgreso;
class Alcance;
class Rezagados;
}
namespace corridas {
class FormatoResultado;
struct OpcionesActualizacion;
}

namespace platform::db {
class Connection;
}
namespace platform::empresa {
class cEmpresa;
}

namespace Ui {
class frmActualizarCaja;
}

// The till update window: rebuilds a target till's database from a source
// till, directly or through the bridge database "TPV_Brige" on the central
// server, writing one result line per table. The opener sets the central
// connection before the first show, which loads the window.
class frmActualizarCaja : public QWidget {
    Q_OBJECT

public:
    explicit frmActualizarCaja(QWidget* parent = nullptr);
    ~frmActualizarCaja() override;

    // Write-only properties. The load replaces any company set before it.
    void setCEmpresa(std::shared_ptr<platform::empresa::cEmpresa> vData);
    void setConexionServidor(std::shared_ptr<platform::db::Connection> vData);

    // Whether a till host answers within three tries, waited for. A failure of
    // the network component is written to the result box and counts as no
    // answer. Choosing a till in a list asks the same off the window's thread.
    bool Ping(const platform::Variant& strHost);

    // Everything written to txtResult since the last run began, with its CR LF line ends.
    const QString& textoResultado() const { return mstrResultado; }
    // True from the click on "Actualizar" until its run has finished, failed or been cancelled.
    // The run goes on on a worker thread; the window's thread only draws and answers.
    bool actualizando() const { return mbActualizando; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Window, application choice and till lists (carga.cpp).
    void Form_Load();
    void Form_Unload();
    void CrearEmpresa();
    void Carga_Cajas();
    void cboAplicacion_Click();
    void cboCajaOrigen_Click();
    void cboCajaDestino_Click();
    void chkOpciones_Click(int Index);
    void cmdCerrar_Click();
    void Buscar_VexaDBUPDATE();
    void MostrarPing(bool bConectada, bool bDestino);

    // The update, run on the worker from what the window showed when the run
    // began (importacion_directa.cpp); the procedure is the engine's.
    struct Corrida;
    QString NombreServidor() const;
    clsTPV TPVDestino() const;
    bool Opcion(int Index) const;

    // Starting a run, the result log, the engine's events, the queue reset (resultado.cpp).
    void cmdActualizar_Click();
    void cmdGuardar_Click();
    // "Comprobar": what a run with the window's choices would meet, read on the worker, changing nothing.
    void cmdComprobar_Click();
    // The run's options as the window shows them now, but the central server's name.
    void LeerOpciones(corridas::OpcionesActualizacion& o) const;
    // When and where the run about to start goes, for its record.
    corridas::Ejecucion EjecucionActual() const;
    void GuardarEjecucion();
    void EscribirResultado(const QString& strNombre, const QString& strDetalle);
    // The run's header: how each server's session was encrypted.
    void AnotarCifrado(const QStringList& lineas);
    // The article-queue reset, on the central connection; a failure is a line.
    void LimpiarCola();
    // A run begins: the window busy and its buttons off until FinDeEjecucion.
    void EmpezarEjecucion();
    // The end of a run, on the window's thread; a cancelled one ends with its closing line and counts.
    void FinDeEjecucion();
    // Asks before a run whose source or target till shows "No Conectada"; true to go on.
    bool ConfirmarCajasSinRespuesta();
    void EscribirCancelacion();
    void cmdCancelar_Click();

    QCheckBox* chkOpciones(int Index) const;

    const std::unique_ptr<Ui::frmActualizarCaja> m_ui;
    std::shared_ptr<platform::empresa::cEmpresa> cEmpresa;
    std::shared_ptr<platform::db::Connection> ConexionServidor;
    std::vector<clsTPV> mTPVs;
    QPushButton* cmdCancelar = nullptr;
    ventanas::PanelProgreso* mPanel = nullptr;
    std::shared_ptr<ventanas::Trabajo> mTrabajo;  // the run going on
    bool mbCerrarAlTerminar = false;
    bool mbCierreRetenido = false;
    std::unique_ptr<ventanas::Rezagados> mRezagados;  // runs stopped while connecting, not yet ended
    std::unique_ptr<ventanas::Alcance> mAlcanceOrigen, mAlcanceDestino;
    // The run's result lines and counts (tables, errors), from the engine's reports.
    std::unique_ptr<corridas::FormatoResultado> mFormato;
    QString mstrPathVexaDBUPDATE;
    QString mstrSNP;
    QString mstrResultado;
    corridas::Ejecucion mEjecucion;
    bool mbCargado = false;
    bool mbActualizando = false;
    ventanas::Hilos mHilos;  // last: the window's runs end before the rest of it goes
};
