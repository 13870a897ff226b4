#pragma once

// Stopping a worker thread's statements from another thread. A run creates
// one token, installs it on its worker and hands it to whoever may stop it.

#include <QString>

#include <memory>
#include <mutex>

namespace platform::db {

// The description of a statement the run stopped: the layer's own words, as
// the driver's are English.
inline QString textoSentenciaCancelada() { return QStringLiteral("Operación cancelada."); }

class Cancelacion {
public:
    // Any thread. Asks the run to stop; the statement its worker has in flight
    // while armed is cancelled at the server (the driver sends an attention).
    // False, with nothing done, while the run is protected.
    bool cancelar();
    bool cancelada() const;

    // Worker. While one lives, the worker's statements may be cancelled; the
    // ones that undo a copy run outside it, so that a cancel never stops them.
    class Armada {
    public:
        explicit Armada(Cancelacion* c);
        ~Armada();
        Armada(const Armada&) = delete;
        Armada& operator=(const Armada&) = delete;

    private:
        Cancelacion* m_c;
    };

    // Worker. From proteger() to desproteger() a cancel is refused; proteger()
    // answers false, and protects nothing, when the cancel came first.
    bool proteger();
    void desproteger();
    bool protegida() const;

    // Worker: a connection attempt, which no driver call can stop, is in progress.
    void setConectando(bool conectando);
    bool conectando() const;

    // The token of the calling thread's statements; nullptr for none.
    static void instalarEnHilo(std::shared_ptr<Cancelacion> c);
    static Cancelacion* delHilo();

    // For the statement layer: the statement the calling thread has in flight.
    void empieza(void* stmt);
    void termina();

private:
    mutable std::mutex m_mutex;
    bool m_cancelada = false;
    bool m_protegida = false;
    bool m_conectando = false;
    int m_armada = 0;
    void* m_stmt = nullptr;
};

// Registers a statement handle with the calling thread's token while it runs.
class SentenciaEnCurso {
public:
    explicit SentenciaEnCurso(void* stmt);
    ~SentenciaEnCurso();
    SentenciaEnCurso(const SentenciaEnCurso&) = delete;
    SentenciaEnCurso& operator=(const SentenciaEnCurso&) = delete;

private:
    Cancelacion* m_c;
};

} // namespace platform::db
