#pragma once

// Secrets kept out of every text the program shows or writes: the result
// boxes, the saved runs, the failure log and the message boxes.

#include <QString>

namespace platform::ocultar {

// The program holds this secret (a password, a connection string): from now
// on it is masked wherever it appears. Only a fingerprint is kept (its
// length, first character and a salted hash), never the secret itself.
void recordar(const QString& secreto);

// The text with "***" in place of every secret recordar was given, of the
// value of each password key of a connection string (Password, Pwd, Clave,
// with the value braced as ODBC reads it, quoted or plain), and of the
// string given to @rmtpassword.
QString texto(QString texto);

// Zeroes a secret's characters when this is their last copy (a copy shared
// with another text is only let go: the last one to go zeroes them), and
// leaves the text empty.
void borrar(QString& secreto);

} // namespace platform::ocultar
