#pragma once

// What the tests share with the demo: its seed files and passwords, and the
// stand-in schema updater put where the tool looks for the real one.

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// The text of a file of the demo's folder (tools/sqlsim/demo).
inline std::string demoFile(const std::string& name)
{
    std::ifstream in(std::string(SQLSIM_DEMO_DIR) + "/" + name);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string demoConfig() { return std::string(SQLSIM_DEMO_DIR) + "/demo.json"; }

// The demo password of a login on one of the servers of a demo config; empty when there is none.
inline std::string demoPassword(const std::string& server, const std::string& user,
                                const std::string& config = demoConfig())
{
    std::ifstream in(config);
    const auto json = nlohmann::json::parse(in);
    for (const auto& s : json.at("servers"))
        if (s.at("name") == server)
            for (const auto& l : s.at("logins"))
                if (l.at("user") == user) return l.at("password");
    return {};
}

// Copies the stand-in updater onto drive D of the drive root `raiz`, at the
// updater's own path; returns its folder. The caller points the tool's
// drive-root setting at `raiz`.
inline std::filesystem::path instalarActualizadorFalso(const std::filesystem::path& raiz)
{
    namespace fs = std::filesystem;
    const fs::path dir = raiz / "d" / "Vexa" / "VexaGest" / "Comun" / "VexaDBUPDATE" / "VexaDBUPDATE_2000";
    fs::create_directories(dir);
    fs::copy_file(ACTUALIZADOR_FALSO, dir / "VexaDBUPDATE.exe", fs::copy_options::overwrite_existing);
    return dir;
}

// What the stand-in updater wrote to `salida`: its folder, then each argument.
// It runs detached, so this waits for the record up to five seconds; empty when none came.
inline std::vector<std::string> registroActualizadorFalso(const std::string& salida)
{
    for (int i = 0; i < 100; ++i) {
        std::ifstream in(salida);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        if (!lines.empty() && in.eof()) return lines;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
}

} // namespace testsupport
