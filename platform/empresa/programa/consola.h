#pragma once

// The settings program's text to and from its console: on Windows in the
// console's own code pages (output and input, which are OEM ones such as 850,
// not the ANSI one), in the locale's encoding (UTF-8) elsewhere.

#include <QByteArray>
#include <QString>

#include <string>

namespace consola {

QByteArray paraSalida(const QString& texto);
QString deEntrada(const std::string& bytes);

} // namespace consola
