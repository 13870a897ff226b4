// A server's TLS certificate and key come from its JSON entry, beside the file.

#include "sim/simulator.h"
#include "tds/tls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

TEST(TlsConfig, CertificateKeyAndForcedEncryptionComeFromTheServersJsonEntry)
{
    auto dir = std::filesystem::temp_directory_path() / ("sqlsim_tls_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "pki");
    sqlsim::tds::writeSelfSignedCertificate("CIFRADO", (dir / "pki/c.pem").string(), (dir / "pki/k.pem").string());
    std::ofstream(dir / "tls.json") << R"({"servers": [
        {"name": "CIFRADO", "tls": {"certificate": "pki/c.pem", "key": "pki/k.pem", "forceEncryption": true},
         "logins": [{"user": "sa", "password": "Sim.Test.Pw1"}]},
        {"name": "CLARO", "logins": [{"user": "sa", "password": "Sim.Test.Pw1"}]}]})";
    auto sim = sqlsim::Simulator::fromConfigFile((dir / "tls.json").string());
    const sqlsim::ServerIdentity cifrado = sim->server("CIFRADO").identity();
    EXPECT_EQ(cifrado.certificateFile, (dir / "pki/c.pem").string());
    EXPECT_EQ(cifrado.keyFile, (dir / "pki/k.pem").string());
    EXPECT_TRUE(cifrado.forceEncryption);
    EXPECT_TRUE(sim->server("CLARO").identity().certificateFile.empty());
    sim.reset();
    std::filesystem::remove_all(dir);
}

} // namespace
