#pragma once

// Where the stored secrets are kept: the system's keychain (the Credential
// Manager on Windows, the Secret Service on Linux) and, where none answers, a
// file that only its user can read, enciphered under a random key made for
// that installation and kept in a second such file.
//
// The settings store holds a reference in place of each secret: "llavero:" or
// "archivo:" followed by the secret's settings key ("vexagest/Clave").

#include <QString>

namespace platform::empresa::secretos {

class Llavero {
public:
    enum class Respuesta { Hecho, NoEsta, SinLlavero };
    virtual ~Llavero() = default;
    // valor receives the secret when the answer is Hecho.
    virtual Respuesta leer(const QString& cuenta, QString& valor) = 0;
    virtual Respuesta escribir(const QString& cuenta, const QString& valor) = 0;
    virtual Respuesta borrar(const QString& cuenta) = 0;
};

// The system's keychain through QtKeychain; a build without it has one that
// never answers. The environment variable SOPORTE_LLAVERO=no turns it off.
Llavero& llaveroDelSistema();
// Tests put a keychain of their own in place; nullptr gives the system's back.
void usarLlavero(Llavero* llavero);

// Keeps the secret (keychain first) and returns the reference to store.
// Raises Error 75 when neither the keychain nor the file can keep it.
QString guardar(const QString& clave, const QString& valor);
// Raises Error when the secret is not where the reference says, or no keychain answers.
QString leer(const QString& referencia);
// Removes the secret a reference points to; never raises.
void olvidar(const QString& referencia);

bool esReferencia(const QString& valor);
// "en el llavero del sistema", "en el archivo protegido <ruta>"; never the secret.
QString dondeEsta(const QString& referencia);

// The protected file and its key file (their folder is 0700, they are 0600).
QString archivoSecretos();
QString archivoLlave();

} // namespace platform::empresa::secretos
