#include "verificacion.h"

#include <algorithm>

namespace verificacion {

namespace {

QString numero(const std::optional<int64_t>& n) { return n ? QString::number(*n) : QStringLiteral("?"); }

} // namespace

QString Tabla::diferencia() const
{
    if (!origen.filas || !destino.filas) {
        const conteo::Cuenta& sin = origen.filas ? destino : origen;
        return QStringLiteral("no se pudieron contar sus filas en el %1").arg(origen.filas ? QStringLiteral("destino") : QStringLiteral("origen")) +
               (sin.error.isEmpty() ? QString() : QStringLiteral(": ") + sin.error);
    }
    if (*origen.filas != *destino.filas)
        return QStringLiteral("filas: %1 en el origen, %2 en el destino").arg(*origen.filas).arg(*destino.filas);
    return QStringLiteral("las mismas filas (%1) con otros datos: CHECKSUM_AGG %2 en el origen, %3 en el destino")
        .arg(*origen.filas)
        .arg(numero(origen.suma), numero(destino.suma));
}

int Resultado::iguales() const { return int(std::count_if(tablas.begin(), tablas.end(), [](const Tabla& t) { return t.iguales(); })); }

int Resultado::distintas() const { return int(tablas.size()) - iguales(); }

QString Resultado::linea() const
{
    QStringList distintas_;
    for (const Tabla& t : tablas)
        if (!t.iguales()) distintas_ << t.nombre;
    return QStringLiteral("Verificadas %1 tablas: iguales %2, distintas %3").arg(tablas.size()).arg(iguales()).arg(distintas()) +
           (distintas_.isEmpty() ? QString() : QStringLiteral(" (") + distintas_.join(QStringLiteral(", ")) + QLatin1Char(')'));
}

void Resultado::sumar(const Resultado& otro)
{
    conSuma = conSuma || otro.conSuma;
    for (const Tabla& t : otro.tablas) {
        auto it = std::find_if(tablas.begin(), tablas.end(), [&](const Tabla& x) { return x.nombre.compare(t.nombre, Qt::CaseInsensitive) == 0; });
        if (it == tablas.end()) tablas << t;
        else if (it->iguales() && !t.iguales()) *it = t;
    }
}

} // namespace verificacion
