#include "fechageneral.h"
#include "modprincipal.h"

#include "platform/error.h"
#include "platform/ocultar.h"
#include "platform/privado.h"
#include "platform/sistema/sistema.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringEncoder>

namespace modPrincipal {

namespace {

platform::Error errorDeArchivo()
{
    return platform::Error(platform::errors::kFileError, QStringLiteral("Error de acceso a la ruta o el archivo"));
}

const QString kNombreLog = QStringLiteral("VoruzurizuDozod.Log");

// On Windows a program installed under Program Files may not write beside
// itself: its log then goes to the user's local application data
// (%LOCALAPPDATA%\SoporteTPV).
bool abrirEnCarpetaDelUsuario([[maybe_unused]] QFile& archivo)
{
#ifdef Q_OS_WIN
    const QString carpeta = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (carpeta.isEmpty() || !QDir().mkpath(carpeta)) return false;
    archivo.setFileName(QDir::toNativeSeparators(QDir(carpeta).filePath(kNombreLog)));
    return archivo.open(QIODevice::WriteOnly | QIODevice::Append);
#else
    return false;
#endif
}

} // namespace

// No handle stays open between calls. The text goes out in the system's 8-bit
// encoding: the ANSI code page on Windows, the locale's (UTF-8) elsewhere.
void EscribirLog(const QString& strTexto)
{
    QFile archivo(QDir::toNativeSeparators(QDir(platform::sistema::programFolder()).filePath(kNombreLog)));
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Append) && !abrirEnCarpetaDelUsuario(archivo))
        throw errorDeArchivo();
    // The log is its user's alone; the folder it sits in is the program's.
    platform::privado::archivo(archivo.fileName());

    QStringEncoder ansi(QStringConverter::System);
    const QByteArray linea = ansi.encode(fechaGeneral(platform::sistema::Now(), QLocale::system()) + u'\t'
                                         + platform::ocultar::texto(strTexto) + QStringLiteral("\r\n"));
    if (archivo.write(linea) != linea.size() || !archivo.flush())
        throw errorDeArchivo();
}

} // namespace modPrincipal
