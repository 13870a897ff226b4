#pragma once

// soporte-cli's start: the tool's own road to the central connection
// (modPrincipal::Main, over the same settings), with its message boxes
// written to standard error.

#include "platform/ui/ui.h"

#include <QString>

#include <memory>
#include <stdexcept>

namespace platform::db {
class Connection;
}
namespace platform::empresa {
class cEmpresa;
}

namespace cli {

// A box of the start-up road or of a step outside any run becomes a line on
// standard error. It never asks: a question that reaches it was not decided
// beforehand, and is answered No (Cancel).
class InterfazConsola : public platform::ui::UserInterface {
public:
    int MsgBox(const QString& prompt, int buttons, const QString& title) override;
    void setHourglass(bool) override {}
    void DoEvents() override {}
    QString GetSaveFileName(const QString&, const QString&) override { return {}; }
};

// The central settings cannot be read: exit code 4.
struct ErrorDeConfiguracion : std::runtime_error {
    explicit ErrorDeConfiguracion(const QString& texto) : std::runtime_error(texto.toStdString()) {}
    QString texto() const { return QString::fromStdString(what()); }
};

struct Central {
    std::shared_ptr<platform::db::Connection> conexion;
    QString servidor;  // the server's own name ("Server Name")
    QString base;      // the management database
};

// Reads the central settings (ErrorDeConfiguracion when they cannot be) and
// opens the central connection through Main; nullopt-like empty conexion
// when Main failed, its message already on standard error.
Central abrirCentral();

// Company 1's settings on the central connection, as the windows load them.
std::shared_ptr<platform::empresa::cEmpresa> empresaDe(const Central& central);

} // namespace cli
