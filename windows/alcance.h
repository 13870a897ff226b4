#pragma once

// Whether a till answers, asked off the window's thread: the label reads
// "Comprobando..." in the default colour until the answer comes, and a newer
// question drops the answer of an older one.

#include "hilos.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLabel;

namespace platform::ui {
class Enlace;
}

namespace ventanas {

class Alcance {
public:
    // On the window's thread; etiqueta belongs to ventana.
    Alcance(QLabel& etiqueta, QWidget* ventana);
    ~Alcance();
    Alcance(const Alcance&) = delete;
    Alcance& operator=(const Alcance&) = delete;

    // Pings host on a thread of its own with clsUtil's three tries. The label
    // then reads "Conectada" or "No Conectada"; a failure of the network
    // component reads "No Conectada" and its description ("ADVERTENCIA
    // [Ping]: ...") goes to alAviso, on the window's thread.
    void comprobar(const QString& host, std::function<void(const QString& aviso)> alAviso);
    bool comprobando() const { return m_comprobando; }

private:
    QLabel& m_etiqueta;
    std::shared_ptr<platform::ui::Enlace> m_enlace;
    quint64 m_pregunta = 0;
    bool m_comprobando = false;
    Hilos m_hilos;  // last: the pings end before the rest goes
};

// The label's text while a ping goes on.
QString textoComprobando();

} // namespace ventanas
