-- The VexaMODA till database (fashion shops: sizes, colours, seasons), the
-- same on every till, with the catalogue that every till shares. Each
-- modaNN.sql then gives it the till's own data, and moda_tickets.sql its
-- tickets.
--
-- Runs on SQL Server 2000 and 2005 tills too: one row per INSERT ... VALUES.
CREATE DATABASE VexaMODA
GO
USE VexaMODA
GO

CREATE TABLE Familias (
    Cod_Familia smallint NOT NULL PRIMARY KEY,
    Descripcion varchar(50) NOT NULL
)
GO
CREATE TABLE Subfamilias (
    Cod_Familia smallint NOT NULL,
    Cod_Subfamilia smallint NOT NULL,
    Descripcion varchar(50) NOT NULL,
    CONSTRAINT PK_Subfamilias PRIMARY KEY (Cod_Familia, Cod_Subfamilia)
)
GO
CREATE TABLE Marcas (
    Cod_Marca smallint NOT NULL PRIMARY KEY,
    Descripcion varchar(50) NOT NULL
)
GO
CREATE TABLE Temporadas (
    Cod_Temporada smallint NOT NULL PRIMARY KEY,
    Codigo varchar(6) NOT NULL,
    Descripcion varchar(50) NOT NULL,
    Fecha_Inicio datetime NOT NULL,
    Fecha_Fin datetime NOT NULL
)
GO
-- Tallas references Grupos_Tallas: a copy into an existing till database
-- switches the key off, refreshes both and checks the key again.
CREATE TABLE Grupos_Tallas (
    Cod_Grupo smallint NOT NULL,
    Descripcion varchar(50) NOT NULL,
    CONSTRAINT PK_Grupos_Tallas PRIMARY KEY (Cod_Grupo)
)
GO
CREATE TABLE Tallas (
    Cod_Grupo smallint NOT NULL,
    Cod_Talla varchar(4) NOT NULL,
    Orden tinyint NOT NULL,
    CONSTRAINT PK_Tallas PRIMARY KEY (Cod_Grupo, Cod_Talla),
    CONSTRAINT FK_Tallas_Grupos_Tallas FOREIGN KEY (Cod_Grupo) REFERENCES Grupos_Tallas (Cod_Grupo)
)
GO
CREATE TABLE Colores (
    Cod_Color smallint NOT NULL PRIMARY KEY,
    Descripcion varchar(30) NOT NULL,
    Codigo_RGB char(7) NULL
)
GO
CREATE TABLE Impuestos (
    Cod_Impuesto tinyint NOT NULL PRIMARY KEY,
    Descripcion varchar(50) NOT NULL,
    Porcentaje decimal(5,2) NOT NULL,
    Recargo decimal(5,2) NOT NULL DEFAULT 0
)
GO
CREATE TABLE Articulos (
    Cod_Articulo int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    Referencia varchar(20) NOT NULL,
    Descripcion varchar(100) NOT NULL,
    Cod_Familia smallint NOT NULL,
    Cod_Subfamilia smallint NOT NULL,
    Cod_Marca smallint NULL,
    Cod_Temporada smallint NULL,
    Cod_Grupo_Talla smallint NOT NULL,
    Cod_Impuesto tinyint NOT NULL DEFAULT 1,
    Precio_Venta money NOT NULL,
    Precio_Coste money NOT NULL DEFAULT 0,
    Activo bit NOT NULL DEFAULT 1,
    Fecha_Alta datetime NOT NULL DEFAULT getdate()
)
GO
CREATE TABLE Articulos_Tallas_Colores (
    Cod_Articulo int NOT NULL,
    Cod_Talla varchar(4) NOT NULL,
    Cod_Color smallint NOT NULL,
    Stock int NOT NULL DEFAULT 0,
    CONSTRAINT PK_Articulos_Tallas_Colores PRIMARY KEY (Cod_Articulo, Cod_Talla, Cod_Color)
)
GO
CREATE TABLE Articulos_Codigos_Barras (
    Codigo_Barras varchar(20) NOT NULL PRIMARY KEY,
    Cod_Articulo int NOT NULL,
    Cod_Talla varchar(4) NOT NULL,
    Cod_Color smallint NOT NULL
)
GO
CREATE TABLE Clientes (
    Cod_Cliente int NOT NULL PRIMARY KEY,
    Nombre varchar(100) NOT NULL,
    NIF varchar(15) NULL,
    Poblacion varchar(50) NULL,
    Telefono varchar(15) NULL,
    Email varchar(100) NULL,
    Num_Tarjeta varchar(20) NULL,
    Puntos int NOT NULL DEFAULT 0,
    Talla_Habitual varchar(4) NULL
)
GO
CREATE TABLE Formas_Pago (
    Cod_FormaPago smallint NOT NULL PRIMARY KEY,
    Descripcion varchar(50) NOT NULL,
    Tipo char(1) NOT NULL,
    Abre_Cajon bit NOT NULL DEFAULT 0
)
GO
CREATE TABLE Cajeros (
    Cod_Cajero smallint NOT NULL PRIMARY KEY,
    Nombre varchar(50) NOT NULL,
    Nivel tinyint NOT NULL DEFAULT 1
)
GO
CREATE TABLE Vendedores (
    Cod_Vendedor smallint NOT NULL PRIMARY KEY,
    Nombre varchar(50) NOT NULL,
    Comision decimal(5,2) NOT NULL DEFAULT 0
)
GO
CREATE TABLE Ofertas (
    Cod_Oferta int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    Descripcion varchar(100) NOT NULL,
    Descuento decimal(5,2) NOT NULL,
    Fecha_Inicio datetime NOT NULL,
    Fecha_Fin datetime NOT NULL
)
GO
CREATE TABLE Ofertas_Articulos (
    Cod_Oferta int NOT NULL,
    Cod_Articulo int NOT NULL,
    CONSTRAINT PK_Ofertas_Articulos PRIMARY KEY (Cod_Oferta, Cod_Articulo)
)
GO
CREATE TABLE Arreglos (
    Cod_Arreglo int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    Fecha datetime NOT NULL,
    Cod_Cliente int NOT NULL,
    Descripcion varchar(100) NOT NULL,
    Importe money NOT NULL,
    Fecha_Entrega datetime NULL,
    Entregado bit NOT NULL DEFAULT 0
)
GO
CREATE TABLE Reservas (
    Cod_Reserva int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    Fecha datetime NOT NULL,
    Cod_Cliente int NOT NULL,
    Senal money NOT NULL DEFAULT 0,
    Estado char(1) NOT NULL DEFAULT 'P'
)
GO

