#include "casilla_recortada.h"

#include <QStyleOptionButton>
#include <QStylePainter>

CasillaRecortada::CasillaRecortada(QWidget* parent) : QCheckBox(parent) {}

void CasillaRecortada::setTextoReferencia(const QString& referencia)
{
    m_referencia = referencia;
    updateGeometry();
    update();
}

void CasillaRecortada::ponerTexto(const QString& texto)
{
    setText(texto);
    setToolTip(texto);
    setAccessibleName(texto);
    update();
}

QSize CasillaRecortada::sizeHint() const
{
    if (m_referencia.isEmpty()) return QCheckBox::sizeHint();
    ensurePolished();
    QStyleOptionButton opcion;
    initStyleOption(&opcion);
    opcion.text = m_referencia;
    const QSize texto = style()->itemTextRect(fontMetrics(), QRect(), Qt::TextShowMnemonic, false, m_referencia).size();
    return style()->sizeFromContents(QStyle::CT_CheckBox, &opcion, texto, this);
}

QSize CasillaRecortada::minimumSizeHint() const
{
    return sizeHint();
}

QString CasillaRecortada::textoVisible() const
{
    QStyleOptionButton opcion;
    initStyleOption(&opcion);
    const QRect hueco = style()->subElementRect(QStyle::SE_CheckBoxContents, &opcion, this);
    return fontMetrics().elidedText(text(), Qt::ElideRight, hueco.width());
}

void CasillaRecortada::paintEvent(QPaintEvent*)
{
    QStylePainter pintor(this);
    QStyleOptionButton opcion;
    initStyleOption(&opcion);
    opcion.text = textoVisible();
    pintor.drawControl(QStyle::CE_CheckBox, opcion);
}
