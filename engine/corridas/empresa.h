#pragma once

// The company settings the runs work with, as the windows and the command
// line load them.

#include <memory>

namespace platform::db {
class Connection;
}
namespace platform::empresa {
class cEmpresa;
}

namespace corridas {

// Company 1's settings, loaded on the central connection.
std::shared_ptr<platform::empresa::cEmpresa> crearEmpresa(std::shared_ptr<platform::db::Connection> conexion);

} // namespace corridas
