#include "privado.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#ifndef _WIN32
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#else
#include <windows.h>
#endif

namespace platform::privado {

namespace {

constexpr QFileDevice::Permissions kSoloUsuario = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

bool carpeta(const QString& ruta)
{
    if (!QDir().mkpath(ruta)) return false;
#ifndef _WIN32
    return ::chmod(QFile::encodeName(ruta).constData(), 0700) == 0;
#else
    return true;
#endif
}

bool archivo(const QString& ruta)
{
#ifndef _WIN32
    return ::chmod(QFile::encodeName(ruta).constData(), 0600) == 0;
#else
    return QFileInfo::exists(ruta);
#endif
}

bool escribir(const QString& ruta, const QByteArray& contenido)
{
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.setPermissions(kSoloUsuario);
    return f.write(contenido) == contenido.size() && f.commit() && archivo(ruta);
}

unsigned modo(const QString& ruta)
{
#ifndef _WIN32
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0) return 0;
    return unsigned(st.st_mode & 07777);
#else
    Q_UNUSED(ruta);
    return 0;
#endif
}

void protegerProceso()
{
#ifndef _WIN32
    ::umask(077);
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const rlimit ninguno{0, 0};
    ::setrlimit(RLIMIT_CORE, &ninguno);
#else
    // No error box, no Windows Error Reporting dump of this process's memory.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
#endif
}

} // namespace platform::privado
