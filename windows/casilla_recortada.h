#pragma once

#include <QCheckBox>

// A check box whose width is that of a reference caption: a longer caption
// is drawn cut with an ellipsis, so a caption that grows never widens its
// frame. text() keeps the whole caption; ponerTexto also gives it to the
// tooltip and the accessible name.
class CasillaRecortada : public QCheckBox {
    Q_OBJECT

public:
    explicit CasillaRecortada(QWidget* parent = nullptr);

    void setTextoReferencia(const QString& referencia);
    void ponerTexto(const QString& texto);
    // The caption as drawn at the current width.
    QString textoVisible() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_referencia;
};
