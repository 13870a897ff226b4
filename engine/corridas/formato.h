#pragma once

// The result lines of a run, as the windows' result box and the command line
// write them: one formatter turning a run's events into lines and a summary.

#include "informe.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace corridas {

// A result line with its CR LF: with a detail the name stands in exactly 50
// characters (one of 50 or more cut to 48, then "…" and a blank), then the
// detail; without one the name alone.
QString textoLinea(const QString& nombre, const QString& detalle);

// The detail of a table's line once its copy ends: "<n>  Registros<sufijo>",
// and " (ERROR)" after it when the table's copy failed, or the note of a table
// the run created without the source's keys and defaults.
QString detalleRegistros(int32_t filas, const QString& sufijo, bool fallida, bool sinDefinicion = false);

// Turns a run's events into result lines (name, detail) given to `escribir`,
// and counts its tables and errors. Not thread-safe: one thread calls it.
class FormatoResultado : public Informe {
public:
    using Escritor = std::function<void(const QString& nombre, const QString& detalle)>;
    explicit FormatoResultado(Escritor escribir);

    // A new run: counts at 0, the word " importados", no counters' lines.
    void empezar();
    int16_t tablas() const { return mTablas; }
    int16_t errores() const { return mErrores; }
    QString sufijo() const { return mSufijo; }

    void pase(Pase p) override;
    // A failed copy writes its error line (counted), then its rows line; a copied one its rows line (counted).
    void tabla(const ResultadoTabla& r) override;
    void error(const QString& paso, const QString& descripcion) override;  // name, " ERROR: " + description
    void linea(const QString& nombre, const QString& detalle) override;
    // The repair's copy back closes the first copy with its own "Tablas Importadas: " and a blank line.
    void info(const QString& texto) override;
    void aviso(const QString& texto) override;
    // "Estableciendo configuración de la caja " + servidor: ERROR, No Configurado or Configurado.
    void configuracion(const QString& servidor, int32_t resultado) override;
    // Kept for the end of the summary of a run that ends normally.
    void contadores(const QStringList& lineas) override;
    // An empty line; "Importacion terminada" or the cancel line; "Tablas Importadas: " n;
    // "Errores:           " n; then the counters' lines (a finished run only) and estado.
    void fin(Fin f, const QStringList& estado) override;
    // Kept, pass after pass, for the summary's last lines: "Verificadas N tablas: iguales M, distintas K"
    // and one line for each table that differs.
    void verificacion(const verificacion::Resultado& v) override;

private:
    Escritor mEscribir;
    QString mSufijo;
    int16_t mTablas = 0;
    int16_t mErrores = 0;
    QStringList mContadores;
    std::optional<verificacion::Resultado> mVerificacion;
};

} // namespace corridas