-- Company-wide tables: a till copy leaves them out. Vales carries a rowversion.
CREATE TABLE Agentes (
    Cod_Agente smallint NOT NULL PRIMARY KEY,
    Nombre varchar(100) NOT NULL
)
GO
CREATE TABLE Tarjetas (
    Cod_Tarjeta smallint NOT NULL PRIMARY KEY,
    Descripcion varchar(50) NOT NULL
)
GO
CREATE TABLE Vales (
    Num_Vale int NOT NULL PRIMARY KEY,
    Fecha datetime NOT NULL,
    Importe money NOT NULL,
    Caja smallint NOT NULL,
    Canjeado bit NOT NULL DEFAULT 0,
    Version rowversion
)
GO
CREATE TABLE Empresas (
    Cod_Empresa smallint NOT NULL PRIMARY KEY,
    Nombre varchar(100) NOT NULL,
    NIF varchar(15) NOT NULL
)
GO
CREATE TABLE Empresas_Ejercicios (
    Cod_Empresa smallint NOT NULL,
    Cod_Ejercicio smallint NOT NULL,
    Cerrado bit NOT NULL DEFAULT 0,
    CONSTRAINT PK_Empresas_Ejercicios PRIMARY KEY (Cod_Empresa, Cod_Ejercicio)
)
GO
CREATE TABLE Empresas_Parametros (
    Cod_Empresa smallint NOT NULL,
    Parametro varchar(50) NOT NULL,
    Valor varchar(255) NULL
)
GO
CREATE TABLE Almacenes (
    Cod_Almacen smallint NOT NULL PRIMARY KEY,
    Descripcion varchar(50) NOT NULL,
    Poblacion varchar(50) NULL
)
GO
CREATE TABLE Datafonos (
    Cod_Datafono smallint NOT NULL PRIMARY KEY,
    Descripcion varchar(50) NOT NULL,
    Terminal varchar(20) NOT NULL
)
GO
CREATE TABLE Articulos_TRegalo (
    Codigo varchar(20) NOT NULL PRIMARY KEY,
    Caja smallint NOT NULL,
    Ticket int NOT NULL,
    Fecha datetime NOT NULL
)
GO
CREATE TABLE Reservas_Lineas (
    Cod_Reserva int NOT NULL,
    Linea smallint NOT NULL,
    Cod_Articulo int NOT NULL,
    Cod_Talla varchar(4) NOT NULL,
    Cod_Color smallint NOT NULL,
    Precio money NOT NULL
)
GO
CREATE TABLE Regularizaciones_Almacen (
    Cod_Regularizacion int NOT NULL PRIMARY KEY,
    Fecha datetime NOT NULL,
    Motivo varchar(100) NOT NULL
)
GO

