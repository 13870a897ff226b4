#include "conteo.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/error.h"

#include <algorithm>

namespace conteo {

namespace {

// A batch's statement stays a few kilobytes however many tables the database has.
constexpr int kPorLote = 100;

std::optional<int64_t> entero(const platform::Variant& v)
{
    if (v.isNull() || v.isEmpty()) return std::nullopt;
    return int64_t(v.toDouble());
}

} // namespace

QString seleccion(const QString& columnas)
{
    return columnas.isEmpty() ? QStringLiteral("COUNT(*)")
                              : QStringLiteral("COUNT(*), CHECKSUM_AGG(BINARY_CHECKSUM(%1))").arg(columnas);
}

QList<Fila> porLotes(platform::db::Connection& conexion, const QStringList& partes)
{
    QList<Fila> filas(partes.size());
    auto enviar = [&](int desde, int hasta) {
        QStringList union_;
        for (int i = desde; i < hasta; ++i) union_ << QStringLiteral("SELECT %1, %2").arg(i).arg(partes[i]);
        platform::db::Recordset rs;
        rs.Open(union_.join(QStringLiteral(" UNION ALL ")), conexion, platform::db::adOpenForwardOnly,
                platform::db::adLockOptimistic, platform::db::adOptionUnspecified);
        const int campos = int(rs.FieldCount());
        while (!rs.Eof()) {
            const int i = int(entero(rs.Fields(0).Value).value_or(-1));
            if (i >= 0 && i < filas.size()) {
                filas[i] = Fila{};
                for (int c = 1; c < campos; ++c) filas[i].campos << rs.Fields(c).Value;
            }
            rs.MoveNext();
        }
        rs.Close();
    };
    for (int desde = 0; desde < partes.size(); desde += kPorLote) {
        const int hasta = std::min(int(partes.size()), desde + kPorLote);
        try {
            enviar(desde, hasta);
        } catch (const platform::Error&) {
            for (int i = desde; i < hasta; ++i) {
                try {
                    enviar(i, i + 1);
                } catch (const platform::Error& e) {
                    filas[i] = Fila{{}, e.description()};
                }
            }
        }
    }
    return filas;
}

QList<Cuenta> contar(platform::db::Connection& conexion, const QList<Pedido>& pedidos)
{
    QStringList partes;
    // Every part gives two fields, summed or not.
    for (const Pedido& p : pedidos)
        partes << QStringLiteral("%1%2 FROM %3").arg(seleccion(p.columnas), p.columnas.isEmpty() ? QStringLiteral(", NULL") : QString(), p.tabla);
    const auto filas = porLotes(conexion, partes);
    QList<Cuenta> cuentas(pedidos.size());
    for (int i = 0; i < pedidos.size(); ++i) {
        cuentas[i].error = filas[i].error;
        if (filas[i].campos.size() < 2) continue;
        cuentas[i].filas = entero(filas[i].campos[0]).value_or(0);
        cuentas[i].sumada = !pedidos[i].columnas.isEmpty();
        cuentas[i].columnas = pedidos[i].columnas;
        if (cuentas[i].sumada) cuentas[i].suma = entero(filas[i].campos[1]);
    }
    return cuentas;
}

bool iguales(const Cuenta& a, const Cuenta& b)
{
    if (!a.filas || !b.filas || *a.filas != *b.filas) return false;
    return !a.sumada || !b.sumada || a.suma == b.suma;
}

} // namespace conteo
