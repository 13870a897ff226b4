#pragma once

// What both tool windows share to run the engine on a worker thread: the run
// itself, the engine's events carried to the window's thread, and the
// progress the window shows meanwhile.

#include "engine/corridas/contexto.h"
#include "engine/corridas/informe.h"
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

class PanelProgreso;

// A run's reports carried to its window: each event runs on the window's
// thread while the run waits, given to the window's formatter (its result
// lines) and progress panel; nothing once the window is gone or the run was
// abandoned. An exception of the formatter goes back to the run.
class InformeVentana final : public corridas::Informe {
public:
    struct Destinos {
        std::function<corridas::Informe*()> formato;           // the window's formatter, or null once it is gone
        std::function<PanelProgreso*()> panel;                 // likewise its progress panel
        std::function<void(const QStringList&)> cifrado;       // the run's header lines
    };
    InformeVentana(std::shared_ptr<Trabajo> trabajo, Destinos destinos)
        : m_trabajo(std::move(trabajo)), m_d(std::move(destinos))
    {
    }
    void pase(corridas::Pase p) override;
    void tabla(const ResultadoTabla& r) override;
    void error(const QString& paso, const QString& descripcion) override;
    void linea(const QString& nombre, const QString& detalle) override;
    void info(const QString& texto) override;
    void aviso(const QString& texto) override;
    void configuracion(const QString& servidor, int32_t resultado) override;
    void contadores(const QStringList& lineas) override;
    void fin(corridas::Fin f, const QStringList& estado) override;
    void verificacion(const verificacion::Resultado& v) override;
    void progreso(const QString& tabla, int n, int total) override;
    void paso(const QString& texto) override;
    void conectando(const QString& texto) override;
    void cifrado(const QStringList& lineas) override;

private:
    void alFormato(const std::function<void(corridas::Informe&)>& f);
    void alPanel(const std::function<void(PanelProgreso&)>& f);
    std::shared_ptr<Trabajo> m_trabajo;
    Destinos m_d;
};

// A window's run context: the central database and the application given,
// the failure log, the questions asked in the window's boxes from the run's
// thread, the run's stop request and the tool's clock.
corridas::ContextoCorrida contextoDeVentana(const Trabajo& trabajo, const QString& dbCentral, corridas::Aplicacion aplicacion);

// While a run goes on: the step or the table being copied, "Tabla N de M"
// with a bar, and the time gone. Its width stays whatever it shows.
class PanelProgreso final : public QWidget {
public:
    explicit PanelProgreso(QWidget* parent = nullptr);
    void empezar();
    void tabla(const QString& nombre, int n, int total);
    // A step without tables ("Recuperando tickets"): the bar turns busy.
    void paso(const QString& texto);
    // A connection being opened, shown over the step or table until the
    // attempt is over (an empty text).
    void conectando(const QString& texto);
    void terminar();

private:
    void mostrarTiempo();
    void mostrar(const QString& texto);
    QLabel* m_tabla;
    QString m_fijo;  // the step or table shown once a connection attempt is over
    QLabel* m_cuenta;
    QProgressBar* m_barra;
    QLabel* m_tiempo;
    QElapsedTimer m_reloj;
    QTimer m_segundero;
};

// The run's progress panel and its "Cancelar" button, put by a window's row
// of buttons: the panel above the row when the row stands in a column (else
// first in the row, taking the room left), the button before Cerrar.
struct ControlesEjecucion {
    PanelProgreso* panel;
    QPushButton* cancelar;
};
ControlesEjecucion agregarControlesEjecucion(QWidget& ventana, QBoxLayout& botones, QWidget& cerrar);

// The line of a stop refused while the repair has the data in the scratch database alone.
QString lineaCancelacionRechazada();
// The question of a window closed during a run.
QString preguntaCerrar();

} // namespace ventanas
