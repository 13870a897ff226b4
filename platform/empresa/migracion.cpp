#include "migracion.h"

#include "cdescifrador.h"
#include "claves.h"
#include "secretos.h"
#include "settings.h"

#include "../error.h"

namespace platform::empresa {

bool esClaveSecreta(const QString& clave)
{
    static const QStringList secretas = {claves::kCadenaConexion, claves::kUsuario, claves::kClave};
    return secretas.contains(clave.section(u'/', -1), Qt::CaseInsensitive);
}

void guardarSecreto(const QString& clave, const QString& valor)
{
    const QString anterior = settings::value(clave).toString();
    const QString referencia = secretos::guardar(clave, valor);
    settings::setValue(clave, referencia);
    if (secretos::esReferencia(anterior) && anterior != referencia) secretos::olvidar(anterior);
}

QStringList migrarSecretos()
{
    QStringList movidas;
    for (const QString& clave : settings::allKeys()) {
        if (!esClaveSecreta(clave)) continue;
        const QString guardado = settings::value(clave).toString();
        if (!esFormatoAntiguo(guardado)) continue;
        const QString valor = cDescifrador().Descifrar(guardado, settings::claveDescifrado());
        const QString referencia = secretos::guardar(clave, valor);
        if (secretos::leer(referencia) != valor)
            throw Error(errors::kFileError, QStringLiteral("El secreto %1 no se lee igual donde se ha guardado; "
                                                           "se deja como estaba.").arg(clave));
        settings::setValue(clave, referencia);
        movidas << clave;
    }
    return movidas;
}

} // namespace platform::empresa
