#include "sistema.h"

#include "sin_dialogos.h"

#include "../empresa/claves.h"
#include "../empresa/settings.h"

#include <QDir>
#include <QFileInfo>

namespace platform::sistema {

#ifndef Q_OS_WIN
namespace {

bool tieneUnidad(const QString& ruta)
{
    return ruta.size() >= 2 && ruta[1] == QLatin1Char(':') && ruta[0].isLetter() && ruta[0].unicode() < 128;
}

QString raizUnidades()
{
    QString raiz = empresa::settings::value(empresa::claves::kRaizUnidades).toString();
    if (raiz.isEmpty()) raiz = QStringLiteral("/mnt");
    while (raiz.size() > 1 && raiz.endsWith(QLatin1Char('/'))) raiz.chop(1);
    return raiz;
}

} // namespace
#endif

QString rutaLocal(const QString& rutaWindows)
{
#ifdef Q_OS_WIN
    return rutaWindows;
#else
    if (!tieneUnidad(rutaWindows)) return QString(rutaWindows).replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString resto = rutaWindows.mid(2).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!resto.isEmpty() && !resto.startsWith(QLatin1Char('/'))) resto.prepend(QLatin1Char('/'));
    const QString raiz = raizUnidades();
    return (raiz == QStringLiteral("/") ? QString() : raiz) + QLatin1Char('/') + rutaWindows[0].toLower() + resto;
#endif
}

bool existeArchivo(const QString& rutaWindows)
{
    if (rutaWindows.isEmpty()) return false;
    [[maybe_unused]] const SinDialogosDeUnidad sinDialogos;
    const QFileInfo info(QDir::fromNativeSeparators(rutaLocal(rutaWindows)));
#ifdef Q_OS_WIN
    // Only normal files count, as a plain directory lookup finds them.
    return info.isFile() && !info.isHidden();
#else
    return info.isFile();
#endif
}

} // namespace platform::sistema
