#pragma once

// The one rule for the letters of both tool windows.

#include <QFont>

#include <initializer_list>

class QWidget;

namespace ventanas {

// The windows' text: Verdana, or the first installed of a like sans family,
// at the program's size.
QFont letraVentana();

// Till lists and result boxes, whose text stands in columns: Courier New at
// 8.25 points, or the first installed fixed-width family. Only when the
// machine has no fixed-width family at all is it not fixed-width.
QFont letraFija();

// Gives the window letraVentana and each of `listas` letraFija.
void aplicarLetras(QWidget& ventana, std::initializer_list<QWidget*> listas);

} // namespace ventanas
