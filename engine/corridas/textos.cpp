#include "textos.h"

#include "platform/ui/ui.h"

using namespace platform::ui;

namespace corridas {

namespace {

// A drop is asked with "No" as the default button.
constexpr int kPreguntaSiNo = vbYesNo + vbExclamation + vbDefaultButton2;  // 308
constexpr int kReintentarCancelar = vbRetryCancel + vbCritical;            // 21

} // namespace

QString basePuente()
{
    return QStringLiteral("TPV_Brige");
}

Pregunta preguntaEliminarDestino(const QString& servidor, const QString& baseDatos)
{
    return {ClasePregunta::EliminarDestino,
            QStringLiteral("Se va a intentar eliminar la base de datos: ") + servidor + QStringLiteral(".dbo.") + baseDatos +
                QStringLiteral("\r\n") + QStringLiteral("¿Desea Continuar?"),
            kPreguntaSiNo, QString()};
}

Pregunta preguntaEliminarOrigenReparacion(const QString& baseDatos, const QString& copia, const QString& comprobacion)
{
    return {ClasePregunta::EliminarOrigenReparacion,
            QStringLiteral("Se va a eliminar la base de datos origen: ") + baseDatos + QStringLiteral("\r\n") +
                QStringLiteral("VERIFICAR que se realizo correctamente la copia de los datos en ") + copia +
                QStringLiteral("\r\n") + QStringLiteral("Si para continuar") + QStringLiteral("\r\n\r\n") + comprobacion,
            kPreguntaSiNo, QString()};
}

Pregunta preguntaEliminarCopiaReparacion(const QString& copia, const QString& comprobacion)
{
    return {ClasePregunta::EliminarCopiaReparacion,
            QStringLiteral("Desea eliminar la base de datos: ") + copia + QStringLiteral("\r\n\r\n") + comprobacion,
            kPreguntaSiNo, QString()};
}

Pregunta preguntaReparacionNoSospechosa(const QString& baseDatos)
{
    return {ClasePregunta::ContinuarSinEmergencia,
            QStringLiteral("La base de datos ") + baseDatos +
                QStringLiteral(" no está marcada como sospechosa. ¿Desea repararla de todos modos?"),
            vbYesNo + vbExclamation + vbDefaultButton2, QString()};
}

Pregunta preguntaReintentar(ClasePregunta clase, const QString& aviso, const QString& baseDatos, const QString& descripcion)
{
    return {clase, aviso + baseDatos + QStringLiteral("\r\n") + descripcion, kReintentarCancelar, QString()};
}

QList<Pregunta> confirmacionesDe(const OpcionesActualizacion& o)
{
    // The bridge itself is the tool's own and dropped unasked; only the target's drop is asked.
    if (!o.eliminarDestino || !o.destino) return {};
    return {preguntaEliminarDestino(o.destino->Host(), o.dbDestino)};
}

QList<Pregunta> confirmacionesDe(const OpcionesReparacion& o)
{
    const QString copia = o.baseDatos + QStringLiteral("_Temp");
    return {preguntaEliminarOrigenReparacion(o.baseDatos, copia, QString()),
            preguntaEliminarCopiaReparacion(copia, QString())};
}

QString lineaCancelada()
{
    return QStringLiteral("Operación cancelada por el usuario.");
}

} // namespace corridas
