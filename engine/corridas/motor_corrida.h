#pragma once

// A pass's engine for a procedure: given the run's context, its events sent
// to the run's reporting interface.

#include "contexto.h"
#include "informe.h"

#include "engine/clsdbvexamoda.h"

#include <memory>

namespace corridas {

class MotorCorrida final : clsDBVexaMODA::Oyente {
public:
    MotorCorrida(const ContextoCorrida& contexto, Informe& informe);
    clsDBVexaMODA* operator->() { return &m_motor; }
    clsDBVexaMODA& operator*() { return m_motor; }
    // The pass is over: its sessions' encryption goes to the run's header.
    void soltar();
    // The tables whose copy failed in this pass, in the order they were copied.
    const QStringList& fallidas() const { return m_fallidas; }

private:
    void AfterImport(const QString& table_name, int32_t RecordsAffected) override;
    void Error(const QString& table_name, const QString& ErrorDescription) override;
    void ImportInfo(const QString& info) override;
    void Progreso(const QString& tabla, int n, int total) override;
    void Paso(const QString& paso) override;
    void Aviso(const QString& texto) override;
    void Tabla(const ResultadoTabla& r) override;
    void Verificacion(const verificacion::Resultado& v) override;

    Informe& m_informe;
    clsDBVexaMODA m_motor;
    bool m_soltado = false;
    QStringList m_fallidas;
};

// Raises kCanceladoPorUsuario once the run was asked to stop.
void comprobarCancelacion(const ContextoCorrida& contexto);
bool cancelada(const ContextoCorrida& contexto);

// While one lives, the context's stop request is the calling thread's, for its connections.
class CancelacionEnHilo {
public:
    explicit CancelacionEnHilo(const ContextoCorrida& contexto);
    ~CancelacionEnHilo();
    CancelacionEnHilo(const CancelacionEnHilo&) = delete;
    CancelacionEnHilo& operator=(const CancelacionEnHilo&) = delete;

private:
    bool m_instalada = false;
};

} // namespace corridas
