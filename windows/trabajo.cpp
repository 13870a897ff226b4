#include "trabajo.h"

#include "engine/corridas/preguntas.h"
#include "engine/corridas/textos.h"
#include "startup/modprincipal.h"
#include "platform/db/cancelacion.h"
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

void Trabajo::abandonar()
{
    cancelacion->cancelar();
    enlace->abandonar();
}

ControlesEjecucion agregarControlesEjecucion(QWidget& ventana, QBoxLayout& botones, QWidget& cerrar)
{
    ControlesEjecucion c{new PanelProgreso(&ventana), new QPushButton(QStringLiteral("Cancelar"), &ventana)};
    // Above the buttons when they stand in a column, so that the panel has
    // the column's width and never widens it; else first in their row.
    auto* columna = qobject_cast<QBoxLayout*>(botones.parent());
    if (columna && columna->direction() == QBoxLayout::TopToBottom)
        columna->insertWidget(columna->indexOf(&botones), c.panel);
    else
        botones.insertWidget(0, c.panel, 1);
    c.cancelar->setObjectName(QStringLiteral("cmdCancelar"));
    c.cancelar->setEnabled(false);
    botones.insertWidget(botones.indexOf(&cerrar), c.cancelar);
    return c;
}

void InformeVentana::alFormato(const std::function<void(corridas::Informe&)>& f)
{
    m_trabajo->enVentana([&] {
        if (corridas::Informe* formato = m_d.formato ? m_d.formato() : nullptr) f(*formato);
    });
}

void InformeVentana::alPanel(const std::function<void(PanelProgreso&)>& f)
{
    m_trabajo->enVentana([&] {
        if (PanelProgreso* panel = m_d.panel ? m_d.panel() : nullptr) f(*panel);
    });
}

void InformeVentana::pase(corridas::Pase p) { alFormato([&](corridas::Informe& i) { i.pase(p); }); }
void InformeVentana::tabla(const ResultadoTabla& r) { alFormato([&](corridas::Informe& i) { i.tabla(r); }); }
void InformeVentana::error(const QString& paso, const QString& descripcion)
{
    alFormato([&](corridas::Informe& i) { i.error(paso, descripcion); });
}
void InformeVentana::linea(const QString& nombre, const QString& detalle)
{
    alFormato([&](corridas::Informe& i) { i.linea(nombre, detalle); });
}
void InformeVentana::info(const QString& texto) { alFormato([&](corridas::Informe& i) { i.info(texto); }); }
void InformeVentana::aviso(const QString& texto) { alFormato([&](corridas::Informe& i) { i.aviso(texto); }); }
void InformeVentana::configuracion(const QString& servidor, int32_t resultado)
{
    alFormato([&](corridas::Informe& i) { i.configuracion(servidor, resultado); });
}
void InformeVentana::contadores(const QStringList& lineas) { alFormato([&](corridas::Informe& i) { i.contadores(lineas); }); }
void InformeVentana::fin(corridas::Fin f, const QStringList& estado)
{
    alFormato([&](corridas::Informe& i) { i.fin(f, estado); });
}
void InformeVentana::verificacion(const verificacion::Resultado& v)
{
    alFormato([&](corridas::Informe& i) { i.verificacion(v); });
}
void InformeVentana::progreso(const QString& tabla, int n, int total)
{
    alPanel([&](PanelProgreso& p) { p.tabla(tabla, n, total); });
}
void InformeVentana::paso(const QString& texto) { alPanel([&](PanelProgreso& p) { p.paso(texto); }); }
void InformeVentana::conectando(const QString& texto) { alPanel([&](PanelProgreso& p) { p.conectando(texto); }); }
void InformeVentana::cifrado(const QStringList& lineas)
{
    if (m_d.cifrado) m_trabajo->enVentana([&] { m_d.cifrado(lineas); });
}

namespace {

// The run's questions in the window's boxes, carried from the run's thread by its link.
class PreguntasVentana final : public corridas::Preguntas {
public:
    explicit PreguntasVentana(std::shared_ptr<platform::ui::Enlace> enlace) : m_ui(std::move(enlace)), m_preguntas(m_ui) {}
    int preguntar(const corridas::Pregunta& pregunta) override { return m_preguntas.preguntar(pregunta); }
    void esperarActualizador(const corridas::EsperaActualizador& espera) override { m_preguntas.esperarActualizador(espera); }

private:
    platform::ui::InterfazDeTrabajo m_ui;
    corridas::PreguntasDeInterfaz m_preguntas;
};

} // namespace

corridas::ContextoCorrida contextoDeVentana(const Trabajo& trabajo, const QString& dbCentral, corridas::Aplicacion aplicacion)
{
    corridas::ContextoCorrida c;
    c.baseDatosCentral = dbCentral;
    c.aplicacion = aplicacion;
    c.registrarFallo = modPrincipal::EscribirLog;
    c.preguntas = std::make_shared<PreguntasVentana>(trabajo.enlace);
    c.cancelacion = trabajo.cancelacion;
    return c;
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
    // Whatever it shows, the panel asks for the same room, so the window
    // never widens during a run: a long name is cut, the count and the time
    // have the room of their widest.
    m_tabla->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_cuenta->setFixedWidth(m_cuenta->fontMetrics().horizontalAdvance(QStringLiteral("Tabla 8888 de 8888")));
    m_tiempo->setFixedWidth(m_tiempo->fontMetrics().horizontalAdvance(QStringLiteral("888:88")));
    m_barra->setMinimumWidth(40);
    m_barra->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_segundero.setInterval(1000);
    QObject::connect(&m_segundero, &QTimer::timeout, this, [this] { mostrarTiempo(); });
    hide();
}

void PanelProgreso::empezar()
{
    m_fijo.clear();
    mostrar(QString());
    m_cuenta->clear();
    m_barra->setRange(0, 0);
    m_reloj.start();
    mostrarTiempo();
    m_segundero.start();
    show();
}

void PanelProgreso::mostrar(const QString& texto)
{
    m_tabla->setText(texto);
    m_tabla->setToolTip(texto);
}

void PanelProgreso::tabla(const QString& nombre, int n, int total)
{
    m_fijo = nombre;
    mostrar(nombre);
    m_cuenta->setText(QStringLiteral("Tabla %1 de %2").arg(n).arg(total));
    m_barra->setRange(0, total);
    m_barra->setValue(n - 1);
}

void PanelProgreso::paso(const QString& texto)
{
    m_fijo = texto;
    mostrar(texto);
    m_cuenta->clear();
    m_barra->setRange(0, 0);
}

void PanelProgreso::conectando(const QString& texto)
{
    mostrar(texto.isEmpty() ? m_fijo : texto);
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
