#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace platform::empresa {

// The per-user settings store (the platform's native one through Qt).
// Layout: one group per application (lower-cased name) with BaseDatos,
// CadenaConexion, TimeoutConexion, TimeoutComando, Usuario, Clave; one group
// "empresa<code>/parametros" per company; and the program's own settings.
namespace settings {

// Tests and the demo point the store at a folder of their own (an INI file there).
void useFolder(std::optional<QString> folder);

QVariant value(const QString& key, const QVariant& fallback = {});
void setValue(const QString& key, const QVariant& value);  // raises Error (75) when the store cannot be written
bool contains(const QString& key);
void remove(const QString& key);                           // a key or a whole group; raises as setValue

// What the store holds, for lookups without regard to case and for listing it.
QStringList childGroups(const QString& group = {});
QStringList childKeys(const QString& group);
QStringList allKeys();
QString location();  // the file, or the registry path, the store lives in
// The folder of the store's file; nullopt when the store is the registry.
std::optional<QString> fileFolder();

// Settings with built-in defaults.
QString claveDescifrado();     // "ClaveDescifrado", default "do strfield = 7 loop"
QString usuarioReserva();      // "UsuarioReserva", default "vexa": the engine's fallback login
QString claveReserva();        // "ClaveReserva", default the engine's fallback password

} // namespace settings

} // namespace platform::empresa
