#include "cdescifrador.h"

#include "caja.h"
#include "secretos.h"

#include "../error.h"

#include <sodium.h>

#include <array>

namespace platform::empresa {

namespace {

// The old stored form: "sb1:" + box, under a key derived from a key string.
const QString kPrefijo = QStringLiteral("sb1:");
// Keeps keys derived here apart from any other use of the same key string.
constexpr char kContexto[] = "SoporteTPV configuracion v1\n";

// Wiped when it goes out of scope.
struct LlaveDerivada {
    std::array<unsigned char, caja::kBytesLlave> bytes{};
    explicit LlaveDerivada(const QString& clave)
    {
        caja::iniciar();
        QByteArray entrada = QByteArray(kContexto) + clave.toUtf8();
        crypto_generichash(bytes.data(), bytes.size(), reinterpret_cast<const unsigned char*>(entrada.constData()),
                           static_cast<unsigned long long>(entrada.size()), nullptr, 0);
        caja::borrar(entrada);
    }
    ~LlaveDerivada() { sodium_memzero(bytes.data(), bytes.size()); }
    LlaveDerivada(const LlaveDerivada&) = delete;
    LlaveDerivada& operator=(const LlaveDerivada&) = delete;
};

} // namespace

QString cDescifrador::Descifrar(const QString& cifrado, const QString& clave) const
{
    if (secretos::esReferencia(cifrado)) return secretos::leer(cifrado);
    if (!cifrado.startsWith(kPrefijo))
        throw Error(errors::kInvalidCall, QStringLiteral("El valor cifrado de la configuración no es válido."));
    LlaveDerivada llave(clave);
    auto texto = caja::abrir(cifrado, llave.bytes.data(), kPrefijo);
    if (!texto)
        throw Error(errors::kInvalidCall,
                    QStringLiteral("El valor cifrado de la configuración no se puede descifrar: está alterado o se "
                                   "cifró con otra clave de descifrado."));
    QString claro = QString::fromUtf8(*texto);
    caja::borrar(*texto);
    return claro;
}

bool esFormatoAntiguo(const QString& valor)
{
    return valor.startsWith(kPrefijo);
}

QString Cifrar(const QString& texto, const QString& clave)
{
    QByteArray claro = texto.toUtf8();
    LlaveDerivada llave(clave);
    QString cifrado = caja::cerrar(claro, llave.bytes.data(), kPrefijo);
    caja::borrar(claro);
    return cifrado;
}

} // namespace platform::empresa
