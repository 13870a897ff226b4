#pragma once

// Loopback listeners for the network component's tests: a TCP port that
// records what a client sent, and a stand-in SQL Server Browser.

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace utiltest {

inline int abrirEn(int tipo, uint16_t puerto)
{
    const int s = ::socket(AF_INET, tipo, 0);
    if (s < 0) return -1;
    const int si = 1;
    if (tipo == SOCK_STREAM) setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(puerto);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || (tipo == SOCK_STREAM && ::listen(s, 4) != 0)) {
        ::close(s);
        return -1;
    }
    return s;
}

inline uint16_t puertoDe(int s)
{
    sockaddr_in a{};
    socklen_t largo = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &largo);
    return ntohs(a.sin_port);
}

inline bool esperarLectura(int s, int ms)
{
    pollfd p{s, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
}

// Accepts one connection and reads it until the client closes it.
class EscuchaTcp {
public:
    explicit EscuchaTcp(uint16_t puerto = 0) : m_socket(abrirEn(SOCK_STREAM, puerto))
    {
        if (m_socket >= 0) m_hilo = std::thread([this] { atender(); });
    }
    ~EscuchaTcp() { terminar(); }

    bool abierta() const { return m_socket >= 0; }
    uint16_t puerto() const { return puertoDe(m_socket); }

    // Waits for the session to end; then what the client sent and whether it closed.
    void terminar()
    {
        if (m_hilo.joinable()) m_hilo.join();
        if (m_socket >= 0) ::close(m_socket), m_socket = -1;
    }
    bool aceptada = false;
    bool cerradaPorCliente = false;
    QByteArray recibido;

private:
    void atender()
    {
        if (!esperarLectura(m_socket, 10000)) return;
        const int c = ::accept(m_socket, nullptr, nullptr);
        if (c < 0) return;
        aceptada = true;
        char buf[512];
        while (esperarLectura(c, 10000)) {
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) {
                cerradaPorCliente = n == 0;
                break;
            }
            recibido.append(buf, n);
        }
        ::close(c);
    }

    int m_socket;
    std::thread m_hilo;
};

// Answers CLNT_UCAST_INST requests for the instances it knows, until destroyed;
// stays silent about any other.
class BrowserFalso {
public:
    explicit BrowserFalso(std::map<std::string, uint16_t> instancias)
        : m_instancias(std::move(instancias)), m_socket(abrirEn(SOCK_DGRAM, 1434))
    {
        if (m_socket >= 0) m_hilo = std::thread([this] { atender(); });
    }
    ~BrowserFalso()
    {
        m_fin = true;
        if (m_hilo.joinable()) m_hilo.join();
        if (m_socket >= 0) ::close(m_socket);
    }
    bool abierto() const { return m_socket >= 0; }
    QByteArray ultimaPeticion() const
    {
        std::lock_guard<std::mutex> cierre(m_mutex);
        return m_ultima;
    }

private:
    void atender()
    {
        char buf[2048];
        while (!m_fin) {
            if (!esperarLectura(m_socket, 50)) continue;
            sockaddr_in desde{};
            socklen_t largo = sizeof desde;
            const ssize_t n = ::recvfrom(m_socket, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&desde), &largo);
            if (n <= 0) continue;
            {
                std::lock_guard<std::mutex> cierre(m_mutex);
                m_ultima = QByteArray(buf, n);
            }
            if (n < 2 || buf[0] != 0x04 || buf[n - 1] != 0) continue;
            const auto it = m_instancias.find(std::string(buf + 1, size_t(n - 2)));
            if (it == m_instancias.end()) continue;
            const QByteArray datos = "ServerName;CAJA;InstanceName;" + QByteArray::fromStdString(it->first) +
                                     ";IsClustered;No;Version;10.50.4000.0;tcp;" + QByteArray::number(it->second) + ";;";
            QByteArray respuesta;
            respuesta.append(char(0x05)).append(char(datos.size() & 0xFF)).append(char(datos.size() >> 8)).append(datos);
            ::sendto(m_socket, respuesta.constData(), size_t(respuesta.size()), 0, reinterpret_cast<sockaddr*>(&desde), largo);
        }
    }

    std::map<std::string, uint16_t> m_instancias;
    int m_socket;
    std::atomic<bool> m_fin{false};
    std::thread m_hilo;
    mutable std::mutex m_mutex;
    QByteArray m_ultima;
};

} // namespace utiltest
