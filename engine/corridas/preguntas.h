#pragma once

// What a run asks whoever started it. The windows answer with message boxes;
// a command line answers from its flags, decided before the run starts.

#include <QString>

#include <functional>

namespace platform::ui {
class UserInterface;
}

namespace corridas {

// Which question it is, so that a caller without boxes can answer each kind.
enum class ClasePregunta {
    EliminarDestino,            // the update's drop of the target database (Yes/No)
    EliminarOrigenReparacion,   // the repair's drop of the suspect database, once its copy is whole (Yes/No)
    ReintentarEliminarOrigen,   // that drop failed (Retry/Cancel)
    ReintentarCrearOrigen,      // its CREATE again failed (Retry/Cancel)
    EliminarCopiaReparacion,    // the repair's drop of its scratch copy at the end (Yes/No)
    ContinuarSinEmergencia,     // the repair found the database not suspect (Yes/No)
};

struct Pregunta {
    ClasePregunta clase;
    QString texto;
    int botones = 0;  // the box's style: platform::ui's vb* buttons, icon and default button
    QString titulo;   // empty: the program's title
};

// The started schema updater, waited for by whoever started the run.
class ProcesoActualizador {
public:
    virtual ~ProcesoActualizador() = default;
    // Any thread: true once the process has ended.
    virtual bool terminado() const = 0;
    // Blocks until the process ends, or until parar() answers true (polled);
    // true when it ended.
    virtual bool esperar(const std::function<bool()>& parar = {}) = 0;
};

// The wait after starting the schema updater: the window's box ("Espera...")
// with its text, and the process, when it could be started (null otherwise).
struct EsperaActualizador {
    QString texto;
    int botones = 0;
    QString titulo;
    ProcesoActualizador* proceso = nullptr;  // valid during the call only
};

class Preguntas {
public:
    virtual ~Preguntas() = default;
    // Called on the run's thread; returns the answer as platform::ui's vb* codes (vbYes, vbNo, vbRetry, vbCancel).
    virtual int preguntar(const Pregunta& pregunta) = 0;
    // Called on the run's thread after the updater was started; the run goes on when it returns.
    virtual void esperarActualizador(const EsperaActualizador& espera) = 0;
};

// Asks through a user interface's message boxes, the updater's wait included
// (a box the user closes once the updater is done).
class PreguntasDeInterfaz final : public Preguntas {
public:
    explicit PreguntasDeInterfaz(platform::ui::UserInterface& ui) : m_ui(ui) {}
    int preguntar(const Pregunta& pregunta) override;
    void esperarActualizador(const EsperaActualizador& espera) override;

private:
    platform::ui::UserInterface& m_ui;
};

// Answers every confirmation Yes and every retry Cancel, and waits for the
// updater's process to end: the answers of a caller that agreed beforehand.
class PreguntasAceptadas final : public Preguntas {
public:
    int preguntar(const Pregunta& pregunta) override;
    void esperarActualizador(const EsperaActualizador& espera) override;
};

} // namespace corridas
