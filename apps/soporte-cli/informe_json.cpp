#include "informe_json.h"

#include "inicio.h"
#include "salida.h"

#include "platform/ocultar.h"
#include "soporte_version.h"

#include <QFile>
#include <QJsonDocument>

#include <cstdio>
#include <iostream>

namespace cli {

QString momento(const QDateTime& t)
{
    return t.toOffsetFromUtc(t.offsetFromUtc()).toString(Qt::ISODate);
}

QJsonObject cabecera(const QString& orden, const QDateTime& inicio)
{
    return {{QStringLiteral("programa"), QStringLiteral("soporte-cli")},
            {QStringLiteral("version"), QLatin1String(kSoporteVersion)},
            {QStringLiteral("orden"), orden},
            {QStringLiteral("inicio"), momento(inicio)}};
}

QJsonObject centralJson(const Central& central)
{
    return {{QStringLiteral("servidor"), central.servidor}, {QStringLiteral("base"), central.base}};
}

bool escribirJson(const QString& destino, const QJsonObject& documento)
{
    const QByteArray texto =
        platform::ocultar::texto(QString::fromUtf8(QJsonDocument(documento).toJson(QJsonDocument::Indented))).toUtf8();
    if (destino == QStringLiteral("-")) {
        // UTF-8 bytes as they are, whatever the console: a program reads them.
        std::cout.flush();
        std::fwrite(texto.constData(), 1, size_t(texto.size()), stdout);
        std::fflush(stdout);
        return true;
    }
    QFile f(destino);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(texto) != texto.size() || !f.flush()) {
        aErrores(QStringLiteral("soporte-cli: no se puede escribir el informe en %1").arg(destino));
        return false;
    }
    return true;
}

} // namespace cli
