#pragma once

#include <QString>

namespace platform::empresa {

// Turns a stored secret back into plain text: a reference to the secret
// store (secretos.h) is read from where it points; a value of the old form,
// enciphered under a key string, is deciphered with that key. Raises Error
// when the value cannot be read, was not enciphered under that key or was altered.
class cDescifrador {
public:
    QString Descifrar(const QString& cifrado, const QString& clave) const;
};

// The old form: enciphered under a key string every copy of the program knew.
// Still read; the settings program moves such values to the secret store.
QString Cifrar(const QString& texto, const QString& clave);
bool esFormatoAntiguo(const QString& valor);

} // namespace platform::empresa
