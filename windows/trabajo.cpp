#include "trabajo.h"

#include "engine/errores.h"
#include "platform/db/cancelacion.h"
#include "platform/error.h"
#include "platform/ui/enlace.h"
#include "resultado.h"

#include <QPlainTextEdit>
#include <QPointer>

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace ventanas {

std::shared_ptr<Trabajo> Trabajo::crear(QWidget* ventana, QWidget* legible)
{
    auto t = std::make_shared<Trabajo>();
    t->enlace = platform::ui::Enlace::crear(ventana, legible);
    QPointer<QPlainTextEdit> caja = qobject_cast<QPlainTextEdit*>(legible);
    t->enlace->antesDePreguntar = [caja] {
        if (caja) mostrarPendientes(*caja);
    };
    t->cancelacion = std::make_shared<platform::db::Cancelacion>();
    return t;
}

void Trabajo::lanzar(Hilos& hilos, std::shared_ptr<Trabajo> trabajo, std::function<void()> cuerpo, std::function<void()> alTerminar)
{
    // The window waits for it only as it goes; all else it holds it holds itself.
    auto enlace = trabajo->enlace;
    hilos.lanzar(std::move(enlace), [trabajo, cuerpo = std::move(cuerpo), alTerminar = std::move(alTerminar)]() mutable {
        platform::db::Cancelacion::instalarEnHilo(trabajo->cancelacion);
        {
            platform::ui::InterfazDeTrabajo ui(trabajo->enlace);
            platform::ui::installOnThisThread(&ui);
            try {
                cuerpo();
            } catch (...) {
            }
            cuerpo = nullptr;
            platform::ui::installOnThisThread(nullptr);
        }
        platform::db::Cancelacion::instalarEnHilo(nullptr);
        trabajo->terminado = true;
        trabajo->enlace->despues(std::move(alTerminar));
    }, [trabajo] { trabajo->cancelacion->cancelar(); });
}

bool Trabajo::enVentana(const std::function<void()>& f) const
{
    return enlace->enVentana(f);
}

bool Trabajo::cancelada() const
{
    return cancelacion->cancelada();
}

void Trabajo::abandonar()
{
    cancelacion->cancelar();
    enlace->abandonar();
}

ControlesEjecucion agregarControlesEjecucion(QWidget& ventana, QBoxLayout& botones, QWidget& cerrar)
{
    ControlesEjecucion c{new PanelProgreso(&ventana), new QPushButton(QStringLiteral("Cancelar"), &ventana)};
    botones.insertWidget(0, c.panel, 1);
    c.cancelar->setObjectName(QStringLiteral("cmdCancelar"));
    c.cancelar->setEnabled(false);
    botones.insertWidget(botones.indexOf(&cerrar), c.cancelar);
    return c;
}

void Trabajo::comprobar() const
{
    if (cancelada())
        throw platform::Error(motor::errores::kCanceladoPorUsuario, lineaCancelada());
}

void OyenteVentana::AfterImport(const QString& table_name, int32_t RecordsAffected)
{
    // Read here, while the engine is ours; the handler runs while it waits.
    const bool fallida = m_motor.TablasFallidas().contains(table_name);
    m_trabajo->enVentana([&] { m_m.afterImport(table_name, RecordsAffected, fallida); });
}

void OyenteVentana::Error(const QString& table_name, const QString& ErrorDescription)
{
    m_trabajo->enVentana([&] { m_m.error(table_name, ErrorDescription); });
}

void OyenteVentana::ImportInfo(const QString& info)
{
    if (m_m.importInfo) m_trabajo->enVentana([&] { m_m.importInfo(info); });
}

void OyenteVentana::Progreso(const QString& tabla, int n, int total)
{
    if (m_m.progreso) m_trabajo->enVentana([&] { m_m.progreso(tabla, n, total); });
}

PanelProgreso::PanelProgreso(QWidget* parent)
    : QWidget(parent), m_tabla(new QLabel(this)), m_cuenta(new QLabel(this)), m_barra(new QProgressBar(this)),
      m_tiempo(new QLabel(this))
{
    m_tabla->setObjectName(QStringLiteral("lblTabla"));
    m_cuenta->setObjectName(QStringLiteral("lblProgreso"));
    m_barra->setObjectName(QStringLiteral("barProgreso"));
    m_tiempo->setObjectName(QStringLiteral("lblTiempo"));
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->addWidget(m_tabla, 1);
    fila->addWidget(m_cuenta);
    fila->addWidget(m_barra, 1);
    fila->addWidget(m_tiempo);
    m_barra->setTextVisible(false);
    m_segundero.setInterval(1000);
    QObject::connect(&m_segundero, &QTimer::timeout, this, [this] { mostrarTiempo(); });
    hide();
}

void PanelProgreso::empezar()
{
    m_tabla->clear();
    m_cuenta->clear();
    m_barra->setRange(0, 0);
    m_reloj.start();
    mostrarTiempo();
    m_segundero.start();
    show();
}

void PanelProgreso::tabla(const QString& nombre, int n, int total)
{
    m_tabla->setText(nombre);
    m_cuenta->setText(QStringLiteral("Tabla %1 de %2").arg(n).arg(total));
    m_barra->setRange(0, total);
    m_barra->setValue(n - 1);
}

void PanelProgreso::aviso(const QString& texto)
{
    m_tabla->setText(texto);
    m_cuenta->clear();
    m_barra->setRange(0, 0);
}

void PanelProgreso::terminar()
{
    m_segundero.stop();
    hide();
}

void PanelProgreso::mostrarTiempo()
{
    const qint64 s = m_reloj.isValid() ? m_reloj.elapsed() / 1000 : 0;
    m_tiempo->setText(QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0')));
}

Rezagados::Rezagados(QWidget& ventana) : m_ventana(ventana)
{
    m_sondeo.setInterval(100);
    QObject::connect(&m_sondeo, &QTimer::timeout, &m_ventana, [this] {
        if (retenerCierre()) return;
        m_sondeo.stop();
        m_ventana.close();
    });
}

void Rezagados::agregar(std::shared_ptr<Trabajo> trabajo)
{
    m_trabajos.push_back(std::move(trabajo));
}

bool Rezagados::retenerCierre()
{
    std::erase_if(m_trabajos, [](const std::shared_ptr<Trabajo>& t) { return t->terminado.load(); });
    if (m_trabajos.empty()) return false;
    if (!m_sondeo.isActive()) m_sondeo.start();
    return true;
}

QString lineaCierreRetenido()
{
    return QStringLiteral("La ventana se cerrará cuando termine el intento de conexión en curso.");
}

QString lineaCancelada()
{
    return QStringLiteral("Operación cancelada por el usuario.");
}

QString lineaCancelacionRechazada()
{
    return QStringLiteral("No se puede cancelar ahora: la base de datos original ya se ha eliminado y sus datos solo "
                          "están en la copia hasta que termine de copiarse de vuelta.");
}

QString preguntaCerrar()
{
    return QStringLiteral("Hay una operación en curso. ¿Desea cancelarla y cerrar la ventana?");
}

} // namespace ventanas
