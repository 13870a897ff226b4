#pragma once

// soporte-cli's command line: the order and its options, checked before
// anything is read or connected.

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace cli {

// A command line the program cannot run: exit code 4, with this text.
struct ErrorDeUso : std::runtime_error {
    explicit ErrorDeUso(const QString& mensaje) : std::runtime_error(mensaje.toStdString()) {}
    QString texto() const { return QString::fromStdString(what()); }
};

enum class Orden { Cajas, Actualizar, Comprobar, Reparar };

// What every order takes.
struct Comunes {
    std::optional<QString> json;  // the report's file, "-" for standard output
    bool silencioso = false;      // no progress and no result lines
};

struct ArgsCajas {
    std::optional<QString> aplicacion;
};

// The update window's options, by name; "comprobar" takes the same.
struct ArgsActualizar {
    QString aplicacion;     // VexaPOS or VexaMODA, as the window spells them
    QString origen;         // a CAJA: ALMACEN/CAJA, a till number or a server name
    QStringList destinos;   // from --destino, or the lines of --destinos
    bool puente = false;
    bool eliminarDestino = false;
    bool crearDestino = false;
    bool contadores = false;
    bool tickets = false;
    bool esquema = false;
    bool verificar = false;  // "Verificar datos"
    bool si = false;
};

struct ArgsReparar {
    QString servidor;
    QString base;
    std::optional<QString> aplicacion;  // VexaPOS, VexaMODA or VexaGest
    bool verificar = false;             // "Verificar datos"
    bool si = false;
};

struct Linea {
    bool ayuda = false;
    bool version = false;
    Orden orden = Orden::Cajas;
    Comunes comunes;
    ArgsCajas cajas;
    ArgsActualizar actualizar;
    ArgsReparar reparar;
};

// Raises ErrorDeUso. A --destinos file is read here: one CAJA a line, blank
// lines and lines starting with # left out.
Linea analizar(const QStringList& argumentos);

// An application's name as the windows spell it, from any case; nullopt when
// it is none of `validas`.
std::optional<QString> aplicacionValida(const QString& nombre, const QStringList& validas);

QString textoAyuda();

} // namespace cli
