#pragma once

// The source till's tables most runs copy: three articles, two families and
// the till's identity row.

#include <string>

namespace testsupport {

// A batch that fills database db (already created) with them.
inline std::string tablasDeCaja(const std::string& db)
{
    return "USE " + db + R"(
CREATE TABLE Articulos (Codigo int NOT NULL, Descripcion varchar(50) NULL)
INSERT INTO Articulos  VALUES (1, 'Camisa')
INSERT INTO Articulos  VALUES (2, 'Pantalon')
INSERT INTO Articulos  VALUES (3, 'Calcetines')
CREATE TABLE Familias (Cod_Familia smallint NOT NULL, Nombre varchar(40) NULL)
INSERT INTO Familias  VALUES (1, 'Ropa')
INSERT INTO Familias  VALUES (2, 'Calzado')
CREATE TABLE TPV_Init (Almacen smallint, NroCaja smallint)
INSERT INTO TPV_Init VALUES (9, 9)
)";
}

} // namespace testsupport
