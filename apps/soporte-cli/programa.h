#pragma once

// soporte-cli as a whole: the command line in, the exit code out.

#include <QStringList>

namespace cli {

class Interrupcion;

// argumentos without the program's name. Called on the main thread, with a
// QCoreApplication made and interrupcion watching.
int ejecutar(const QStringList& argumentos, Interrupcion& interrupcion);

} // namespace cli
