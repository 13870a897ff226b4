#include "captura.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace testsupport {

struct CapturaLoopback::Impl {
    uint16_t destino = 0;
    int escucha = -1;
    uint16_t puerto = 0;
    std::atomic<bool> parar{false};
    mutable std::mutex mutex;
    std::string capturado;
    std::vector<int> sockets;
    std::vector<std::thread> hilos;
    std::thread aceptador;

    void anotar(const char* datos, size_t n)
    {
        std::lock_guard lock(mutex);
        capturado.append(datos, n);
    }

    void bombear(int cliente, int servidor)
    {
        char buf[16384];
        pollfd fds[2] = {{cliente, POLLIN, 0}, {servidor, POLLIN, 0}};
        while (!parar) {
            if (poll(fds, 2, 200) <= 0) continue;
            for (int i = 0; i < 2; ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                ssize_t n = recv(fds[i].fd, buf, sizeof buf, 0);
                if (n <= 0) return;
                anotar(buf, size_t(n));
                for (ssize_t off = 0; off < n;) {
                    ssize_t m = send(fds[1 - i].fd, buf + off, size_t(n - off), MSG_NOSIGNAL);
                    if (m <= 0) return;
                    off += m;
                }
            }
        }
    }

    void aceptar()
    {
        while (!parar) {
            pollfd p{escucha, POLLIN, 0};
            if (poll(&p, 1, 200) <= 0) continue;
            int cliente = accept(escucha, nullptr, nullptr);
            if (cliente < 0) continue;
            int servidor = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(destino);
            if (connect(servidor, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
                close(cliente);
                close(servidor);
                continue;
            }
            std::lock_guard lock(mutex);
            sockets.push_back(cliente);
            sockets.push_back(servidor);
            hilos.emplace_back([this, cliente, servidor] {
                bombear(cliente, servidor);
                shutdown(cliente, SHUT_RDWR);
                shutdown(servidor, SHUT_RDWR);
            });
        }
    }
};

CapturaLoopback::CapturaLoopback(uint16_t destino) : impl_(std::make_unique<Impl>())
{
    impl_->destino = destino;
    impl_->escucha = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof a;
    if (bind(impl_->escucha, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(impl_->escucha, 16) != 0 ||
        getsockname(impl_->escucha, reinterpret_cast<sockaddr*>(&a), &largo) != 0)
        throw std::runtime_error("the capture cannot listen");
    impl_->puerto = ntohs(a.sin_port);
    impl_->aceptador = std::thread([this] { impl_->aceptar(); });
}

CapturaLoopback::~CapturaLoopback()
{
    impl_->parar = true;
    impl_->aceptador.join();
    for (std::thread& h : impl_->hilos) h.join();
    for (int s : impl_->sockets) close(s);
    close(impl_->escucha);
}

uint16_t CapturaLoopback::puerto() const { return impl_->puerto; }

std::string CapturaLoopback::bytes() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->capturado;
}

namespace {

// UTF-8 to UTF-16LE, surrogate pairs beyond the Basic Multilingual Plane.
std::string utf16le(const std::string& utf8)
{
    std::string out;
    auto unidad = [&out](uint32_t u) {
        out += char(u & 0xFF);
        out += char(u >> 8);
    };
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int largo = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        uint32_t c = largo == 1 ? b : b & (0xFF >> (largo + 1));
        for (int k = 1; k < largo && i + size_t(k) < utf8.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + size_t(k)]) & 0x3F);
        i += size_t(largo);
        if (c >= 0x10000) {
            unidad(0xD800 + ((c - 0x10000) >> 10));
            unidad(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unidad(c);
        }
    }
    return out;
}

} // namespace

size_t apariciones(const std::string& capturado, const std::string& textoUtf8)
{
    const std::string utf16 = utf16le(textoUtf8);
    std::string revuelto = utf16;
    for (char& c : revuelto) {
        const auto b = static_cast<unsigned char>(c);
        c = char((((b << 4) | (b >> 4)) & 0xFF) ^ 0xA5);
    }
    size_t n = 0;
    for (const std::string& forma : {textoUtf8, utf16, revuelto})
        for (size_t at = capturado.find(forma); at != std::string::npos; at = capturado.find(forma, at + 1)) ++n;
    return n;
}

} // namespace testsupport
