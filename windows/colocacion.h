#pragma once

class QWidget;

namespace ventanas {

// Places a top-level window about to open centred over `sobre` (when given)
// and wholly on that window's screen, frame included, shrinking it to the
// screen's free area when it is larger. Once shown, the window is placed
// again with its real frame.
void colocarSobre(QWidget& ventana, const QWidget* sobre);

} // namespace ventanas