-- The till's identity and counters. TPV_Control takes (Cajero, Control) rows
-- from the counter recovery, so its other columns allow NULL.
CREATE TABLE TPV_Init (
    Almacen smallint NOT NULL,
    NroCaja smallint NOT NULL,
    Descripcion varchar(50) NULL,
    Cod_Empresa smallint NOT NULL DEFAULT 1,
    Cod_Temporada smallint NULL,
    Impresora varchar(50) NULL,
    Impresora_Etiquetas varchar(50) NULL
)
GO

-- The nine ticket tables, as in VexaDis_TPV; the lines also name size and
-- colour (the central VexaDis has both columns).
CREATE TABLE TPV_Tickets_Lineas (
    Cod_Empresa smallint NOT NULL,
    Cod_Almacen smallint NOT NULL,
    Caja smallint NOT NULL,
    Codigo int NOT NULL,
    Fecha datetime NOT NULL,
    Linea smallint NOT NULL,
    Cod_Articulo int NOT NULL,
    Descripcion varchar(100) NOT NULL,
    Cod_Talla varchar(4) NULL,
    Cod_Color smallint NULL,
    Cantidad decimal(9,3) NOT NULL,
    Precio money NOT NULL,
    Descuento decimal(5,2) NOT NULL DEFAULT 0,
    Importe money NOT NULL
)
GO
-- Its name begins with TPV, so a till copy leaves it out.
CREATE VIEW TPV_Ventas_Tallas AS
SELECT Cod_Talla, COUNT(*) AS Lineas, SUM(Cantidad) AS Unidades, SUM(Importe) AS Importe
FROM TPV_Tickets_Lineas
GROUP BY Cod_Talla
GO

-- Left out by every copy: internal tables of the product.
CREATE TABLE _Digitos (
    D tinyint NOT NULL PRIMARY KEY
)
GO
CREATE TABLE SYS_Version_BD (
    Version varchar(20) NOT NULL,
    Fecha datetime NOT NULL,
    Descripcion varchar(100) NULL
)
GO

INSERT INTO _Digitos (D) VALUES (0)
INSERT INTO _Digitos (D) VALUES (1)
INSERT INTO _Digitos (D) VALUES (2)
INSERT INTO _Digitos (D) VALUES (3)
INSERT INTO _Digitos (D) VALUES (4)
INSERT INTO _Digitos (D) VALUES (5)
INSERT INTO _Digitos (D) VALUES (6)
INSERT INTO _Digitos (D) VALUES (7)
INSERT INTO _Digitos (D) VALUES (8)
INSERT INTO _Digitos (D) VALUES (9)
GO
INSERT INTO SYS_Version_BD (Version, Fecha, Descripcion) VALUES ('7.2.0', DATEADD(day, -380, getdate()), 'Instalación inicial')
INSERT INTO SYS_Version_BD (Version, Fecha, Descripcion) VALUES ('7.3.1', DATEADD(day, -60, getdate()), 'Arreglos y reservas')
GO

