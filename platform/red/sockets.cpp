#include "sockets.h"

#include <QList>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#ifdef _MSC_VER
#pragma comment(lib, "Ws2_32.lib")
#endif
#else
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <memory>

namespace platform::red {

namespace {

constexpr uint16_t kPuertoBrowser = 1434;
constexpr char kClntUcastInst = 0x04;
constexpr char kSvrResp = 0x05;
constexpr qsizetype kInstanciaMaxima = 31;  // bytes, before the terminating zero

#ifdef _WIN32
using Descriptor = SOCKET;
constexpr Descriptor kSinDescriptor = INVALID_SOCKET;
void cerrar(Descriptor s) { closesocket(s); }
// Not inherited by a process started meanwhile (the schema updater), as FD_CLOEXEC elsewhere.
bool noBloqueante(Descriptor s)
{
    u_long si = 1;
    return SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0) &&
           ioctlsocket(s, FIONBIO, &si) == 0;
}
bool enCurso() { return WSAGetLastError() == WSAEWOULDBLOCK; }
int esperar(pollfd* p, int ms) { return WSAPoll(p, 1, ms); }
bool interrumpido() { return false; }
bool iniciarRed()
{
    static const bool iniciada = [] { WSADATA datos; return WSAStartup(MAKEWORD(2, 2), &datos) == 0; }();
    return iniciada;
}
#else
using Descriptor = int;
constexpr Descriptor kSinDescriptor = -1;
void cerrar(Descriptor s) { ::close(s); }
bool noBloqueante(Descriptor s)
{
    return fcntl(s, F_SETFD, FD_CLOEXEC) == 0 && fcntl(s, F_SETFL, fcntl(s, F_GETFL) | O_NONBLOCK) == 0;
}
bool enCurso() { return errno == EINPROGRESS; }
int esperar(pollfd* p, int ms) { return ::poll(p, 1, ms); }
bool interrumpido() { return errno == EINTR; }
bool iniciarRed() { return true; }
#endif

struct Socket {
    Descriptor d = kSinDescriptor;
    explicit Socket(Descriptor d) : d(d) {}
    ~Socket() { if (d != kSinDescriptor) cerrar(d); }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
};

struct BorrarDirecciones {
    void operator()(addrinfo* a) const { freeaddrinfo(a); }
};
using Direcciones = std::unique_ptr<addrinfo, BorrarDirecciones>;

Direcciones resolver(const QString& host, uint16_t puerto, int tipo)
{
    if (!iniciarRed()) return nullptr;
    addrinfo pista{};
    pista.ai_family = AF_UNSPEC;
    pista.ai_socktype = tipo;
    addrinfo* lista = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), QByteArray::number(puerto).constData(), &pista, &lista) != 0)
        return nullptr;
    return Direcciones(lista);
}

int milisegundosHasta(Plazo plazo)
{
    const auto resto = std::chrono::duration_cast<std::chrono::milliseconds>(plazo - std::chrono::steady_clock::now());
    return resto.count() > 0 ? int(resto.count()) : 0;
}

// Waits for the events on s until the deadline; false when it passed first.
bool esperarHasta(Descriptor s, short eventos, Plazo plazo)
{
    while (true) {
        pollfd p{};
        p.fd = s;
        p.events = eventos;
        const int listo = esperar(&p, milisegundosHasta(plazo));
        if (listo > 0) return true;
        if (listo == 0 || !interrumpido()) return false;
    }
}

bool conectarA(const addrinfo& a, Plazo plazo)
{
    Socket s(::socket(a.ai_family, a.ai_socktype, a.ai_protocol));
    if (s.d == kSinDescriptor || !noBloqueante(s.d)) return false;
    if (::connect(s.d, a.ai_addr, socklen_t(a.ai_addrlen)) == 0) return true;
    if (!enCurso() || !esperarHasta(s.d, POLLOUT, plazo)) return false;
    int fallo = 0;
    socklen_t largo = sizeof fallo;
    if (getsockopt(s.d, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&fallo), &largo) != 0) return false;
    return fallo == 0;
}

std::optional<uint16_t> preguntarA(const addrinfo& a, const QByteArray& peticion, Plazo plazo)
{
    Socket s(::socket(a.ai_family, a.ai_socktype, a.ai_protocol));
    if (s.d == kSinDescriptor || !noBloqueante(s.d)) return std::nullopt;
    // A connected datagram socket only hears from the address it asked.
    if (::connect(s.d, a.ai_addr, socklen_t(a.ai_addrlen)) != 0) return std::nullopt;
    if (::send(s.d, peticion.constData(), int(peticion.size()), 0) != peticion.size()) return std::nullopt;
    QByteArray respuesta(3 + 65535, Qt::Uninitialized);
    while (esperarHasta(s.d, POLLIN, plazo)) {
        const auto leidos = ::recv(s.d, respuesta.data(), int(respuesta.size()), 0);
        if (leidos < 0) return std::nullopt;  // refused, or the network said no
        if (auto puerto = puertoTcpDeRespuesta(respuesta.left(leidos))) return puerto;
    }
    return std::nullopt;
}

} // namespace

bool conectarTcp(const QString& host, uint16_t puerto, Plazo plazo)
{
    const Direcciones lista = resolver(host, puerto, SOCK_STREAM);
    for (const addrinfo* a = lista.get(); a; a = a->ai_next) {
        if (conectarA(*a, plazo)) return true;
        if (milisegundosHasta(plazo) == 0) break;
    }
    return false;
}

std::optional<uint16_t> puertoDeInstancia(const QString& host, const QString& instancia, Plazo plazo)
{
    const QByteArray peticion = peticionInstancia(instancia);
    if (peticion.isEmpty()) return std::nullopt;
    const Direcciones lista = resolver(host, kPuertoBrowser, SOCK_DGRAM);
    for (const addrinfo* a = lista.get(); a; a = a->ai_next) {
        if (auto puerto = preguntarA(*a, peticion, plazo)) return puerto;
        if (milisegundosHasta(plazo) == 0) break;
    }
    return std::nullopt;
}

QByteArray peticionInstancia(const QString& instancia)
{
    const QByteArray nombre = instancia.toLocal8Bit();
    if (nombre.isEmpty() || nombre.size() > kInstanciaMaxima || nombre.contains('\0')) return {};
    return kClntUcastInst + nombre + '\0';
}

// The answer is 0x05, a 16-bit little-endian length and "key;value;" pairs
// ("ServerName;X;InstanceName;Y;...;tcp;1433;;").
std::optional<uint16_t> puertoTcpDeRespuesta(const QByteArray& respuesta)
{
    if (respuesta.size() < 3 || respuesta[0] != kSvrResp) return std::nullopt;
    const qsizetype largo = uint8_t(respuesta[1]) | (qsizetype(uint8_t(respuesta[2])) << 8);
    if (respuesta.size() - 3 < largo) return std::nullopt;
    const QList<QByteArray> partes = respuesta.mid(3, largo).split(';');
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2) {
        if (partes[i].compare("tcp", Qt::CaseInsensitive) != 0) continue;
        bool ok = false;
        const uint puerto = partes[i + 1].toUInt(&ok);
        if (ok && puerto > 0 && puerto <= 65535) return uint16_t(puerto);
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace platform::red
