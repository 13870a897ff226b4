#pragma once

// TLS inside TDS, as SQL Server speaks it: the handshake travels in PRELOGIN
// packets, then either the whole session (both sides asked for encryption, or
// the server forces it) or only the LOGIN7 message (the client asked for none
// and the server has a certificate) goes inside TLS records. TLS 1.2, as SQL
// Server does for TDS 7.x.

#include "packet.h"

#include <memory>
#include <string>

namespace sqlsim::tds {

// PRELOGIN's encryption values.
namespace encrypt {
constexpr uint8_t kOff = 0, kOn = 1, kNotSupported = 2, kRequired = 3;
}

// The server's answer to the client's encryption value: certificate says
// whether it has one, force whether it forces encryption.
uint8_t negotiateEncryption(uint8_t client, bool certificate, bool force);

// A TLS session over a connected socket, server side.
class TlsServer final : public Transport {
public:
    // Loads the certificate and key (PEM files; loaded once per pair of paths
    // for the process). Throws std::runtime_error when they cannot be used.
    TlsServer(int fd, const std::string& certificateFile, const std::string& keyFile);
    ~TlsServer() override;

    // Runs the handshake with the records wrapped in PRELOGIN packets. False
    // when the client broke it off.
    bool handshake(uint16_t spid);

    ssize_t receive(void* buffer, size_t size, bool block) override;
    ssize_t sendSome(const void* data, size_t size) override;
    bool hasBuffered() const override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// A self-signed certificate (valid 2000 to 2099) for commonName, with
// "localhost" and 127.0.0.1 as its alternative names, and its key, written as
// PEM files. Throws std::runtime_error.
void writeSelfSignedCertificate(const std::string& commonName, const std::string& certificateFile,
                                const std::string& keyFile);

} // namespace sqlsim::tds
