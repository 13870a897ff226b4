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

void PreguntasAceptadas::esperarActualizador(const EsperaActualizador& espera)
{
    if (espera.proceso) espera.proceso->esperar();
}

} // namespace corridas
