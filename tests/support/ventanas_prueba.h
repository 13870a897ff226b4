#pragma once

// What window tests check of what the user sees: captions that fit, text in
// columns, the message box a window shows. Header-only: the suites that show
// windows link Qt Widgets themselves.

#include "windows/casilla_recortada.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <string>
#include <vector>

namespace testsupport {

// Whether the machine has any fixed-width family for a list to be drawn in (a
// generic name such as "Monospace" counts only when what it draws is fixed-width).
inline bool hayLetraFija()
{
    for (const QString& familia : QFontDatabase::families())
        if (QFontDatabase::isFixedPitch(familia) && QFontInfo(QFont(familia)).fixedPitch()) return true;
    return false;
}

// Whether text in this font stands in columns: a line of narrow letters is as wide as one of wide letters.
inline bool columnasAlineadas(const QFont& letra)
{
    const QFontMetrics m(letra);
    return m.horizontalAdvance(QString(40, QLatin1Char('i'))) == m.horizontalAdvance(QString(40, QLatin1Char('W'))) &&
           m.horizontalAdvance(QStringLiteral("2   12   h")) == m.horizontalAdvance(QStringLiteral("WWWWWWWWWW"));
}

// The visible labels, buttons and check boxes of a window whose caption does not fit its control.
inline std::vector<std::string> textosCortados(QWidget& ventana)
{
    std::vector<std::string> cortados;
    for (QLabel* l : ventana.findChildren<QLabel*>()) {
        if (l->isVisible() && l->fontMetrics().horizontalAdvance(l->text()) > l->contentsRect().width())
            cortados.push_back(l->objectName().toStdString());
    }
    for (QAbstractButton* b : ventana.findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || qobject_cast<QMessageBox*>(b->window())) continue;
        const auto* recortada = qobject_cast<CasillaRecortada*>(b);
        if (recortada ? recortada->textoVisible() != recortada->text() : b->width() < b->sizeHint().width())
            cortados.push_back(b->objectName().toStdString());
    }
    return cortados;
}

// The visible message box over a window, if one is open.
inline QMessageBox* cajaSobre(QWidget& ventana)
{
    for (QMessageBox* caja : ventana.findChildren<QMessageBox*>())
        if (caja->isVisible()) return caja;
    return nullptr;
}

// The box's button texts in its order, without their mnemonic marks.
inline QStringList textosBotones(const QMessageBox& caja)
{
    QStringList textos;
    for (QAbstractButton* b : caja.buttons()) textos << b->text().remove(QLatin1Char('&'));
    return textos;
}

} // namespace testsupport
