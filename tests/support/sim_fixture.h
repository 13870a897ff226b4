#pragma once

// Virtual servers started in-process on free ports, for tests that drive
// them through real clients.

#include "odbc_client.h"

#include "sim/simulator.h"
#include "tds/tls.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

inline const char* kSaPassword = "Sim.Test.Pw1";       // test-only login of every fixture server
inline const char* kVexaPassword = "1234abcdefg1234";  // the engine's demo login

inline sqlsim::ServerSetup serverSetup(const std::string& name, const std::string& version,
                                       std::vector<std::string> seedScripts = {})
{
    sqlsim::ServerSetup s;
    s.config.name = name;
    s.config.version = version;
    s.config.logins = {{"sa", kSaPassword, "master"}, {"vexa", kVexaPassword, "master"}};
    s.seedScripts = std::move(seedScripts);
    return s;
}

// A certificate and key made once for the test process (self-signed for
// "localhost", removed at exit): the file the tool's settings pin.
inline const std::string& certificadoDePrueba()
{
    static const std::string cert = [] {
        const auto dir = std::filesystem::temp_directory_path() / ("soporte-cert-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        const std::string c = (dir / "caja.pem").string(), k = (dir / "caja.key").string();
        sqlsim::tds::writeSelfSignedCertificate("localhost", c, k);
        static const std::string borrar = dir.string();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(borrar, ec);
        });
        return c;
    }();
    return cert;
}

// The server encrypts as SQL Server with that certificate does.
inline sqlsim::ServerSetup conCifrado(sqlsim::ServerSetup s)
{
    s.config.certificateFile = certificadoDePrueba();
    s.config.keyFile = certificadoDePrueba().substr(0, certificadoDePrueba().size() - 3) + "key";
    return s;
}

inline const char* kVersion2000 = "Microsoft SQL Server  2000 - 8.00.2039 (Intel X86)";
inline const char* kVersion2005 = "Microsoft SQL Server 2005 - 9.00.5000.00 (Intel X86)";
inline const char* kVersion2008 = "Microsoft SQL Server 2008 R2 (SP2) - 10.50.4000.0 (X64)";
inline const char* kVersion2019 = "Microsoft SQL Server 2019 (RTM) - 15.0.2000.5 (X64)";

// The moment every fixture's servers stand at, in local time, unless a test
// sets another: no test reads the machine's date.
inline const char* kMomentoPrueba = "2024-05-20 10:00:00";

struct SimFixture {
    SimFixture() { sim->setClock(sqlsim::ServerClock::fixedAtLocal(kMomentoPrueba)); }

    std::unique_ptr<sqlsim::Simulator> sim = std::make_unique<sqlsim::Simulator>();

    sqlsim::VirtualServer& add(const sqlsim::ServerSetup& setup) { return sim->addServer(setup); }

    OdbcConnection connect(const std::string& server, const std::string& database = "master",
                           const std::string& user = "sa", const std::string& tdsVersion = "7.4")
    {
        std::string password = user == "sa" ? kSaPassword : kVexaPassword;
        return OdbcConnection::open("127.0.0.1", sim->port(server), user, password, database, tdsVersion);
    }

    std::vector<std::string> journal(const std::string& server) { return sim->server(server).journal().statements(); }
};

} // namespace testsupport
