// The engine's events, and what it reads of its run's context.

#include "clsdbvexamoda.h"

#include "errores.h"
#include "platform/db/cancelacion.h"
#include "platform/ui/ui.h"

#include <exception>

QString clsDBVexaMODA::BaseDatosCentral() const
{
    return mContexto.baseDatosCentral;
}

bool clsDBVexaMODA::EsVexaMODA() const
{
    return mContexto.esVexaMODA();
}

void clsDBVexaMODA::RegistrarFallo(const QString& entrada) const
{
    if (!mContexto.registrarFallo) return;
    try {
        mContexto.registrarFallo(entrada);
    } catch (const std::exception&) {
        // A log that cannot be written does not stop the run.
    }
}

int clsDBVexaMODA::Preguntar(const corridas::Pregunta& pregunta) const
{
    using namespace platform::ui;
    if (!mContexto.preguntas) return (pregunta.botones & 7) == vbRetryCancel ? vbCancel : vbNo;
    return mContexto.preguntas->preguntar(pregunta);
}

void clsDBVexaMODA::Oyente::Tabla(const ResultadoTabla& r)
{
    if (!r.error.isEmpty() || r.fallida()) Error(r.etiquetaError.isEmpty() ? r.nombre : r.etiquetaError, r.error);
    AfterImport(r.nombre, r.filas);
}

void clsDBVexaMODA::avisarTabla(const ResultadoTabla& r)
{
    try {
        if (mOyente) {
            mOyente->Tabla(r);
            return;
        }
        if (r.fallida()) emit Error(r.etiquetaError.isEmpty() ? r.nombre : r.etiquetaError, r.error);
        emit AfterImport(r.nombre, r.filas);
    } catch (const platform::Error& e) {
        avisarError(r.nombre, e.description());
    } catch (const std::exception& e) {
        avisarError(r.nombre, QString::fromLocal8Bit(e.what()));
    }
}

void clsDBVexaMODA::avisarError(const QString& tabla, const QString& descripcion)
{
    if (!mOyente) {
        emit Error(tabla, descripcion);
        return;
    }
    // A report that cannot be delivered has nowhere left to go.
    try {
        mOyente->Error(tabla, descripcion);
    } catch (const std::exception&) {
    }
}

void clsDBVexaMODA::avisarImportInfo(const QString& info)
{
    if (mOyente) mOyente->ImportInfo(info);
    else emit ImportInfo(info);
}

void clsDBVexaMODA::avisarProgreso(const QString& tabla, int n, int total)
{
    if (!mOyente) return;
    try {
        mOyente->Progreso(tabla, n, total);
    } catch (const std::exception&) {
        // Progress is shown, never needed.
    }
}

void clsDBVexaMODA::avisarPaso(const QString& paso)
{
    if (!mOyente) return;
    try {
        mOyente->Paso(paso);
    } catch (const std::exception&) {
    }
}

bool clsDBVexaMODA::Cancelada() const
{
    return mContexto.cancelacion && mContexto.cancelacion->cancelada();
}

void clsDBVexaMODA::ComprobarCancelacion() const
{
    if (Cancelada())
        throw platform::Error(motor::errores::kCanceladoPorUsuario, QStringLiteral("Operación cancelada por el usuario."));
}

void clsDBVexaMODA::avisarVerificacion(const verificacion::Resultado& v)
{
    if (!mOyente) return;
    try {
        mOyente->Verificacion(v);
    } catch (const platform::Error& e) {
        avisarError(QStringLiteral("Verificación"), e.description());
    }
}
