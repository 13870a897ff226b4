#include "explicacion.h"

#include "platform/db/cancelacion.h"

#include <QRegularExpression>

namespace motor {

QString conExplicacion(const platform::Error& e, const QString& servidor)
{
    const QString& texto = e.description();
    // A failure the engine tagged ("[GetConnection] ...") already says what failed, after its tags.
    static const QRegularExpression etiqueta(QStringLiteral("^\\[[A-Za-z]+\\] "));
    if (etiqueta.match(texto).hasMatch()) return texto;
    // A statement the run stopped: the layer's own words say so.
    if (texto == platform::db::textoSentenciaCancelada()) return texto;
    const QString con = servidor.isEmpty() ? QStringLiteral("el servidor") : servidor;
    // SQL Server's 18456 and the drivers' texts around it.
    if (texto.contains(QStringLiteral("Login failed"), Qt::CaseInsensitive))
        return QStringLiteral("El servidor rechazó el inicio de sesión: ") + texto;
    if (e.number() == platform::errors::kTimeout && texto.startsWith(QStringLiteral("Timeout expired")))
        return QStringLiteral("Se agotó el tiempo de espera con %1: ").arg(con) + texto;
    if (e.number() == platform::errors::kProvider) return QStringLiteral("No hay conexión con %1: ").arg(con) + texto;
    if (e.number() == platform::errors::kCommandFailed) return QStringLiteral("El servidor rechazó la sentencia: ") + texto;
    return texto;
}

QString conPunto(const QString& texto)
{
    const QString t = texto.trimmed();
    return t.isEmpty() || t.endsWith(QLatin1Char('.')) ? t : t + QLatin1Char('.');
}

} // namespace motor
