// Stands in for the schema updater: records how it was started and exits 0.
// The record goes to the file named by ACTUALIZADOR_SALIDA, or to
// "actualizador.txt" in its current directory: first line the current
// directory, then each argument after the program's name, one per line.
// The arguments hold the SQL password: the record is its user's alone.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path directorio = fs::current_path(ec);
    const char* nombre = std::getenv("ACTUALIZADOR_SALIDA");
    const fs::path salida = nombre && *nombre ? fs::path(nombre) : directorio / "actualizador.txt";

    // Written aside and renamed, so a reader never sees half a record.
    fs::path temporal = salida;
    temporal += ".tmp";
    {
        std::ofstream f(temporal, std::ios::binary | std::ios::trunc);
        fs::permissions(temporal, fs::perms::owner_read | fs::perms::owner_write, ec);
        if (!f || ec) return 1;
        f << directorio.string() << '\n';
        for (int i = 1; i < argc; ++i) f << argv[i] << '\n';
        if (!f) return 1;
    }
    fs::rename(temporal, salida, ec);
    return ec ? 1 : 0;
}
