#include "cajas.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace corridas {

void LeerCajas(platform::db::Connection& central, const std::function<void(const CajaCentral&)>& porCaja)
{
    platform::db::Recordset rs;
    rs.Open(QStringLiteral("SELECT Codigo, Host, Almacen, Descripcion FROM TPVS ORDER BY Almacen, Codigo"), central,
            platform::db::adOpenForwardOnly, platform::db::adLockOptimistic);
    const auto texto = [&](const char* campo) { return rs.Fields(QString::fromLatin1(campo)).Value.toString(); };
    while (!rs.Eof()) {
        CajaCentral c;
        c.almacen = texto("Almacen");
        c.codigo = texto("Codigo");
        c.host = texto("Host");
        c.descripcion = texto("Descripcion");
        c.tpv.setCodigo(rs.Fields(QStringLiteral("Codigo")).Value.toInteger());
        c.tpv.setHost(c.host);
        c.tpv.setAlmacen(rs.Fields(QStringLiteral("Almacen")).Value.toInteger());
        porCaja(c);
        rs.MoveNext();
    }
    rs.Close();
}

QList<CajaCentral> LeerCajas(platform::db::Connection& central)
{
    QList<CajaCentral> cajas;
    LeerCajas(central, [&](const CajaCentral& c) { cajas << c; });
    return cajas;
}

void LeerCajasDeVexaDis(platform::db::Connection& central, const std::function<void(const CajaCentral&)>& porCaja)
{
    central.Execute(QStringLiteral("USE VexaDis"));
    LeerCajas(central, porCaja);
}

} // namespace corridas