-- Shared catalogue: the same on every till, so Grupos_Tallas keeps the keys
-- that Tallas needs even when it cannot be emptied.
INSERT INTO Familias (Cod_Familia, Descripcion) VALUES (1, 'Prendas superiores')
INSERT INTO Familias (Cod_Familia, Descripcion) VALUES (2, 'Prendas inferiores')
INSERT INTO Familias (Cod_Familia, Descripcion) VALUES (3, 'Vestidos y monos')
INSERT INTO Familias (Cod_Familia, Descripcion) VALUES (4, 'Prendas de abrigo')
INSERT INTO Familias (Cod_Familia, Descripcion) VALUES (5, 'Complementos')
GO
INSERT INTO Subfamilias (Cod_Familia, Cod_Subfamilia, Descripcion) VALUES (1, 1, 'Camisetas')
INSERT INTO Subfamilias (Cod_Familia, Cod_Subfamilia, Descripcion) VALUES (1, 2, 'Camisas')
INSERT INTO Subfamilias (Cod_Familia, Cod_Subfamilia, Descripcion) VALUES (1, 3, 'Punto')
INSERT INTO Subfamilias (Cod_Familia, Cod_Subfamilia, Descripcion) VALUES (1, 4, 'Sudaderas')
INSERT INTO Subfamilias (Cod_Familia, Cod_Subfamilia, Descripcion) VALUES (2, 1, 'Pantalones')
INSERT INTO Subfamilias (Cod_Familia, Cod_Subfamilia, Descripcion) VALUES (2, 2, 'Faldas')
INSERT INTO Subfamilias (Cod_Familia, Cod_Subfamilia, Descripcion) VALUES (3, 1, 'Vestidos')
INSERT INTO Subfamilias (Cod_Familia, Cod_Subfamilia, Descripcion) VALUES (4, 1, 'Chaquetas')
INSERT INTO Subfamilias (Cod_Familia, Cod_Subfamilia, Descripcion) VALUES (5, 1, 'Bufandas y pañuelos')
GO
INSERT INTO Marcas (Cod_Marca, Descripcion) VALUES (1, 'Vexa Basics')
INSERT INTO Marcas (Cod_Marca, Descripcion) VALUES (2, 'Norte Urbano')
INSERT INTO Marcas (Cod_Marca, Descripcion) VALUES (3, 'Lino y Compañía')
GO
INSERT INTO Temporadas (Cod_Temporada, Codigo, Descripcion, Fecha_Inicio, Fecha_Fin) VALUES (1, 'OI' + RIGHT(CONVERT(varchar(4), YEAR(getdate()) - 1), 2), 'Otoño-Invierno ' + CONVERT(varchar(4), YEAR(getdate()) - 1),
    DATEADD(month, 8, DATEADD(year, YEAR(getdate()) - 1901, 0)), DATEADD(month, 2, DATEADD(year, YEAR(getdate()) - 1900, 0)))
INSERT INTO Temporadas (Cod_Temporada, Codigo, Descripcion, Fecha_Inicio, Fecha_Fin) VALUES (2, 'PV' + RIGHT(CONVERT(varchar(4), YEAR(getdate())), 2), 'Primavera-Verano ' + CONVERT(varchar(4), YEAR(getdate())),
    DATEADD(month, 2, DATEADD(year, YEAR(getdate()) - 1900, 0)), DATEADD(month, 8, DATEADD(year, YEAR(getdate()) - 1900, 0)))
