#pragma once

// The JSON report of `--json FICHERO|-`: one document per run of the program.

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace cli {

struct Central;

// A moment of the tool's clock as the report writes it: ISO 8601 with its offset.
QString momento(const QDateTime& t);

// The document's head: "programa", "version", "orden", "inicio".
QJsonObject cabecera(const QString& orden, const QDateTime& inicio);
// "central": its server and management database.
QJsonObject centralJson(const Central& central);

// Writes the document to the file, or to standard output for "-". False,
// with the reason on standard error, when it cannot.
bool escribirJson(const QString& destino, const QJsonObject& documento);

} // namespace cli
