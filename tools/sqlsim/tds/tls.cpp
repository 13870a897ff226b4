#include "tls.h"

#include <gnutls/gnutls.h>
#include <gnutls/crypto.h>
#include <gnutls/x509.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>

namespace sqlsim::tds {

namespace {

std::runtime_error tlsError(const std::string& what, int code)
{
    return std::runtime_error(what + ": " + gnutls_strerror(code));
}

void check(int code, const char* what)
{
    if (code < 0) throw tlsError(what, code);
}

struct Credentials {
    gnutls_certificate_credentials_t cred = nullptr;
    ~Credentials()
    {
        if (cred) gnutls_certificate_free_credentials(cred);
    }
};

// Loaded once per certificate and key for the process.
std::shared_ptr<Credentials> credentialsFor(const std::string& cert, const std::string& key)
{
    static std::mutex mutex;
    static std::map<std::pair<std::string, std::string>, std::shared_ptr<Credentials>> loaded;
    std::lock_guard lock(mutex);
    auto& slot = loaded[{cert, key}];
    if (!slot) {
        static const int initialised = gnutls_global_init();
        check(initialised, "gnutls_global_init");
        auto c = std::make_shared<Credentials>();
        check(gnutls_certificate_allocate_credentials(&c->cred), "certificate credentials");
        check(gnutls_certificate_set_x509_key_file(c->cred, cert.c_str(), key.c_str(), GNUTLS_X509_FMT_PEM),
              ("certificate " + cert).c_str());
        slot = c;
    }
    return slot;
}

bool sendAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool recvAll(int fd, uint8_t* data, size_t size)
{
    while (size > 0) {
        ssize_t n = ::recv(fd, data, size, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

uint8_t negotiateEncryption(uint8_t client, bool certificate, bool force)
{
    if (!certificate) return encrypt::kNotSupported;
    if (force) return client == encrypt::kNotSupported ? encrypt::kRequired : encrypt::kOn;
    switch (client) {
    case encrypt::kOff: return encrypt::kOff;
    case encrypt::kNotSupported: return encrypt::kNotSupported;
    default: return encrypt::kOn;
    }
}

struct TlsServer::Impl {
    int fd;
    uint16_t spid = 0;
    std::shared_ptr<Credentials> credentials;
    gnutls_session_t session = nullptr;
    // While the handshake runs, records travel inside PRELOGIN packets.
    bool wrapped = true;
    size_t inPacket = 0;  // payload bytes of the current PRELOGIN packet not read yet
    std::vector<uint8_t> out;
    uint8_t packetId = 1;

    bool flush()
    {
        // The records gathered so far, as one PRELOGIN message.
        constexpr size_t kMaxPayload = 4096 - packet::kHeaderSize;
        size_t off = 0;
        bool ok = true;
        while (ok && off < out.size()) {
            size_t n = std::min(kMaxPayload, out.size() - off);
            bool last = off + n == out.size();
            uint8_t h[packet::kHeaderSize] = {packet::kPrelogin, uint8_t(last ? packet::kStatusEom : 0),
                                              uint8_t((n + packet::kHeaderSize) >> 8),
                                              uint8_t(n + packet::kHeaderSize), uint8_t(spid >> 8), uint8_t(spid),
                                              packetId++, 0};
            ok = sendAll(fd, h, sizeof h) && sendAll(fd, out.data() + off, n);
            off += n;
        }
        out.clear();
        return ok;
    }

    static ssize_t push(gnutls_transport_ptr_t p, const void* data, size_t size)
    {
        auto* self = static_cast<Impl*>(p);
        if (!self->wrapped) {
            ssize_t n = ::send(self->fd, data, size, MSG_NOSIGNAL);
            if (n < 0) gnutls_transport_set_errno(self->session, errno);
            return n;
        }
        auto bytes = static_cast<const uint8_t*>(data);
        self->out.insert(self->out.end(), bytes, bytes + size);
        return ssize_t(size);
    }

    static ssize_t pull(gnutls_transport_ptr_t p, void* data, size_t size)
    {
        auto* self = static_cast<Impl*>(p);
        if (!self->wrapped) {
            ssize_t n = ::recv(self->fd, data, size, 0);
            if (n < 0) gnutls_transport_set_errno(self->session, errno);
            return n;
        }
        if (!self->out.empty() && !self->flush()) {
            gnutls_transport_set_errno(self->session, EPIPE);
            return -1;
        }
        if (self->inPacket == 0) {
            uint8_t h[packet::kHeaderSize];
            if (!recvAll(self->fd, h, sizeof h)) return 0;
            size_t length = size_t(h[2] << 8 | h[3]);
            if (h[0] != packet::kPrelogin || length < packet::kHeaderSize) {
                gnutls_transport_set_errno(self->session, EPROTO);
                return -1;
            }
            self->inPacket = length - packet::kHeaderSize;
            if (self->inPacket == 0) return pull(p, data, size);
        }
        ssize_t n = ::recv(self->fd, data, std::min(size, self->inPacket), 0);
        if (n > 0) self->inPacket -= size_t(n);
        if (n < 0) gnutls_transport_set_errno(self->session, errno);
        return n;
    }
};

TlsServer::TlsServer(int fd, const std::string& certificateFile, const std::string& keyFile)
    : impl_(std::make_unique<Impl>())
{
    impl_->fd = fd;
    impl_->credentials = credentialsFor(certificateFile, keyFile);
    check(gnutls_init(&impl_->session, GNUTLS_SERVER), "gnutls_init");
    const char* errorAt = nullptr;
    check(gnutls_priority_set_direct(impl_->session, "NORMAL:-VERS-ALL:+VERS-TLS1.2", &errorAt), "priority");
    check(gnutls_credentials_set(impl_->session, GNUTLS_CRD_CERTIFICATE, impl_->credentials->cred), "credentials");
    gnutls_certificate_server_set_request(impl_->session, GNUTLS_CERT_IGNORE);
    gnutls_transport_set_ptr(impl_->session, impl_.get());
    gnutls_transport_set_push_function(impl_->session, &Impl::push);
    gnutls_transport_set_pull_function(impl_->session, &Impl::pull);
}

TlsServer::~TlsServer()
{
    if (impl_->session) gnutls_deinit(impl_->session);
}

bool TlsServer::handshake(uint16_t spid)
{
    impl_->spid = spid;
    int rc;
    do {
        rc = gnutls_handshake(impl_->session);
    } while (rc < 0 && !gnutls_error_is_fatal(rc));
    if (rc < 0) return false;
    if (!impl_->out.empty() && !impl_->flush()) return false;
    impl_->wrapped = false;
    return true;
}

ssize_t TlsServer::receive(void* buffer, size_t size, bool block)
{
    if (!block && gnutls_record_check_pending(impl_->session) == 0) {
        pollfd p{impl_->fd, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) {
            errno = EAGAIN;
            return -1;
        }
    }
    for (;;) {
        ssize_t n = gnutls_record_recv(impl_->session, buffer, size);
        if (n >= 0) return n;
        if (n == GNUTLS_E_AGAIN || n == GNUTLS_E_INTERRUPTED) continue;
        errno = ECONNRESET;
        return -1;
    }
}

ssize_t TlsServer::sendSome(const void* data, size_t size)
{
    for (;;) {
        ssize_t n = gnutls_record_send(impl_->session, data, size);
        if (n >= 0) return n;
        if (n == GNUTLS_E_AGAIN || n == GNUTLS_E_INTERRUPTED) continue;
        errno = EPIPE;
        return -1;
    }
}

bool TlsServer::hasBuffered() const
{
    return gnutls_record_check_pending(impl_->session) > 0;
}

void writeSelfSignedCertificate(const std::string& commonName, const std::string& certificateFile,
                                const std::string& keyFile)
{
    static const int initialised = gnutls_global_init();
    check(initialised, "gnutls_global_init");
    gnutls_x509_privkey_t key = nullptr;
    gnutls_x509_crt_t crt = nullptr;
    check(gnutls_x509_privkey_init(&key), "privkey");
    std::unique_ptr<gnutls_x509_privkey_int, void (*)(gnutls_x509_privkey_t)> keyOwner(key, gnutls_x509_privkey_deinit);
    check(gnutls_x509_privkey_generate(key, GNUTLS_PK_ECDSA, GNUTLS_CURVE_TO_BITS(GNUTLS_ECC_CURVE_SECP256R1), 0),
          "key generation");
    check(gnutls_x509_crt_init(&crt), "crt");
    std::unique_ptr<gnutls_x509_crt_int, void (*)(gnutls_x509_crt_t)> crtOwner(crt, gnutls_x509_crt_deinit);
    check(gnutls_x509_crt_set_version(crt, 3), "version");
    unsigned char serial[8];
    check(gnutls_rnd(GNUTLS_RND_NONCE, serial, sizeof serial), "serial");
    serial[0] &= 0x7F;
    check(gnutls_x509_crt_set_serial(crt, serial, sizeof serial), "serial");
    // 2000-01-01 to 2099-12-31: valid whatever the test machine's date.
    check(gnutls_x509_crt_set_activation_time(crt, 946684800), "activation");
    check(gnutls_x509_crt_set_expiration_time(crt, time_t(4102358400LL)), "expiration");
    check(gnutls_x509_crt_set_dn_by_oid(crt, GNUTLS_OID_X520_COMMON_NAME, 0, commonName.data(),
                                        unsigned(commonName.size())),
          "common name");
    check(gnutls_x509_crt_set_subject_alt_name(crt, GNUTLS_SAN_DNSNAME, "localhost", 9, GNUTLS_FSAN_APPEND), "san");
    check(gnutls_x509_crt_set_subject_alt_name(crt, GNUTLS_SAN_DNSNAME, commonName.data(), unsigned(commonName.size()),
                                               GNUTLS_FSAN_APPEND),
          "san");
    const unsigned char loopback[4] = {127, 0, 0, 1};
    check(gnutls_x509_crt_set_subject_alt_name(crt, GNUTLS_SAN_IPADDRESS, loopback, 4, GNUTLS_FSAN_APPEND), "san");
    check(gnutls_x509_crt_set_basic_constraints(crt, 1, -1), "constraints");
    check(gnutls_x509_crt_set_key_usage(crt, GNUTLS_KEY_DIGITAL_SIGNATURE | GNUTLS_KEY_KEY_CERT_SIGN), "usage");
    check(gnutls_x509_crt_set_key_purpose_oid(crt, GNUTLS_KP_TLS_WWW_SERVER, 0), "purpose");
    check(gnutls_x509_crt_set_key(crt, key), "set key");
    check(gnutls_x509_crt_sign2(crt, crt, key, GNUTLS_DIG_SHA256, 0), "sign");

    auto write = [](const std::string& path, const gnutls_datum_t& d) {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(d.data), std::streamsize(d.size));
        if (!f) throw std::runtime_error("cannot write " + path);
    };
    gnutls_datum_t out{};
    check(gnutls_x509_crt_export2(crt, GNUTLS_X509_FMT_PEM, &out), "export");
    write(certificateFile, out);
    gnutls_free(out.data);
    check(gnutls_x509_privkey_export2(key, GNUTLS_X509_FMT_PEM, &out), "export key");
    write(keyFile, out);
    gnutls_free(out.data);
}

} // namespace sqlsim::tds
