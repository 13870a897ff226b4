#pragma once

// What soporte-cli writes and how it ends.

#include <QString>

namespace cli {

// The exit codes.
enum Codigo : int {
    kHecho = 0,        // done, no error
    kConErrores = 1,   // done, with table errors
    kFallida = 2,      // the run failed
    kPregunta = 3,     // a confirmation was needed and --si was not given
    kUso = 4,          // bad arguments or settings
    kCancelada = 130,  // stopped by Ctrl-C
};

// One line to standard output or standard error: on Windows, UTF-16 to a
// console and UTF-8 to a pipe or a file; elsewhere the locale's encoding.
void aSalida(const QString& linea);
void aErrores(const QString& linea);

// Whether standard error is a terminal (a bar there, lines elsewhere).
bool erroresEsTerminal();

} // namespace cli
