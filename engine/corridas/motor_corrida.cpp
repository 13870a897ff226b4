#include "motor_corrida.h"

#include "textos.h"

#include "engine/errores.h"
#include "platform/db/cancelacion.h"
#include "platform/error.h"

namespace corridas {

MotorCorrida::MotorCorrida(const ContextoCorrida& contexto, Informe& informe) : m_informe(informe)
{
    m_motor.setContexto(contexto);
    m_motor.setOyente(this);
}

void MotorCorrida::soltar()
{
    if (m_soltado) return;
    m_soltado = true;
    m_informe.cifrado(m_motor.LineasCifrado());
}

void MotorCorrida::AfterImport(const QString& table_name, int32_t RecordsAffected)
{
    // The engine reports a table's rows through Tabla; this is its plain form.
    ResultadoTabla r;
    r.nombre = table_name;
    r.filas = RecordsAffected;
    m_informe.tabla(r);
}

void MotorCorrida::Error(const QString& table_name, const QString& ErrorDescription)
{
    m_informe.error(table_name, ErrorDescription);
}

void MotorCorrida::ImportInfo(const QString& info) { m_informe.info(info); }
void MotorCorrida::Progreso(const QString& tabla, int n, int total) { m_informe.progreso(tabla, n, total); }
void MotorCorrida::Paso(const QString& paso) { m_informe.conectando(paso); }
void MotorCorrida::Aviso(const QString& texto) { m_informe.aviso(texto); }
void MotorCorrida::Tabla(const ResultadoTabla& r)
{
    if (r.fallida()) m_fallidas << r.nombre;
    m_informe.tabla(r);
}
void MotorCorrida::Verificacion(const verificacion::Resultado& v) { m_informe.verificacion(v); }

bool cancelada(const ContextoCorrida& contexto)
{
    return contexto.cancelacion && contexto.cancelacion->cancelada();
}

void comprobarCancelacion(const ContextoCorrida& contexto)
{
    if (cancelada(contexto)) throw platform::Error(motor::errores::kCanceladoPorUsuario, lineaCancelada());
}

CancelacionEnHilo::CancelacionEnHilo(const ContextoCorrida& contexto)
{
    if (contexto.cancelacion && platform::db::Cancelacion::delHilo() != contexto.cancelacion.get()) {
        platform::db::Cancelacion::instalarEnHilo(contexto.cancelacion);
        m_instalada = true;
    }
}

CancelacionEnHilo::~CancelacionEnHilo()
{
    if (m_instalada) platform::db::Cancelacion::instalarEnHilo(nullptr);
}

} // namespace corridas