INSERT INTO Temporadas (Cod_Temporada, Codigo, Descripcion, Fecha_Inicio, Fecha_Fin) VALUES (3, 'OI' + RIGHT(CONVERT(varchar(4), YEAR(getdate())), 2), 'Otoño-Invierno ' + CONVERT(varchar(4), YEAR(getdate())),
    DATEADD(month, 8, DATEADD(year, YEAR(getdate()) - 1900, 0)), DATEADD(month, 2, DATEADD(year, YEAR(getdate()) - 1899, 0)))
GO
INSERT INTO Grupos_Tallas (Cod_Grupo, Descripcion) VALUES (1, 'Letras XS-XXL')
INSERT INTO Grupos_Tallas (Cod_Grupo, Descripcion) VALUES (2, 'Pantalón 36-46')
INSERT INTO Grupos_Tallas (Cod_Grupo, Descripcion) VALUES (3, 'Talla única')
GO
INSERT INTO Tallas (Cod_Grupo, Cod_Talla, Orden) VALUES (1, 'XS', 1)
INSERT INTO Tallas (Cod_Grupo, Cod_Talla, Orden) VALUES (1, 'S', 2)
INSERT INTO Tallas (Cod_Grupo, Cod_Talla, Orden) VALUES (1, 'M', 3)
INSERT INTO Tallas (Cod_Grupo, Cod_Talla, Orden) VALUES (1, 'L', 4)
INSERT INTO Tallas (Cod_Grupo, Cod_Talla, Orden) VALUES (1, 'XL', 5)
INSERT INTO Tallas (Cod_Grupo, Cod_Talla, Orden) VALUES (1, 'XXL', 6)
INSERT INTO Tallas (Cod_Grupo, Cod_Talla, Orden) VALUES (2, '36', 1)
INSERT INTO Tallas (Cod_Grupo, Cod_Talla, Orden) VALUES (2, '38', 2)
INSERT INTO Tallas (Cod_Grupo, Cod_Talla, Orden) VALUES (2, '40', 3)
INSERT INTO Tallas (Cod_Grupo, Cod_Talla, Orden) VALUES (2, '42', 4)
INSERT INTO Tallas (Cod_Grupo, Cod_Talla, Orden) VALUES (2, '44', 5)
INSERT INTO Tallas (Cod_Grupo, Cod_Talla, Orden) VALUES (2, '46', 6)
INSERT INTO Tallas (Cod_Grupo, Cod_Talla, Orden) VALUES (3, 'U', 1)
GO
INSERT INTO Colores (Cod_Color, Descripcion, Codigo_RGB) VALUES (1, 'Blanco', '#FFFFFF')
INSERT INTO Colores (Cod_Color, Descripcion, Codigo_RGB) VALUES (2, 'Negro', '#000000')
INSERT INTO Colores (Cod_Color, Descripcion, Codigo_RGB) VALUES (3, 'Azul marino', '#1B2A4A')
INSERT INTO Colores (Cod_Color, Descripcion, Codigo_RGB) VALUES (4, 'Gris jaspeado', '#9A9A9A')
INSERT INTO Colores (Cod_Color, Descripcion, Codigo_RGB) VALUES (5, 'Rojo teja', '#B5462E')
INSERT INTO Colores (Cod_Color, Descripcion, Codigo_RGB) VALUES (6, 'Verde oliva', '#6B7A3A')
GO
INSERT INTO Impuestos (Cod_Impuesto, Descripcion, Porcentaje, Recargo) VALUES (1, 'IVA general', 21.00, 5.20)
GO
-- 100 articles: ten garments in ten models. A till's own file drops or adds
-- some and sets its prices.
INSERT INTO Articulos (Referencia, Descripcion, Cod_Familia, Cod_Subfamilia, Cod_Marca, Cod_Temporada, Cod_Grupo_Talla, Cod_Impuesto, Precio_Venta, Precio_Coste, Fecha_Alta)
SELECT 'M' + CONVERT(varchar(1), p.D) + CONVERT(varchar(1), m.D),
       CASE p.D WHEN 0 THEN 'Camiseta manga corta'
                WHEN 1 THEN 'Camisa'
                WHEN 2 THEN 'Jersey'
                WHEN 3 THEN 'Sudadera'
                WHEN 4 THEN 'Pantalón vaquero'
                WHEN 5 THEN 'Pantalón chino'
                WHEN 6 THEN 'Falda'
                WHEN 7 THEN 'Vestido'
                WHEN 8 THEN 'Chaqueta'
                ELSE 'Bufanda' END + ' ' +
       CASE m.D WHEN 0 THEN 'Alba' WHEN 1 THEN 'Brisa' WHEN 2 THEN 'Coral' WHEN 3 THEN 'Duna' WHEN 4 THEN 'Estela'
                WHEN 5 THEN 'Flor' WHEN 6 THEN 'Gala' WHEN 7 THEN 'Hiedra' WHEN 8 THEN 'Iris' ELSE 'Jara' END,
       CASE WHEN p.D < 4 THEN 1 WHEN p.D < 7 THEN 2 WHEN p.D = 7 THEN 3 WHEN p.D = 8 THEN 4 ELSE 5 END,
       CASE p.D WHEN 0 THEN 1 WHEN 1 THEN 2 WHEN 2 THEN 3 WHEN 3 THEN 4 WHEN 4 THEN 1 WHEN 5 THEN 1
                WHEN 6 THEN 2 ELSE 1 END,
       m.D % 3 + 1,
       m.D % 2 + 2,
       CASE WHEN p.D IN (4, 5) THEN 2 WHEN p.D = 9 THEN 3 ELSE 1 END,
       1,
       CASE p.D WHEN 0 THEN 12.95 WHEN 1 THEN 29.95 WHEN 2 THEN 34.95 WHEN 3 THEN 27.95 WHEN 4 THEN 39.95
                WHEN 5 THEN 35.95 WHEN 6 THEN 25.95 WHEN 7 THEN 45.95 WHEN 8 THEN 59.95 ELSE 15.95 END + m.D,
       CASE p.D WHEN 0 THEN 4.10 WHEN 1 THEN 11.20 WHEN 2 THEN 13.80 WHEN 3 THEN 10.40 WHEN 4 THEN 15.60
                WHEN 5 THEN 13.90 WHEN 6 THEN 9.70 WHEN 7 THEN 18.30 WHEN 8 THEN 24.50 ELSE 5.20 END,
       DATEADD(day, -(p.D * 10 + m.D) * 3 - 20, getdate())
