#include "cancelacion.h"

#include "../error.h"
#include "odbc_handles.h"

namespace platform::db {

namespace {
thread_local std::shared_ptr<Cancelacion> t_delHilo;
} // namespace

bool Cancelacion::cancelar()
{
    std::lock_guard lock(m_mutex);
    if (m_protegida) return false;
    m_cancelada = true;
    // SQLCancel is the one call ODBC allows on a statement another thread is running.
    if (m_armada > 0 && m_stmt) SQLCancel(static_cast<SQLHSTMT>(m_stmt));
    return true;
}

bool Cancelacion::cancelada() const
{
    std::lock_guard lock(m_mutex);
    return m_cancelada;
}

Cancelacion::Armada::Armada(Cancelacion* c) : m_c(c)
{
    if (!m_c) return;
    std::lock_guard lock(m_c->m_mutex);
    ++m_c->m_armada;
}

Cancelacion::Armada::~Armada()
{
    if (!m_c) return;
    std::lock_guard lock(m_c->m_mutex);
    --m_c->m_armada;
}

bool Cancelacion::proteger()
{
    std::lock_guard lock(m_mutex);
    if (m_cancelada) return false;
    m_protegida = true;
    return true;
}

void Cancelacion::desproteger()
{
    std::lock_guard lock(m_mutex);
    m_protegida = false;
}

bool Cancelacion::protegida() const
{
    std::lock_guard lock(m_mutex);
    return m_protegida;
}

void Cancelacion::setConectando(bool conectando)
{
    std::lock_guard lock(m_mutex);
    m_conectando = conectando;
}

bool Cancelacion::conectando() const
{
    std::lock_guard lock(m_mutex);
    return m_conectando;
}

void Cancelacion::instalarEnHilo(std::shared_ptr<Cancelacion> c)
{
    t_delHilo = std::move(c);
}

Cancelacion* Cancelacion::delHilo()
{
    return t_delHilo.get();
}

void Cancelacion::empieza(void* stmt)
{
    std::lock_guard lock(m_mutex);
    // A cancel asked while no statement was in flight stops the next armed one before it is sent.
    if (m_cancelada && m_armada > 0)
        throw Error(errors::kCommandFailed, QStringLiteral("Operation canceled"));
    m_stmt = stmt;
}

void Cancelacion::termina()
{
    std::lock_guard lock(m_mutex);
    m_stmt = nullptr;
}

SentenciaEnCurso::SentenciaEnCurso(void* stmt) : m_c(Cancelacion::delHilo())
{
    if (m_c) m_c->empieza(stmt);
}

SentenciaEnCurso::~SentenciaEnCurso()
{
    if (m_c) m_c->termina();
}

} // namespace platform::db
