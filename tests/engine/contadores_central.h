#pragma once

// The central server's rows for till 3 of shop 2 (VexaPOS): a ticket of 2026
// and an older one, cashier 7's control and the till's own control.

#include <string>

namespace enginetest {

inline const std::string kCentralPos = R"(
INSERT INTO TPV_Tickets (Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Cod_Cajero, Cod_FormaPago)
  VALUES (1, 2, 3, 120, '20260615', 7, 1)
INSERT INTO TPV_Tickets (Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Cod_Cajero, Cod_FormaPago)
  VALUES (1, 2, 3, 999, '20250615', 7, 1)
INSERT INTO TPV_control (Cod_Empresa, Cod_Almacen, Cod_Ejercicio, Caja, Cajero, Control) VALUES (1, 2, 2026, 3, 7, 55)
INSERT INTO TPV_Controlcaja (cod_empresa, cod_almacen, cod_ejercicio, caja, control) VALUES (1, 2, 2026, 3, 77)
)";

} // namespace enginetest
