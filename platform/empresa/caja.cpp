#include "caja.h"

#include "../error.h"

#include <sodium.h>

namespace platform::empresa::caja {

static_assert(kBytesLlave == crypto_secretbox_KEYBYTES);

void iniciar()
{
    static const bool iniciada = sodium_init() >= 0;
    if (!iniciada)
        throw Error(errors::kInternal, QStringLiteral("No se puede iniciar la biblioteca de cifrado de la configuración."));
}

QString cerrar(const QByteArray& claro, const unsigned char* llave, const QString& prefijo)
{
    iniciar();
    QByteArray salida(qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + claro.size(),
                      Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(salida.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(claro.constData()),
                          static_cast<unsigned long long>(claro.size()), nonce, llave);
    return prefijo + QString::fromLatin1(salida.toBase64());
}

std::optional<QByteArray> abrir(const QString& cifrado, const unsigned char* llave, const QString& prefijo)
{
    iniciar();
    if (!cifrado.startsWith(prefijo)) return std::nullopt;
    const auto resultado = QByteArray::fromBase64Encoding(cifrado.mid(prefijo.size()).toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray& decoded = resultado.decoded;
    if (!resultado || decoded.size() < qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(decoded.constData());
    const auto* box = nonce + crypto_secretbox_NONCEBYTES;
    const auto largo = static_cast<unsigned long long>(decoded.size()) - crypto_secretbox_NONCEBYTES;
    QByteArray claro(qsizetype(largo - crypto_secretbox_MACBYTES), Qt::Uninitialized);
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(claro.data()), box, largo, nonce, llave) != 0)
        return std::nullopt;
    return claro;
}

void borrar(QByteArray& bytes)
{
    if (!bytes.isEmpty()) sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
}

} // namespace platform::empresa::caja
