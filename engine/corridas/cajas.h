#pragma once

// The tills of the central table TPVS, as both windows and the command line list them.

#include "util/clstpv.h"

#include <QList>
#include <QString>

#include <functional>

namespace platform::db {
class Connection;
}

namespace corridas {

struct CajaCentral {
    clsTPV tpv;  // Codigo, Host, Almacen
    // The row's values as text, as the lists show them.
    QString almacen, codigo, host, descripcion;
};

// Each row of TPVS on the central connection, by shop and till, given to
// porCaja as it is read. Raises what the server or a value out of range raises;
// the rows given before stay given.
void LeerCajas(platform::db::Connection& central, const std::function<void(const CajaCentral&)>& porCaja);
QList<CajaCentral> LeerCajas(platform::db::Connection& central);
// The same from the database VexaDis: "USE VexaDis" first, which changes the
// connection's current database for every user of it.
void LeerCajasDeVexaDis(platform::db::Connection& central, const std::function<void(const CajaCentral&)>& porCaja);

} // namespace corridas