FROM _Digitos p CROSS JOIN _Digitos m
ORDER BY p.D, m.D
GO
INSERT INTO Clientes (Cod_Cliente, Nombre, NIF, Poblacion, Telefono, Email, Num_Tarjeta, Puntos, Talla_Habitual) VALUES (1, 'Cliente de contado', NULL, NULL, NULL, NULL, NULL, 0, NULL)
INSERT INTO Clientes (Cod_Cliente, Nombre, NIF, Poblacion, Telefono, Email, Num_Tarjeta, Puntos, Talla_Habitual) VALUES (100, 'María López Gil', '00000100T', 'Zaragoza', '600 000 100', 'maria.lopez@example.com', '9724000000100', 340, 'M')
INSERT INTO Clientes (Cod_Cliente, Nombre, NIF, Poblacion, Telefono, Email, Num_Tarjeta, Puntos, Talla_Habitual) VALUES (101, 'Javier Sanz Royo', '00000101R', 'Zaragoza', '600 000 101', 'jsanz@example.com', '9724000000101', 1275, 'L')
INSERT INTO Clientes (Cod_Cliente, Nombre, NIF, Poblacion, Telefono, Email, Num_Tarjeta, Puntos, Talla_Habitual) VALUES (102, 'Lucía Gracia Pérez', '00000102W', 'Zaragoza', '600 000 102', NULL, '9724000000102', 80, 'S')
INSERT INTO Clientes (Cod_Cliente, Nombre, NIF, Poblacion, Telefono, Email, Num_Tarjeta, Puntos, Talla_Habitual) VALUES (103, 'Pilar Ibáñez Castán', '00000103A', 'Utebo', '600 000 103', 'pilar.ibanez@example.com', '9724000000103', 615, '40')
INSERT INTO Clientes (Cod_Cliente, Nombre, NIF, Poblacion, Telefono, Email, Num_Tarjeta, Puntos, Talla_Habitual) VALUES (104, 'Andrés Muñoz Lafuente', '00000104G', 'Zaragoza', '600 000 104', NULL, '9724000000104', 2040, 'XL')
INSERT INTO Clientes (Cod_Cliente, Nombre, NIF, Poblacion, Telefono, Email, Num_Tarjeta, Puntos, Talla_Habitual) VALUES (200, 'Hostal La Plaza S.L.', 'B50000200', 'Zaragoza', '976 000 200', 'reservas@hostal-laplaza.example', NULL, 0, NULL)
INSERT INTO Clientes (Cod_Cliente, Nombre, NIF, Poblacion, Telefono, Email, Num_Tarjeta, Puntos, Talla_Habitual) VALUES (201, 'Bar Casa Emilio', 'B50000201', 'Zaragoza', '976 000 201', NULL, NULL, 0, NULL)
INSERT INTO Clientes (Cod_Cliente, Nombre, NIF, Poblacion, Telefono, Email, Num_Tarjeta, Puntos, Talla_Habitual) VALUES (202, 'Colegio San Braulio', 'R5000202C', 'Zaragoza', '976 000 202', 'administracion@sanbraulio.example', NULL, 0, NULL)
GO
INSERT INTO Formas_Pago (Cod_FormaPago, Descripcion, Tipo, Abre_Cajon) VALUES (1, 'Efectivo', 'E', 1)
INSERT INTO Formas_Pago (Cod_FormaPago, Descripcion, Tipo, Abre_Cajon) VALUES (2, 'Tarjeta', 'T', 0)
INSERT INTO Formas_Pago (Cod_FormaPago, Descripcion, Tipo, Abre_Cajon) VALUES (3, 'Vale', 'V', 1)
GO
INSERT INTO Agentes (Cod_Agente, Nombre) VALUES (1, 'Sin agente')
GO
INSERT INTO Tarjetas (Cod_Tarjeta, Descripcion) VALUES (1, 'Visa')
INSERT INTO Tarjetas (Cod_Tarjeta, Descripcion) VALUES (2, 'Mastercard')
INSERT INTO Tarjetas (Cod_Tarjeta, Descripcion) VALUES (3, 'Maestro')
GO
INSERT INTO Empresas (Cod_Empresa, Nombre, NIF) VALUES (1, 'Supermercados Vexa S.L.', 'B50999001')
GO
INSERT INTO Empresas_Ejercicios (Cod_Empresa, Cod_Ejercicio, Cerrado) VALUES (1, YEAR(getdate()) - 1, 1)
INSERT INTO Empresas_Ejercicios (Cod_Empresa, Cod_Ejercicio, Cerrado) VALUES (1, YEAR(getdate()), 0)
GO
INSERT INTO Empresas_Parametros (Cod_Empresa, Parametro, Valor) VALUES (1, 'EsVexaMODA', 'False')
GO
INSERT INTO Almacenes (Cod_Almacen, Descripcion, Poblacion) VALUES (1, 'Tienda Centro', 'Zaragoza')
INSERT INTO Almacenes (Cod_Almacen, Descripcion, Poblacion) VALUES (2, 'Tienda Norte', 'Zaragoza')
GO
INSERT INTO Datafonos (Cod_Datafono, Descripcion, Terminal) VALUES (1, 'Datáfono Centro', 'T0001')
INSERT INTO Datafonos (Cod_Datafono, Descripcion, Terminal) VALUES (2, 'Datáfono Norte', 'T0002')
GO
INSERT INTO Regularizaciones_Almacen (Cod_Regularizacion, Fecha, Motivo) VALUES (1, getdate() - 40, 'Inventario de cambio de temporada')
GO
