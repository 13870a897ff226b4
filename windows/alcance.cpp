#include "alcance.h"

#include "resultado.h"

#include "platform/error.h"
#include "platform/ui/enlace.h"
#include "util/clsutil.h"

#include <QLabel>
#include <QPalette>

#include <thread>

namespace ventanas {

QString textoComprobando()
{
    return QStringLiteral("Comprobando...");
}

Alcance::Alcance(QLabel& etiqueta, QWidget* ventana) : m_etiqueta(etiqueta), m_enlace(platform::ui::Enlace::crear(ventana, nullptr)) {}

Alcance::~Alcance()
{
    // A ping still going on ends on its own; its answer is dropped.
    m_enlace->abandonar();
}

void Alcance::comprobar(const QString& host, std::function<void(const QString& aviso)> alAviso)
{
    const quint64 pregunta = ++m_pregunta;
    m_comprobando = true;
    m_etiqueta.setText(textoComprobando());
    m_etiqueta.setPalette(QPalette());
    auto enlace = m_enlace;
    std::thread([this, enlace, host, pregunta, alAviso = std::move(alAviso)] {
        bool respuesta = false;
        QString aviso;
        {
            platform::ui::InterfazDeTrabajo ui(enlace);
            platform::ui::installOnThisThread(&ui);
            try {
                clsUtil util;
                respuesta = util.Ping(platform::Variant(host));
            } catch (const platform::Error& e) {
                aviso = e.description();
            }
            platform::ui::installOnThisThread(nullptr);
        }
        // Runs only while the link is not abandoned, that is while this object lives.
        enlace->despues([this, pregunta, respuesta, aviso, alAviso] {
            if (pregunta != m_pregunta) return;
            m_comprobando = false;
            if (!aviso.isEmpty() && alAviso) alAviso(aviso);
            mostrarConexion(m_etiqueta, respuesta);
        });
    }).detach();
}

} // namespace ventanas
