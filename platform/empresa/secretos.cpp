#include "secretos.h"

#include "caja.h"
#include "settings.h"

#include "../error.h"
#include "../privado.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <sodium.h>

namespace platform::empresa::secretos {

namespace {

const QString kEnLlavero = QStringLiteral("llavero:");
const QString kEnArchivo = QStringLiteral("archivo:");
const QString kPrefijoCaja = QStringLiteral("sb2:");

Llavero* g_llavero = nullptr;

Llavero& llavero() { return g_llavero ? *g_llavero : llaveroDelSistema(); }

// One store's secrets apart from another's (the demo's folder, a test's).
QString cuentaDe(const QString& clave) { return settings::location() + u'|' + clave; }

QString carpeta()
{
    if (auto f = settings::fileFolder()) return *f;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("SoporteTPV"));
}

Error noSeGuarda()
{
    return Error(errors::kFileError, QStringLiteral("No se puede guardar el secreto: el llavero del sistema no responde "
                                                    "y no se puede escribir %1.")
                                         .arg(QDir::toNativeSeparators(archivoSecretos())));
}

// The installation's key, made the first time it is needed; wiped on destruction.
struct Llave {
    QByteArray bytes;
    ~Llave() { caja::borrar(bytes); }
};

bool leerLlave(Llave& llave, bool crear)
{
    QFile f(archivoLlave());
    if (f.open(QIODevice::ReadOnly)) {
        QByteArray texto = f.readAll();
        llave.bytes = QByteArray::fromBase64(texto.trimmed());
        caja::borrar(texto);
        return llave.bytes.size() == caja::kBytesLlave;
    }
    if (!crear || f.exists()) return false;
    caja::iniciar();
    QByteArray nueva(caja::kBytesLlave, Qt::Uninitialized);
    randombytes_buf(nueva.data(), size_t(nueva.size()));
    QByteArray texto = nueva.toBase64();
    const bool escrita = privado::carpeta(carpeta()) && privado::escribir(archivoLlave(), texto);
    caja::borrar(texto);
    llave.bytes = nueva;
    caja::borrar(nueva);
    return escrita;
}

QJsonObject leerArchivo()
{
    QFile f(archivoSecretos());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

bool escribirArchivo(const QJsonObject& contenido)
{
    return privado::carpeta(carpeta()) &&
           privado::escribir(archivoSecretos(), QJsonDocument(contenido).toJson(QJsonDocument::Indented));
}

QString leerDeArchivo(const QString& clave)
{
    const QJsonObject contenido = leerArchivo();
    Llave llave;
    if (!contenido.contains(clave) || !leerLlave(llave, false))
        throw Error(errors::kInvalidCall, QStringLiteral("El secreto %1 no está en %2.")
                                              .arg(clave, QDir::toNativeSeparators(archivoSecretos())));
    auto claro = caja::abrir(contenido.value(clave).toString(),
                             reinterpret_cast<const unsigned char*>(llave.bytes.constData()), kPrefijoCaja);
    if (!claro)
        throw Error(errors::kInvalidCall, QStringLiteral("El secreto %1 de %2 está alterado o se cifró con otra llave.")
                                              .arg(clave, QDir::toNativeSeparators(archivoSecretos())));
    QString valor = QString::fromUtf8(*claro);
    caja::borrar(*claro);
    return valor;
}

bool guardarEnArchivo(const QString& clave, const QString& valor)
{
    Llave llave;
    if (!leerLlave(llave, true)) return false;
    QByteArray claro = valor.toUtf8();
    QJsonObject contenido = leerArchivo();
    contenido.insert(clave, caja::cerrar(claro, reinterpret_cast<const unsigned char*>(llave.bytes.constData()),
                                         kPrefijoCaja));
    caja::borrar(claro);
    return escribirArchivo(contenido);
}

void quitarDeArchivo(const QString& clave)
{
    QJsonObject contenido = leerArchivo();
    contenido.remove(clave);
    escribirArchivo(contenido);
}

} // namespace

void usarLlavero(Llavero* otro) { g_llavero = otro; }

QString archivoSecretos() { return QDir(carpeta()).filePath(QStringLiteral("SoporteTPV.secretos")); }

QString archivoLlave() { return QDir(carpeta()).filePath(QStringLiteral("SoporteTPV.llave")); }

bool esReferencia(const QString& valor) { return valor.startsWith(kEnLlavero) || valor.startsWith(kEnArchivo); }

QString guardar(const QString& clave, const QString& valor)
{
    if (llavero().escribir(cuentaDe(clave), valor) == Llavero::Respuesta::Hecho) {
        // A copy left in the file from a time without keychain goes.
        if (leerArchivo().contains(clave)) quitarDeArchivo(clave);
        return kEnLlavero + clave;
    }
    if (!guardarEnArchivo(clave, valor)) throw noSeGuarda();
    return kEnArchivo + clave;
}

QString leer(const QString& referencia)
{
    if (referencia.startsWith(kEnArchivo)) return leerDeArchivo(referencia.mid(kEnArchivo.size()));
    if (!referencia.startsWith(kEnLlavero))
        throw Error(errors::kInvalidCall, QStringLiteral("El valor de la configuración no nombra un secreto guardado."));
    const QString clave = referencia.mid(kEnLlavero.size());
    QString valor;
    switch (llavero().leer(cuentaDe(clave), valor)) {
    case Llavero::Respuesta::Hecho: return valor;
    case Llavero::Respuesta::NoEsta:
        throw Error(errors::kInvalidCall, QStringLiteral("El secreto %1 no está en el llavero del sistema.").arg(clave));
    case Llavero::Respuesta::SinLlavero: break;
    }
    throw Error(errors::kInvalidCall,
                QStringLiteral("El secreto %1 está en el llavero del sistema, que no responde.").arg(clave));
}

void olvidar(const QString& referencia)
{
    try {
        if (referencia.startsWith(kEnLlavero))
            llavero().borrar(cuentaDe(referencia.mid(kEnLlavero.size())));
        else if (referencia.startsWith(kEnArchivo))
            quitarDeArchivo(referencia.mid(kEnArchivo.size()));
    } catch (...) {
    }
}

QString dondeEsta(const QString& referencia)
{
    if (referencia.startsWith(kEnLlavero)) return QStringLiteral("en el llavero del sistema");
    return QStringLiteral("en el archivo protegido %1").arg(QDir::toNativeSeparators(archivoSecretos()));
}

} // namespace platform::empresa::secretos
