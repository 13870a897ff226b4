#pragma once

// libsodium's secret box under a 32-byte key, stored as a prefix and
// base64(nonce || box). Internal to the company components.

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform::empresa::caja {

constexpr int kBytesLlave = 32;

void iniciar();  // raises Error when libsodium cannot start

// llave holds kBytesLlave bytes.
QString cerrar(const QByteArray& claro, const unsigned char* llave, const QString& prefijo);
// nullopt when the text is not such a box or was not closed with that key.
std::optional<QByteArray> abrir(const QString& cifrado, const unsigned char* llave, const QString& prefijo);

// Zeroes the bytes in place.
void borrar(QByteArray& bytes);

} // namespace platform::empresa::caja
