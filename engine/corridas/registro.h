#pragma once

// The record of a run kept on disk: what a run's result box showed, with
// when it ran and on which servers and databases. The windows and the
// command line save their runs the same way.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform::db {
class Connection;
}

namespace corridas {

struct Ejecucion {
    QString ventana;     // the window's title
    QString prefijo;     // the start of its files' names: "actualizar", "comprobar", "reparar"
    QDateTime inicio;
    QStringList ruta;    // "Origen: host.base" and the like, one line each
};

// The record's text, with CR LF line ends: the window, "Fecha: dd/MM/yyyy
// HH:mm:ss", the route's lines, a blank line and the box's text. A value
// given to a password or a connection string's key is masked, wherever it
// stands.
QString textoRegistro(const Ejecucion& ejecucion, const QString& caja);

// Masks every secret the program holds, and the values of Password=, Pwd= and
// the like as ODBC reads them ("Password=***;"): platform/ocultar.h.
QString sinSecretos(QString texto);

// Where the runs are kept: "ejecuciones" in the user's application-data
// folder. Tests point it elsewhere.
QString carpetaEjecuciones();
void setCarpetaEjecuciones(std::optional<QString> carpeta);

// "<prefijo>_yyyyMMdd_HHmmss.txt" in carpeta, then "_2", "_3"... for a name taken.
QString rutaLibre(const QString& carpeta, const Ejecucion& ejecucion);

// Writes the record to a new file of carpetaEjecuciones (rutaLibre's name).
// Returns its path, or an empty text when it could not be written.
QString guardarEjecucion(const Ejecucion& ejecucion, const QString& caja);

// Writes the record to `ruta` in UTF-8, replacing it. False when it cannot.
bool guardarRegistro(const QString& ruta, const Ejecucion& ejecucion, const QString& caja);

// The result line that says a run's record could not be written.
QString avisoNoGuardada();
// The result line after a run: "Resultado guardado en <ruta>", or avisoNoGuardada() when ruta is empty.
QString avisoGuardada(const QString& ruta);
inline const char* kGuardadoEn = "Resultado guardado en ";

// The server's own name for a run's record; empty without a connection or when it cannot be read.
QString nombreServidor(const platform::db::Connection* conexion);

} // namespace corridas
