#include "cola.h"

#include "platform/db/connection.h"
#include "platform/error.h"

#include <cmath>

namespace corridas {

QString ResultadoCola::sentencia() const
{
    return QStringLiteral("UPDATE Articulos_ToPos SET %1 = %1 | %2").arg(columna, QString::number(valor));
}

QString ResultadoCola::lineaError() const
{
    return QStringLiteral("ERROR[Limpiar Cola]: ") + error + QStringLiteral("\r\n") + columna + QStringLiteral(" = ") + columna +
           QStringLiteral(" | ") + QString::number(valor);
}

ResultadoCola ColaDe(int16_t codigo)
{
    ResultadoCola r;
    const int32_t n = int32_t(codigo) - 1;
    const int32_t g = n / 31;  // truncates toward zero, as VB's "\" does
    const int32_t b = n - 31 * g;
    r.valor = int32_t(std::nearbyint(std::pow(2.0, b)));  // half to even, as CLng rounds
    r.columna = g == 0 ? QStringLiteral("Act") : QStringLiteral("Act") + QString::number(g + 1);
    return r;
}

ResultadoCola LimpiarCola(platform::db::Connection* central, int16_t codigo)
{
    ResultadoCola r = ColaDe(codigo);
    try {
        if (!central) throw platform::objectNotSet();
        // No WHERE: the till's bit is set in every row of the queue.
        central->Execute(r.sentencia());
        r.hecho = true;
    } catch (const platform::Error& e) {
        r.error = e.description();
    }
    return r;
}

} // namespace corridas
