#pragma once

// The progress of a run on standard error: "Tabla 12 de 140  Articulos" and
// each step as a line, or, on a terminal, one line redrawn with a bar.

#include <QString>

namespace cli {

class Progreso {
public:
    // callado: nothing is written (--silencioso).
    explicit Progreso(bool callado);
    ~Progreso();
    Progreso(const Progreso&) = delete;
    Progreso& operator=(const Progreso&) = delete;

    void tabla(const QString& nombre, int n, int total);
    // A step: "Conectando con TPV02...", "Recuperando contadores"; empty ends it.
    void paso(const QString& texto);
    // Before another line goes to standard error: the bar's line is cleared.
    void limpiar();

    // The text of a table's progress line.
    static QString textoTabla(const QString& nombre, int n, int total);

private:
    void mostrar(const QString& texto, int n, int total);
    bool m_callado;
    bool m_terminal;
    bool m_enLinea = false;  // the bar's line is on the terminal
};

} // namespace cli
