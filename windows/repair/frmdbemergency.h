#pragma once

#include "util/clstpv.h"
#include "util/clsutil.h"
#include "windows/hilos.h"
#include "windows/registro.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QPushButton;

namespace ventanas {
struct Trabajo;
class PanelProgreso;
class Alcance;
class Rezagados;
}
namespace corridas {
class FormatoResultado;
}

namespace platform::db {
class Connection;
}
namespace platform::empresa {
class cEmpresa;
}

namespace Ui {
class frmDBEmergency;
}

// The suspect-database window: repairs one database of a till's SQL Server
// (or of any instance typed in) through the engine's RepararBD, then checks and
// recovers the till's counters. The opener sets the central connection before
// the first show, which loads the window; whether a closed window is deleted
// is the opener's choice.
class frmDBEmergency : public QWidget {
    Q_OBJECT

public:
    explicit frmDBEmergency(QWidget* parent = nullptr);
    ~frmDBEmergency() override;

    // Write-only properties. The load replaces any company set before it.
    void setCEmpresa(std::shared_ptr<platform::empresa::cEmpresa> vData);
    void setConexionServidor(std::shared_ptr<platform::db::Connection> vData);

    // Everything written to txtResult so far, with its CR LF line ends.
    const QString& textoResultado() const { return mstrResultado; }
    // True from the click on "Reparar" until the repair has finished or failed.
    bool reparando() const { return mbReparando; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void cboAplicacion_Click();
    void cboCajaOrigen_Click();
    void txtHost_KeyPress();
    void cmdActualizar_Click();
    void cmdCerrar_Click();
    void cmdGuardar_Click();
    void cmdCancelar_Click();
    void FinDeEjecucion();
    // The repair, run on the worker from what the window showed when it began; the procedure is the engine's.
    struct Corrida;

    void Carga_Cajas();
    void CrearEmpresa();
    void EscribirResultado(const QString& strNombre, const QString& strDetalle);
    // When and where the repair about to start goes, for its record.
    corridas::Ejecucion EjecucionActual() const;
    void GuardarEjecucion();
    // The record of the till selected in cboCajaOrigen, if any.
    std::optional<clsTPV> TPVSeleccionada() const;
    void MostrarPing(bool bConectada);

    const std::unique_ptr<Ui::frmDBEmergency> m_ui;
    std::shared_ptr<platform::empresa::cEmpresa> cEmpresa;
    std::shared_ptr<platform::db::Connection> ConexionServidor;
    std::vector<clsTPV> mTPVs;
    QPushButton* cmdCancelar = nullptr;
    ventanas::PanelProgreso* mPanel = nullptr;
    std::shared_ptr<ventanas::Trabajo> mTrabajo;  // the repair going on
    bool mbCerrarAlTerminar = false;
    bool mbCierreRetenido = false;
    std::unique_ptr<ventanas::Rezagados> mRezagados;  // runs stopped while connecting, not yet ended
    std::unique_ptr<ventanas::Alcance> mAlcance;
    std::unique_ptr<clsUtil> mclsUtil;
    // The repair's result lines and counts, from the engine's reports.
    std::unique_ptr<corridas::FormatoResultado> mFormato;
    QString mstrSNP;
    QString mstrResultado;
    corridas::Ejecucion mEjecucion;
    qsizetype mintInicioEjecucion = 0;  // where the last repair's lines start in mstrResultado
    bool mbCargado = false;
    bool mbReparando = false;
    ventanas::Hilos mHilos;  // last: the window's runs end before the rest of it goes
};
