#include "alcance.h"

#include "resultado.h"

#include "platform/db/cancelacion.h"
#include "platform/error.h"
#include "platform/ui/enlace.h"
#include "util/clsutil.h"

#include <QLabel>
#include <QPalette>

namespace ventanas {

QString textoComprobando()
{
    return QStringLiteral("Comprobando...");
}

Alcance::Alcance(QLabel& etiqueta, QWidget* ventana) : m_etiqueta(etiqueta), m_enlace(platform::ui::Enlace::crear(ventana, nullptr)) {}

Alcance::~Alcance()
{
    // A ping still going on is waited for (each is bounded by its own time
    // limit); its answer is dropped.
    m_enlace->abandonar();
}

void Alcance::comprobar(const QString& host, std::function<void(const QString& aviso)> alAviso)
{
    const quint64 pregunta = ++m_pregunta;
    m_comprobando = true;
    m_etiqueta.setText(textoComprobando());
    m_etiqueta.setPalette(QPalette());
    auto enlace = m_enlace;
    auto parada = std::make_shared<platform::db::Cancelacion>();
    m_hilos.lanzar(m_enlace, [this, enlace, parada, host, pregunta, alAviso = std::move(alAviso)] {
        bool respuesta = false;
        QString aviso;
        {
            platform::db::Cancelacion::instalarEnHilo(parada);
            platform::ui::InterfazDeTrabajo ui(enlace);
            platform::ui::installOnThisThread(&ui);
            try {
                clsUtil util;
                respuesta = util.Ping(platform::Variant(host));
            } catch (const platform::Error& e) {
                aviso = e.description();
            }
            platform::ui::installOnThisThread(nullptr);
            platform::db::Cancelacion::instalarEnHilo(nullptr);
        }
        // Runs only while the link is not abandoned, that is while this object lives.
        enlace->despues([this, pregunta, respuesta, aviso, alAviso] {
            if (pregunta != m_pregunta) return;
            m_comprobando = false;
            if (!aviso.isEmpty() && alAviso) alAviso(aviso);
            mostrarConexion(m_etiqueta, respuesta);
        });
    }, [parada] { parada->cancelar(); });
}

} // namespace ventanas
