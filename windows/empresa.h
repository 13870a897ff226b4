#pragma once

// The company settings both tool windows work with.

#include <memory>

namespace platform::db {
class Connection;
}
namespace platform::empresa {
class cEmpresa;
}

namespace ventanas {

// Company 1's settings, loaded on the central connection.
std::shared_ptr<platform::empresa::cEmpresa> crearEmpresa(std::shared_ptr<platform::db::Connection> conexion);

} // namespace ventanas
