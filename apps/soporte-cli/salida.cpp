#include "salida.h"

#include "platform/sistema/consola.h"

#include <iostream>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace cli {

void aSalida(const QString& linea)
{
    platform::consola::escribir(std::cout, linea + u'\n');
    std::cout.flush();
}

void aErrores(const QString& linea)
{
    platform::consola::escribir(std::cerr, linea + u'\n');
    std::cerr.flush();
}

bool erroresEsTerminal()
{
#ifdef _WIN32
    // The bar is redrawn with the console's escape sequences, which a console
    // reads once asked to.
    const HANDLE consola = GetStdHandle(STD_ERROR_HANDLE);
    DWORD modo = 0;
    if (!_isatty(_fileno(stderr)) || !GetConsoleMode(consola, &modo)) return false;
    return (modo & ENABLE_VIRTUAL_TERMINAL_PROCESSING) ||
           SetConsoleMode(consola, modo | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
#else
    return isatty(STDERR_FILENO);
#endif
}

} // namespace cli
