#include "consola.h"

#include <QByteArray>

#include <algorithm>
#include <iostream>

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform::consola {

#ifdef _WIN32
namespace {

// A process without a console has no code page for it (0): the ANSI one serves.
UINT paginaOAnsi(UINT pagina) { return pagina != 0 ? pagina : GetACP(); }

} // namespace

void escribir(std::ostream& salida, const QString& texto)
{
    const HANDLE manejador = GetStdHandle(&salida == &std::cerr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD modo = 0;
    if (manejador != INVALID_HANDLE_VALUE && manejador != nullptr && GetConsoleMode(manejador, &modo)) {
        salida.flush();
        const auto* ancho = reinterpret_cast<const wchar_t*>(texto.utf16());
        DWORD escritos = 0;
        for (qsizetype hecho = 0; hecho < texto.size(); hecho += qsizetype(escritos)) {
            const DWORD parte = DWORD(std::min<qsizetype>(texto.size() - hecho, 8192));
            if (!WriteConsoleW(manejador, ancho + hecho, parte, &escritos, nullptr) || escritos == 0)
                break;
        }
        return;
    }
    const QByteArray bytes = texto.toUtf8();
    salida.write(bytes.constData(), bytes.size());
}

QString deEntrada(const std::string& bytes)
{
    const UINT pagina = paginaOAnsi(GetConsoleCP());
    const int n = MultiByteToWideChar(pagina, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    std::wstring ancho(size_t(n), L'\0');
    MultiByteToWideChar(pagina, 0, bytes.data(), int(bytes.size()), ancho.data(), n);
    return QString::fromWCharArray(ancho.data(), n);
}
#else
void escribir(std::ostream& salida, const QString& texto)
{
    const QByteArray bytes = texto.toLocal8Bit();
    salida.write(bytes.constData(), bytes.size());
}

QString deEntrada(const std::string& bytes) { return QString::fromLocal8Bit(bytes); }
#endif

} // namespace platform::consola
