#include "preguntas.h"

#include "platform/ui/ui.h"

namespace corridas {

int PreguntasAceptadas::preguntar(const Pregunta& pregunta)
{
    using namespace platform::ui;
    switch (pregunta.botones & 7) {
    case vbRetryCancel: return vbCancel;
    case vbYesNo:
    case vbYesNoCancel: return vbYes;
    default: return vbOK;
    }
}

int PreguntasDeInterfaz::preguntar(const Pregunta& pregunta)
{
    return m_ui.MsgBox(pregunta.texto, pregunta.botones, pregunta.titulo);
}

void PreguntasDeInterfaz::esperarActualizador(const EsperaActualizador& espera)
{
    m_ui.MsgBox(espera.texto, espera.botones, espera.titulo);
}

void PreguntasAceptadas::esperarActualizador(const EsperaActualizador& espera)
{
    if (espera.proceso) espera.proceso->esperar();
}

} // namespace corridas
