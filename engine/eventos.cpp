// The engine's events, its stop request and the run's process-wide values.

#include "clsdbvexamoda.h"

#include "errores.h"
#include "platform/db/cancelacion.h"
#include "startup/modprincipal.h"

#include <exception>

QString clsDBVexaMODA::BaseDatosCentral() const
{
    return ruta().dbCentral ? *ruta().dbCentral : modPrincipal::strDBCentral;
}

bool clsDBVexaMODA::EsVexaMODA() const
{
    return ruta().esVexaMODA ? *ruta().esVexaMODA : modPrincipal::bEsVexaMODA;
}

void clsDBVexaMODA::avisarAfterImport(const QString& tabla, int32_t filas)
{
    if (mOyente) mOyente->AfterImport(tabla, filas);
    else emit AfterImport(tabla, filas);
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
    return mCancelacion && mCancelacion->cancelada();
}

void clsDBVexaMODA::ComprobarCancelacion() const
{
    if (Cancelada())
        throw platform::Error(motor::errores::kCanceladoPorUsuario, QStringLiteral("Operación cancelada por el usuario."));
}
