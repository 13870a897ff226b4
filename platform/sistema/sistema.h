#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace platform::sistema {

// The local clock; tests fix it, or give a clock of their own (one that
// moves at each reading, say). Read from any thread.
QDateTime Now();
void setClock(std::optional<QDateTime> fixed);
void setClock(std::function<QDateTime()> clock);

// The folder of the program's executable; tests point it elsewhere.
QString programFolder();
void setProgramFolder(std::optional<QString> folder);

// The program's title (message boxes without a title of their own show it).
QString programTitle();

// Windows paths: "X:\a\b.exe" is used as it stands on Windows; elsewhere drive X
// is the folder <root>/x, root being the setting "Sistema/RaizUnidades" (default
// "/mnt"), and every "\" becomes "/".
QString rutaLocal(const QString& rutaWindows);
// True when a normal file exists there; a drive that cannot be read counts as
// not holding it. Never throws.
bool existeArchivo(const QString& rutaWindows);

// Splits a command line into arguments as CommandLineToArgvW does: blanks and
// tabs separate, quotes group, backslashes escape only before a quote.
QStringList dividirLineaComandos(const QString& linea);
// Starts the command line (program first, a Windows path) as a new detached
// process whose current directory is carpeta (a Windows path), never through a
// shell, and does not wait for it. Raises Error 76 when carpeta is empty or
// missing, 53 when the program is missing, 5 when it cannot start. No error text
// holds the command line: it may carry a password. Returns the process's id.
qint64 iniciarProceso(const QString& lineaComandos, const QString& carpeta);
// Whether the process of that id, started by iniciarProceso, has ended.
bool procesoTerminado(qint64 pid);

} // namespace platform::sistema
