// Stands in for the schema updater under wine: writes the command line it was
// given, exactly, and its current directory, to the file that
// ACTUALIZADOR_SALIDA names (UTF-8, one per line), then exits 0.

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const wchar_t* text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n > 0 ? n - 1 : 0), '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    return out;
}

} // namespace

int main()
{
    wchar_t salida[MAX_PATH];
    if (!GetEnvironmentVariableW(L"ACTUALIZADOR_SALIDA", salida, MAX_PATH)) return 1;
    wchar_t directorio[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, directorio);
    const std::wstring temporal = std::wstring(salida) + L".tmp";
    FILE* f = _wfopen(temporal.c_str(), L"wb");
    if (!f) return 1;
    const std::string texto = utf8(GetCommandLineW()) + "\n" + utf8(directorio) + "\n";
    const bool escrito = std::fwrite(texto.data(), 1, texto.size(), f) == texto.size();
    if (std::fclose(f) != 0 || !escrito) return 1;
    return MoveFileExW(temporal.c_str(), salida, MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
