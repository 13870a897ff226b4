#include "progreso.h"

#include "salida.h"

#include "platform/sistema/consola.h"

#include <iostream>

namespace cli {

Progreso::Progreso(bool callado) : m_callado(callado), m_terminal(!callado && erroresEsTerminal()) {}

Progreso::~Progreso()
{
    limpiar();
}

QString Progreso::textoTabla(const QString& nombre, int n, int total)
{
    return QStringLiteral("Tabla %1 de %2  %3").arg(n).arg(total).arg(nombre);
}

void Progreso::tabla(const QString& nombre, int n, int total)
{
    mostrar(textoTabla(nombre, n, total), n, total);
}

void Progreso::paso(const QString& texto)
{
    if (texto.isEmpty()) {
        limpiar();
        return;
    }
    mostrar(texto, 0, 0);
}

void Progreso::mostrar(const QString& texto, int n, int total)
{
    if (m_callado) return;
    if (!m_terminal) {
        aErrores(texto);
        return;
    }
    constexpr int kAncho = 30;
    QString linea;
    if (total > 0) {
        const int llenas = int(qint64(kAncho) * n / total);
        linea = QStringLiteral("[%1%2] ").arg(QString(llenas, u'#'), QString(kAncho - llenas, u' '));
    }
    linea += texto;
    // Redrawn in place: back to the line's start, the text, the rest of the line cleared.
    platform::consola::escribir(std::cerr, QStringLiteral("\r") + linea.left(78) + QStringLiteral("\x1b[K"));
    std::cerr.flush();
    m_enLinea = true;
}

void Progreso::limpiar()
{
    if (!m_enLinea) return;
    platform::consola::escribir(std::cerr, QStringLiteral("\r\x1b[K"));
    std::cerr.flush();
    m_enLinea = false;
}

} // namespace cli
