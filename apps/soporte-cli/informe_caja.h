#pragma once

// One till's run as soporte-cli reports it: the result lines, written as the
// window writes them, and the same run kept for the JSON report.

#include "engine/corridas/formato.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace cli {

class Progreso;

class InformeCaja : public corridas::FormatoResultado {
public:
    // Each result line (its text without the line end) goes to linea; the progress to progreso.
    InformeCaja(std::function<void(const QString&)> linea, Progreso& progreso);

    // A line of the caller's own ("ERROR[Actualizar]:...", "Resultado guardado en ..."), for the box too.
    void escribir(const QString& nombre, const QString& detalle);
    // A failure that ended the run: its line, and the report's error.
    void fallo(const QString& etiqueta, const QString& descripcion);

    // The box's text, CR LF line ends, as the saved run keeps it.
    const QString& caja() const { return mCaja; }
    // The report's parts: every table with its outcome, rows and error, in
    // the order reported; the counters per table; the tickets step; the errors.
    QJsonArray tablasJson() const { return mTablasJson; }
    QJsonArray contadoresJson() const;
    QJsonObject ticketsJson() const;
    QJsonArray erroresJson() const { return mErroresJson; }
    // The verification after each pass: every table with its pass, the
    // counts on each side; the totals of all passes as the summary gives
    // them. Null when nothing was verified.
    QJsonValue verificacionJson() const;
    QStringList estado() const { return mEstado; }
    QStringList cifrado() const { return mCifrado; }
    bool terminada() const { return mTerminada; }
    bool cancelada() const { return mCancelada; }
    int tablasFallidas() const { return mFallidas; }

    void pase(corridas::Pase p) override;
    void tabla(const ResultadoTabla& r) override;
    void error(const QString& paso, const QString& descripcion) override;
    void linea(const QString& nombre, const QString& detalle) override;
    void contadores(const QStringList& lineas) override;
    void fin(corridas::Fin f, const QStringList& estado) override;
    void progreso(const QString& tabla, int n, int total) override;
    void paso(const QString& texto) override;
    void conectando(const QString& texto) override;
    void cifrado(const QStringList& lineas) override;
    void verificacion(const verificacion::Resultado& v) override;

private:
    std::function<void(const QString&)> mLinea;
    Progreso& mProgreso;
    QString mCaja;
    QString mPase = QStringLiteral("importacion");
    bool mEnTabla = false;
    QJsonArray mTablasJson, mErroresJson, mVerificadasJson;
    std::optional<verificacion::Resultado> mVerificacion;
    QStringList mContadores, mEstado, mCifrado;
    bool mTicketsTerminados = false;
    QString mErrorTickets;
    bool mTerminada = false, mCancelada = false;
    int mFallidas = 0;
};

// The outcome's name in the report: "copiada", "creada", "fallida_conservada", "fallida".
QString nombreDesenlace(DesenlaceTabla d);

} // namespace cli
