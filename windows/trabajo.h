#pragma once

// What both tool windows share to run the engine on a worker thread: the run
// itself, the engine's events carried to the window's thread, and the
// progress the window shows meanwhile.

#include "engine/clsdbvexamoda.h"
#include "hilos.h"
#include "platform/db/cancelacion.h"
#include "platform/ui/enlace.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <vector>
#include <memory>

class QBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;

namespace ventanas {

// One run: its link to the window and its stop request. The worker sees the
// window only through the link; abandoning the link (a window that stops
// waiting, or goes) leaves the worker to end on its own, its reports dropped.
struct Trabajo {
    std::shared_ptr<platform::ui::Enlace> enlace;
    std::shared_ptr<platform::db::Cancelacion> cancelacion;
    std::atomic<bool> terminado{false};  // set by the worker as it ends, abandoned or not

    // On the window's thread: a new run whose questions belong to ventana.
    static std::shared_ptr<Trabajo> crear(QWidget* ventana, QWidget* legible);
    // Runs cuerpo on a thread of its own, one of hilos, with the window's user
    // interface and the stop request installed there; then alTerminar on the
    // window's thread, unless the run was abandoned. cuerpo must catch what it raises.
    static void lanzar(Hilos& hilos, std::shared_ptr<Trabajo> trabajo, std::function<void()> cuerpo,
                       std::function<void()> alTerminar);

    // Worker: f on the window's thread, waited for; false when the run was abandoned.
    bool enVentana(const std::function<void()>& f) const;
    bool cancelada() const;
    // Worker: raises the engine's kCanceladoPorUsuario once the run was asked to stop.
    void comprobar() const;
    // A window going away during the run: the run is asked to stop and ends on its own, its reports dropped.
    void abandonar();
};

// The runs a window stopped waiting for (a connection attempt no call can
// stop), until they end by themselves: the window does not close before.
class Rezagados {
public:
    explicit Rezagados(QWidget& ventana);
    void agregar(std::shared_ptr<Trabajo> trabajo);
    // On a close: true while one still runs, and the window closes itself once the last has ended.
    bool retenerCierre();

private:
    QWidget& m_ventana;
    std::vector<std::shared_ptr<Trabajo>> m_trabajos;
    QTimer m_sondeo;
};

// The line of a window that closes once its abandoned connection attempt has ended.
QString lineaCierreRetenido();

// An engine's events to a window's handlers, each run on the window's thread
// while the engine waits. A handler's exception goes back to the engine.
class OyenteVentana final : public clsDBVexaMODA::Oyente {
public:
    struct Manejadores {
        std::function<void(const QString& tabla, int32_t filas, bool fallida)> afterImport;
        std::function<void(const QString& tabla, const QString& descripcion)> error;
        std::function<void(const QString& info)> importInfo;
        std::function<void(const QString& tabla, int n, int total)> progreso;
    };
    OyenteVentana(std::shared_ptr<Trabajo> trabajo, const clsDBVexaMODA& motor, Manejadores manejadores)
        : m_trabajo(std::move(trabajo)), m_motor(motor), m_m(std::move(manejadores))
    {
    }
    void AfterImport(const QString& table_name, int32_t RecordsAffected) override;
    void Error(const QString& table_name, const QString& ErrorDescription) override;
    void ImportInfo(const QString& info) override;
    void Progreso(const QString& tabla, int n, int total) override;

private:
    std::shared_ptr<Trabajo> m_trabajo;
    const clsDBVexaMODA& m_motor;
    Manejadores m_m;
};

// While a run goes on: the table being copied, "Tabla N de M" with a bar, and the time gone.
class PanelProgreso final : public QWidget {
public:
    explicit PanelProgreso(QWidget* parent = nullptr);
    void empezar();
    void tabla(const QString& nombre, int n, int total);
    // A wait with no table count: the text, and the bar busy.
    void aviso(const QString& texto);
    void terminar();

private:
    void mostrarTiempo();
    QLabel* m_tabla;
    QLabel* m_cuenta;
    QProgressBar* m_barra;
    QLabel* m_tiempo;
    QElapsedTimer m_reloj;
    QTimer m_segundero;
};

// The run's progress panel and its "Cancelar" button, put in a window's row of
// buttons: the panel first, taking the room left, the button before Cerrar.
struct ControlesEjecucion {
    PanelProgreso* panel;
    QPushButton* cancelar;
};
ControlesEjecucion agregarControlesEjecucion(QWidget& ventana, QBoxLayout& botones, QWidget& cerrar);

// A run's engine, its stop request, the central database and the application
// set, whose events go to window W's handlers (mclsImportar_AfterImport,
// mclsImportar_Error and its progress panel mPanel) for as long as it exists.
template <class W>
std::unique_ptr<clsDBVexaMODA> motorDeVentana(const std::shared_ptr<Trabajo>& trabajo, const QString& dbCentral,
                                              bool esVexaMODA, const QPointer<W>& ventana,
                                              std::unique_ptr<OyenteVentana>& oyente)
{
    auto motor = std::make_unique<clsDBVexaMODA>();
    motor->setCancelacion(trabajo->cancelacion);
    motor->setBaseDatosCentral(dbCentral);
    motor->setEsVexaMODA(esVexaMODA);
    OyenteVentana::Manejadores m;
    QPointer<W> w = ventana;
    m.afterImport = [w](const QString& t, int32_t n, bool fallida) {
        if (w) w->mclsImportar_AfterImport(t, n, fallida);
    };
    m.error = [w](const QString& t, const QString& d) {
        if (w) w->mclsImportar_Error(t, d);
    };
    m.progreso = [w](const QString& t, int n, int total) {
        if (w && w->mPanel) w->mPanel->tabla(t, n, total);
    };
    oyente = std::make_unique<OyenteVentana>(trabajo, *motor, std::move(m));
    motor->setOyente(oyente.get());
    return motor;
}

// The closing line of a run the user stopped.
QString lineaCancelada();
// The line of a stop refused while the repair has the data in the scratch database alone.
QString lineaCancelacionRechazada();
// The question of a window closed during a run.
QString preguntaCerrar();

} // namespace ventanas
