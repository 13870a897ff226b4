#include "salida.h"

#include "platform/sistema/consola.h"

#include <iostream>

#ifdef _WIN32
#include <io.h>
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
    return _isatty(_fileno(stderr));
#else
    return isatty(STDERR_FILENO);
#endif
}

} // namespace cli
