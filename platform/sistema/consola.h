#pragma once

// A console program's text to and from its console. On Windows output
// goes to a console as UTF-16 (every letter shows whatever the console's code
// page), and to a pipe or a file as UTF-8; input is read in the console's own
// input code page (an OEM one such as 850, not the ANSI one). Elsewhere both
// are in the locale's encoding (UTF-8).

#include <QString>

#include <iosfwd>
#include <string>

namespace platform::consola {

// Writes texto as it is (no line end added) to salida, std::cout or std::cerr.
void escribir(std::ostream& salida, const QString& texto);
QString deEntrada(const std::string& bytes);

} // namespace platform::consola
