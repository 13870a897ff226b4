#include "consola.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace consola {

#ifdef _WIN32
namespace {

// A process without a console has no code page for it (0): the ANSI one serves.
UINT paginaOAnsi(UINT pagina) { return pagina != 0 ? pagina : GetACP(); }

} // namespace

QByteArray paraSalida(const QString& texto)
{
    const UINT pagina = paginaOAnsi(GetConsoleOutputCP());
    const auto ancho = reinterpret_cast<LPCWCH>(texto.utf16());
    const int n = WideCharToMultiByte(pagina, 0, ancho, int(texto.size()), nullptr, 0, nullptr, nullptr);
    QByteArray bytes(n, Qt::Uninitialized);
    WideCharToMultiByte(pagina, 0, ancho, int(texto.size()), bytes.data(), n, nullptr, nullptr);
    return bytes;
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
QByteArray paraSalida(const QString& texto) { return texto.toLocal8Bit(); }

QString deEntrada(const std::string& bytes) { return QString::fromLocal8Bit(bytes); }
#endif

} // namespace consola
