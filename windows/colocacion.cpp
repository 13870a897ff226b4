#include "colocacion.h"

#include <algorithm>

#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace ventanas {

namespace {

void colocar(QWidget& ventana, QPoint centro, QScreen* pantalla)
{
    if (!pantalla) return;
    const QRect libre = pantalla->availableGeometry();
    // Before the first show the frame is unknown: a title bar's worth is kept free.
    const bool conMarco = ventana.isVisible();
    const QMargins marco = conMarco ? QMargins(ventana.geometry().left() - ventana.frameGeometry().left(),
                                               ventana.geometry().top() - ventana.frameGeometry().top(),
                                               ventana.frameGeometry().right() - ventana.geometry().right(),
                                               ventana.frameGeometry().bottom() - ventana.geometry().bottom())
                                    : QMargins(8, 32, 8, 8);
    const QSize cabe = libre.size().shrunkBy(marco).expandedTo(ventana.minimumSize());
    ventana.setMaximumSize(cabe);
    ventana.resize(ventana.size().boundedTo(cabe));
    QRect exterior(QPoint(), ventana.size().grownBy(marco));
    exterior.moveCenter(centro);
    exterior.moveLeft(std::max(libre.left(), std::min(exterior.left(), libre.right() - exterior.width() + 1)));
    exterior.moveTop(std::max(libre.top(), std::min(exterior.top(), libre.bottom() - exterior.height() + 1)));
    ventana.move(exterior.topLeft());
}

} // namespace

void colocarSobre(QWidget& ventana, const QWidget* sobre, QPoint desplazamiento)
{
    QScreen* pantalla = sobre ? sobre->screen() : QGuiApplication::primaryScreen();
    const QPoint centro = (sobre ? sobre->frameGeometry().center()
                                 : (pantalla ? pantalla->availableGeometry().center() : QPoint())) +
                          desplazamiento;
    // The layout's minimum size counts before the first show.
    if (ventana.layout()) ventana.layout()->activate();
    colocar(ventana, centro, pantalla);
    QPointer<QWidget> abierta(&ventana);
    QTimer::singleShot(0, &ventana, [abierta, centro, pantalla = QPointer<QScreen>(pantalla)] {
        if (abierta && abierta->isVisible()) colocar(*abierta, centro, pantalla);
    });
}

QPoint cascada(int n)
{
    const int paso = 28 * (n % 8);
    return {paso, paso};
}

} // namespace ventanas
