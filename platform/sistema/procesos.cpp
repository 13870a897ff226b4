#include "sistema.h"

#include "sin_dialogos.h"

#include "../error.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>

#include <string>
#else
#include <cerrno>
#include <csignal>
#endif

namespace platform::sistema {

namespace {

constexpr int32_t kArchivoNoEncontrado = 53;
constexpr int32_t kRutaNoEncontrada = 76;

bool esBlanco(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

struct Division {
    QStringList argumentos;
};

Division dividir(const QString& linea)
{
    Division d;
    const qsizetype n = linea.size();
    if (n == 0) return d;

    // The program's name takes no escapes: a quoted name runs to the next quote,
    // any other to the first blank.
    qsizetype i = 0;
    if (linea[0] == QLatin1Char('"')) {
        const qsizetype cierre = linea.indexOf(QLatin1Char('"'), 1);
        d.argumentos << linea.mid(1, cierre < 0 ? -1 : cierre - 1);
        i = cierre < 0 ? n : cierre + 1;
    } else {
        while (i < n && !esBlanco(linea[i])) ++i;
        d.argumentos << linea.left(i);
    }

    while (true) {
        while (i < n && esBlanco(linea[i])) ++i;
        if (i >= n) break;
        QString arg;
        bool entreComillas = false;
        while (i < n && (entreComillas || !esBlanco(linea[i]))) {
            const QChar c = linea[i];
            if (c == QLatin1Char('\\')) {
                qsizetype barras = 0;
                while (i < n && linea[i] == QLatin1Char('\\')) ++barras, ++i;
                if (i < n && linea[i] == QLatin1Char('"')) {
                    arg += QString(barras / 2, QLatin1Char('\\'));
                    if (barras % 2) arg += linea[i++];
                } else {
                    arg += QString(barras, QLatin1Char('\\'));
                }
            } else if (c == QLatin1Char('"')) {
                ++i;
                // Two quotes inside a quoted part give one quote and end that part.
                if (entreComillas && i < n && linea[i] == QLatin1Char('"')) {
                    arg += linea[i++];
                    entreComillas = false;
                } else {
                    entreComillas = !entreComillas;
                }
            } else {
                arg += c;
                ++i;
            }
        }
        d.argumentos << arg;
    }
    return d;
}

} // namespace

QStringList dividirLineaComandos(const QString& linea)
{
    return dividir(linea).argumentos;
}

qint64 iniciarProceso(const QString& lineaComandos, const QString& carpeta)
{
    [[maybe_unused]] const SinDialogosDeUnidad sinDialogos;
    const QString directorio = QDir::fromNativeSeparators(rutaLocal(carpeta));
    if (carpeta.isEmpty() || !QFileInfo(directorio).isDir())
        throw Error(kRutaNoEncontrada, QStringLiteral("No se encuentra la ruta de acceso."));

    const Division d = dividir(lineaComandos);
    const QString nombre = d.argumentos.value(0);
    // A relative name is looked up in the new process's folder, never on the PATH.
    const QString programa = nombre.isEmpty() ? QString()
                                              : QDir(directorio).absoluteFilePath(QDir::fromNativeSeparators(rutaLocal(nombre)));
    if (programa.isEmpty() || !QFileInfo(programa).isFile())
        throw Error(kArchivoNoEncontrado, QStringLiteral("No se encuentra el archivo."));

    QProcess proceso;
    proceso.setProgram(programa);
    proceso.setWorkingDirectory(directorio);
#ifdef Q_OS_WIN
    // The program splits its own command line there: it gets the line exactly
    // as given, where QProcess would quote the program and add a blank of its
    // own; CreateProcess starts the program found above, never one on the
    // PATH, and the new process inherits no handle (no socket of this one).
    const std::wstring aplicacion = QDir::toNativeSeparators(programa).toStdWString();
    std::wstring linea = lineaComandos.toStdWString();
    proceso.setCreateProcessArgumentsModifier([&aplicacion, &linea](QProcess::CreateProcessArguments* a) {
        a->applicationName = aplicacion.c_str();
        a->arguments = linea.data();
        a->inheritHandles = FALSE;
        a->startupInfo->dwFlags &= ~DWORD(STARTF_USESTDHANDLES);
    });
#else
    proceso.setArguments(d.argumentos.mid(1));
#endif
    qint64 pid = 0;
    if (!proceso.startDetached(&pid))
        throw Error(errors::kInvalidCall, QStringLiteral("Llamada a procedimiento o argumento no válidos."));
    return pid;
}

bool procesoTerminado(qint64 pid)
{
    if (pid <= 0) return true;
#ifdef Q_OS_WIN
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!h) return true;
    const bool terminado = WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
    CloseHandle(h);
    return terminado;
#else
    // A detached process is reaped by the system once it ends, so its id is gone.
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
#endif
}

} // namespace platform::sistema
