#include "tiempo_limite.h"

#include "platform/empresa/settings.h"
#include "platform/error.h"

namespace motor {

int32_t leerTiempoLimite(const std::function<void(const QString&)>& registrarFallo)
{
    const QString clave = QStringLiteral("Motor/TiempoLimite");
    if (!platform::empresa::settings::contains(clave)) return kTiempoLimitePorDefecto;
    const QString texto = platform::empresa::settings::value(clave).toString();
    bool esNumero = false;
    const int32_t segundos = texto.trimmed().toInt(&esNumero);
    if (esNumero && segundos > 0) return segundos;
    if (!registrarFallo) return kTiempoLimitePorDefecto;
    try {
        registrarFallo(QStringLiteral("El valor \"") + texto + QStringLiteral("\" de ") + clave +
                                  QStringLiteral(" no es válido: se usan ") + QString::number(kTiempoLimitePorDefecto) +
                                  QStringLiteral(" segundos."));
    } catch (const std::exception&) {
        // A log that cannot be written does not stop the run; the limit still holds.
    }
    return kTiempoLimitePorDefecto;
}

} // namespace motor
