#include "cifrado.h"

#include "../empresa/claves.h"
#include "../empresa/settings.h"
#include "../error.h"
#include "../privado.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <map>
#include <mutex>

namespace platform::db {

namespace settings = empresa::settings;

QString nombreModo(ModoCifrado modo)
{
    switch (modo) {
    case ModoCifrado::Requerido: return QStringLiteral("requerido");
    case ModoCifrado::No: return QStringLiteral("no");
    case ModoCifrado::SiEsPosible: break;
    }
    return QStringLiteral("si-es-posible");
}

bool leerModo(const QString& texto, ModoCifrado& modo)
{
    for (ModoCifrado m : {ModoCifrado::Requerido, ModoCifrado::SiEsPosible, ModoCifrado::No})
        if (texto.trimmed().compare(nombreModo(m), Qt::CaseInsensitive) == 0) {
            modo = m;
            return true;
        }
    return false;
}

Cifrado cifradoDe(bool central)
{
    Cifrado c;
    const QString modo = settings::value(empresa::claves::cifrado(central, "Cifrado")).toString();
    // A value nobody can read leaves the safe default.
    if (!modo.isEmpty()) leerModo(modo, c.modo);
    c.certificados = settings::value(empresa::claves::cifrado(central, "Certificados")).toString().trimmed();
    c.confiarSinComprobar = settings::value(empresa::claves::cifrado(central, "ConfiarCertificado")).toString().compare(
                                QLatin1String("True"), Qt::CaseInsensitive) == 0;
    return c;
}

QString textoCifrado(const QString& servidor, const EstadoCifrado& estado)
{
    if (!estado.sesionCifrada) return QStringLiteral("Sesión con %1: sin cifrar").arg(servidor);
    if (!estado.certificadoComprobado) return QStringLiteral("Sesión con %1: cifrada (certificado no comprobado)").arg(servidor);
    return QStringLiteral("Sesión con %1: cifrada").arg(servidor);
}

namespace {
bool same(const QString& a, const char* b) { return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }
} // namespace

std::string atributosWindows(const QString& driver, const Cifrado& cifrado, bool cifrar)
{
    // Driver 18 encrypts by default; "no" is its "Optional".
    if (!cifrar) return same(driver, "ODBC Driver 18 for SQL Server") ? "Encrypt=Optional;" : "Encrypt=no;";
    std::string out = "Encrypt=yes;";
    out += cifrado.confiarSinComprobar ? "TrustServerCertificate=yes;" : "TrustServerCertificate=no;";
    // Driver 18 pins a certificate given as a file.
    if (!cifrado.confiarSinComprobar && !cifrado.certificados.isEmpty() && same(driver, "ODBC Driver 18 for SQL Server"))
        out += "ServerCertificate={" + QDir::toNativeSeparators(cifrado.certificados).toStdString() + "};";
    return out;
}

#ifndef _WIN32
namespace {

struct ArchivoFreeTds {
    std::mutex mutex;
    QString ruta;                             // where it was written last
    QByteArray cabecera;                      // the user's own file named by FREETDSCONF, if any
    std::map<QString, QByteArray> secciones;  // by name
};

ArchivoFreeTds& archivo()
{
    static ArchivoFreeTds a;
    return a;
}

} // namespace

// One file per process, so that two programs running at once never write
// over each other's sections; it holds no secret, and goes when the process ends.
QString archivoFreeTds()
{
    const auto carpeta = settings::fileFolder();
    const QString base = carpeta ? *carpeta : QDir::homePath() + QStringLiteral("/.config/SoporteTPV");
    return QDir(base).filePath(QStringLiteral("freetds-%1.conf").arg(QCoreApplication::applicationPid()));
}

QString seccionFreeTds(const DestinoFreeTds& d, const Cifrado& c, bool cifrar)
{
    QByteArray texto;
    auto linea = [&texto](const char* clave, const QString& valor) {
        if (!valor.isEmpty()) texto += QByteArray("\t") + clave + " = " + valor.toUtf8() + "\n";
    };
    linea("host", d.host);
    linea("port", d.port);
    linea("instance", d.instance);
    linea("tds version", d.tdsVersion);
    // "request" after a refused "require": a server that cannot encrypt gets
    // the login in clear, one whose certificate fails the check is refused again.
    linea("encryption", cifrar ? QStringLiteral("require") : QStringLiteral("request"));
    if (!c.confiarSinComprobar) {
        linea("ca file", c.certificados.isEmpty() ? QStringLiteral("system") : c.certificados);
        linea("check certificate hostname", c.certificados.isEmpty() ? QStringLiteral("yes") : QStringLiteral("no"));
    }
    const QString nombre = QStringLiteral("soporte_") +
                           QString::fromLatin1(QCryptographicHash::hash(texto, QCryptographicHash::Sha1).toHex().left(16));

    ArchivoFreeTds& a = archivo();
    std::lock_guard lock(a.mutex);
    const QString ruta = archivoFreeTds();
    // FREETDSCONF names another file (the user's, or none): that one comes first in ours.
    const QString nombrado = qEnvironmentVariable("FREETDSCONF");
    const bool vigente = nombrado == ruta && a.ruta == ruta;
    if (!vigente) {
        a.cabecera.clear();
        QFile f(nombrado);
        if (!nombrado.isEmpty() && nombrado != ruta && f.open(QIODevice::ReadOnly)) a.cabecera = f.readAll() + "\n";
    }
    if (vigente && a.secciones.count(nombre)) return nombre;
    a.secciones[nombre] = "[" + nombre.toUtf8() + "]\n" + texto;
    QByteArray todo = a.cabecera;
    for (const auto& [n, s] : a.secciones) todo += s + "\n";
    if (!privado::carpeta(QFileInfo(ruta).absolutePath()) || !privado::escribir(ruta, todo))
        throw Error(errors::kProvider, QStringLiteral("No se puede escribir la configuración de FreeTDS en %1.").arg(ruta));
    if (a.ruta.isEmpty()) std::atexit([] { QFile::remove(archivo().ruta); });
    else if (a.ruta != ruta) QFile::remove(a.ruta);
    a.ruta = ruta;
    if (nombrado != ruta) qputenv("FREETDSCONF", QFile::encodeName(ruta));
    return nombre;
}
#endif

} // namespace platform::db
