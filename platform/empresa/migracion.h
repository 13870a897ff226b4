#pragma once

// Secrets stored by earlier versions (enciphered under the key string every
// copy knew) moved to the secret store.

#include <QString>
#include <QStringList>

namespace platform::empresa {

// The settings keys (last part, without regard to case) whose values are secrets.
bool esClaveSecreta(const QString& clave);

// Keeps the secret in the secret store and the reference in the settings.
void guardarSecreto(const QString& clave, const QString& valor);

// Moves every value of the old form to the secret store, each one only after
// its new copy reads back the same; returns the keys moved. Raises Error when
// one cannot be deciphered or kept (the ones before it are moved already).
QStringList migrarSecretos();

} // namespace platform::empresa
