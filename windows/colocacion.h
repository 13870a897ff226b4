#pragma once

#include <QPoint>

class QWidget;

namespace ventanas {

// Places a top-level window about to open centred over `sobre` (when given),
// moved by `desplazamiento`, and wholly on that window's screen, frame
// included, shrinking it to the screen's free area when it is larger; the
// window never grows past that area afterwards. Once shown, the window is
// placed again with its real frame.
void colocarSobre(QWidget& ventana, const QWidget* sobre, QPoint desplazamiento = {});

// The offset of the n-th of several windows opened over the same one, so
// that each shows its title bar below the last's (a cascade of eight, then
// again from the centre).
QPoint cascada(int n);

} // namespace ventanas
