#pragma once

#include <QString>
#include <QStringList>

// Which of a table's columns a copy names, and which of those BINARY_CHECKSUM
// reads: one rule for the copy, its verification and the check before a run,
// so that both sides of a comparison sum the same columns.
namespace columnas_copia {

// A computed or rowversion column takes no inserted value: the copy leaves it out.
inline bool seOmite(bool calculada, const QString& tipo)
{
    return calculada || tipo.compare(QStringLiteral("timestamp"), Qt::CaseInsensitive) == 0 ||
           tipo.compare(QStringLiteral("rowversion"), Qt::CaseInsensitive) == 0;
}

// BINARY_CHECKSUM cannot read these.
inline bool seSuma(const QString& tipo)
{
    static const QStringList sinSuma{QStringLiteral("text"), QStringLiteral("ntext"), QStringLiteral("image"),
                                     QStringLiteral("xml")};
    return !sinSuma.contains(tipo, Qt::CaseInsensitive);
}

} // namespace columnas_copia
