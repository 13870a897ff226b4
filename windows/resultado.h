#pragma once

// What both tool windows write and show the same way.

#include "util/clstpv.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <cstdint>

class QLabel;
class QPlainTextEdit;
class QWidget;

namespace corridas {
struct CajaCentral;
}

namespace ventanas {

// The reachability colours: green 32768 and dark red 192.
inline const QColor kVerde(0, 128, 0);
inline const QColor kRojoOscuro(192, 0, 0);

void ponerColor(QWidget& control, const QColor& color);

// A reachability label: "Conectada" in green or "No Conectada" in dark red.
void mostrarConexion(QLabel& etiqueta, bool bConectada);
QString textoNoConectada();

// Before a run on tills that did not answer: one line per till, then whether
// to go on (Yes/No, "No" by default). True to go on.
bool confirmarSinRespuesta(const QStringList& cajas);

// A till list item from a TPVS row: Almacen in 4 characters, Codigo in 3,
// two blanks, Host in 20 and Descripcion in 30, each padded or cut.
QString textoCaja(const corridas::CajaCentral& c);

// Makes a result box what both windows show: read-only but selectable and
// copyable, in letraFija, wrapping a line wider than the box (anywhere, when
// it has no blank) so that an error's whole text reads in place.
void prepararCaja(QPlainTextEdit& caja);

// Appends one result line to the box (appending keeps a long run linear) and
// scrolls to it; lines that come within a frame of the last shown wait for the
// frame's end, so the box is laid out and repainted at most every 16 ms.
// Returns the line as written.
QString anadirLinea(QPlainTextEdit& caja, const QString& nombre, const QString& detalle);
// Shows at once the lines still waiting for their frame (a run's end).
void mostrarPendientes(QPlainTextEdit& caja);

} // namespace ventanas
