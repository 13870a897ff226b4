#include "settings.h"

#include "claves.h"

#include "../error.h"
#include "../privado.h"

#include <QFileInfo>

#include <QSettings>

#include <memory>

namespace platform::empresa::settings {

namespace {

struct Choice {
    bool made = false;
    std::optional<QString> folder;  // nullopt: the platform's native store
};

Choice& choice()
{
    static Choice c;
    return c;
}

// A fresh QSettings per operation, so that what the settings program wrote
// meanwhile is seen. Until useFolder is called, the environment variable
// SOPORTE_SETTINGS_DIR (when set and not empty) names the folder of the store;
// the demo uses it to keep the user's own settings untouched.
std::unique_ptr<QSettings> open()
{
    Choice& c = choice();
    if (!c.made) {
        c.made = true;
        const QString dir = qEnvironmentVariable("SOPORTE_SETTINGS_DIR");
        if (!dir.isEmpty()) c.folder = dir;
    }
    if (c.folder) return std::make_unique<QSettings>(*c.folder + QStringLiteral("/SoporteTPV.ini"), QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("SoporteTPV"),
                                       QStringLiteral("SoporteTPV"));
}

// The file and its folder are the user's alone.
void commit(QSettings& s)
{
#ifdef _WIN32
    const bool archivo = s.format() == QSettings::IniFormat;
#else
    const bool archivo = true;
#endif
    if (archivo) privado::carpeta(QFileInfo(s.fileName()).absolutePath());
    s.sync();
    if (archivo && s.status() == QSettings::NoError) privado::archivo(s.fileName());
    if (s.status() != QSettings::NoError)
        throw Error(errors::kFileError, QStringLiteral("No se puede escribir la configuración en %1.").arg(s.fileName()));
}

} // namespace

void useFolder(std::optional<QString> folder)
{
    choice().made = true;
    choice().folder = std::move(folder);
}

QVariant value(const QString& key, const QVariant& fallback)
{
    return open()->value(key, fallback);
}

void setValue(const QString& key, const QVariant& value)
{
    auto s = open();
    s->setValue(key, value);
    commit(*s);
}

bool contains(const QString& key)
{
    return open()->contains(key);
}

void remove(const QString& key)
{
    auto s = open();
    s->remove(key);
    commit(*s);
}

QStringList childGroups(const QString& group)
{
    auto s = open();
    s->beginGroup(group);
    return s->childGroups();
}

QStringList childKeys(const QString& group)
{
    auto s = open();
    s->beginGroup(group);
    return s->childKeys();
}

QStringList allKeys()
{
    return open()->allKeys();
}

QString location()
{
    return open()->fileName();
}

std::optional<QString> fileFolder()
{
    const auto s = open();
#ifdef _WIN32
    if (s->format() != QSettings::IniFormat) return std::nullopt;
#endif
    return QFileInfo(s->fileName()).absolutePath();
}

// The only built-in values of the system's configuration; an installation
// overrides them in the store.
QString claveDescifrado()
{
    return value(claves::kClaveDescifrado, QStringLiteral("do strfield = 7 loop")).toString();
}

QString usuarioReserva()
{
    return value(claves::kUsuarioReserva, QStringLiteral("vexa")).toString();
}

QString claveReserva()
{
    return value(claves::kClaveReserva, QStringLiteral("1234abcdefg1234")).toString();
}

} // namespace platform::empresa::settings
