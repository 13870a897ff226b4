-- The VexaPOS till database, the same on every till, with the catalogue that
-- every till shares. Each tpvNN.sql then gives it the till's own data, and
-- tpv_tickets.sql its tickets.
--
-- Runs on SQL Server 2000 and 2005 tills too: one row per INSERT ... VALUES.
CREATE DATABASE VexaDis_TPV
GO
USE VexaDis_TPV
GO

-- Catalogue. Subfamilias references Familias: a copy into an existing till
-- database switches the key off, refreshes both and checks the key again.
CREATE TABLE Familias (
    Cod_Familia smallint NOT NULL,
    Descripcion varchar(50) NOT NULL,
    CONSTRAINT PK_Familias PRIMARY KEY (Cod_Familia)
)
GO
CREATE TABLE Subfamilias (
    Cod_Familia smallint NOT NULL,
    Cod_Subfamilia smallint NOT NULL,
    Descripcion varchar(50) NOT NULL,
    CONSTRAINT PK_Subfamilias PRIMARY KEY (Cod_Familia, Cod_Subfamilia),
    CONSTRAINT FK_Subfamilias_Familias FOREIGN KEY (Cod_Familia) REFERENCES Familias (Cod_Familia)
)
GO
CREATE TABLE Marcas (
    Cod_Marca smallint NOT NULL PRIMARY KEY,
    Descripcion varchar(50) NOT NULL
)
GO
CREATE TABLE Proveedores (
    Cod_Proveedor int NOT NULL PRIMARY KEY,
    Nombre varchar(100) NOT NULL,
    NIF varchar(15) NULL,
    Telefono varchar(15) NULL,
    Poblacion varchar(50) NULL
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
    Cod_Proveedor int NULL,
    Cod_Impuesto tinyint NOT NULL,
    Precio money NOT NULL,
    Precio_Coste money NOT NULL DEFAULT 0,
    Activo bit NOT NULL DEFAULT 1,
    Fecha_Alta datetime NOT NULL DEFAULT getdate()
)
GO
CREATE TABLE Articulos_Codigos_Barras (
    Codigo_Barras varchar(20) NOT NULL PRIMARY KEY,
    Cod_Articulo int NOT NULL,
    Unidades smallint NOT NULL DEFAULT 1
)
GO
CREATE TABLE Stock (
    Cod_Articulo int NOT NULL,
    Cod_Almacen smallint NOT NULL,
    Existencias decimal(12,3) NOT NULL DEFAULT 0,
    Stock_Minimo decimal(12,3) NOT NULL DEFAULT 0,
    Fecha_Ultimo_Movimiento datetime NULL,
    CONSTRAINT PK_Stock PRIMARY KEY (Cod_Articulo, Cod_Almacen)
)
GO
CREATE TABLE Ofertas (
    Cod_Oferta int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    Descripcion varchar(100) NOT NULL,
    Tipo char(1) NOT NULL,
    Fecha_Inicio datetime NOT NULL,
    Fecha_Fin datetime NOT NULL,
    Activa bit NOT NULL DEFAULT 1
)
GO
CREATE TABLE Ofertas_Articulos (
    Cod_Oferta int NOT NULL,
    Cod_Articulo int NOT NULL,
    Precio_Oferta money NULL,
    Unidades_Lleva smallint NULL,
    Unidades_Paga smallint NULL,
    CONSTRAINT PK_Ofertas_Articulos PRIMARY KEY (Cod_Oferta, Cod_Articulo)
)
GO
CREATE TABLE Clientes (
    Cod_Cliente int NOT NULL PRIMARY KEY,
    Nombre varchar(100) NOT NULL,
    NIF varchar(15) NULL,
    Direccion varchar(100) NULL,
    Poblacion varchar(50) NULL,
    Cod_Postal char(5) NULL,
    Telefono varchar(15) NULL,
    Email varchar(100) NULL,
    Num_Tarjeta varchar(20) NULL,
    Puntos int NOT NULL DEFAULT 0,
    Fecha_Alta datetime NOT NULL DEFAULT getdate()
)
GO
CREATE TABLE Formas_Pago (
    Cod_FormaPago smallint NOT NULL PRIMARY KEY,
    Descripcion varchar(50) NOT NULL,
    Tipo char(1) NOT NULL,
    Abre_Cajon bit NOT NULL DEFAULT 0,
    Admite_Cambio bit NOT NULL DEFAULT 0
)
GO
CREATE TABLE Cajeros (
    Cod_Cajero smallint NOT NULL PRIMARY KEY,
    Nombre varchar(50) NOT NULL,
    Nivel tinyint NOT NULL DEFAULT 1,
    Activo bit NOT NULL DEFAULT 1
)
GO
CREATE TABLE Empleados (
    Cod_Empleado smallint NOT NULL PRIMARY KEY,
    Nombre varchar(100) NOT NULL,
    Cod_Almacen smallint NOT NULL,
    Descuento decimal(5,2) NOT NULL DEFAULT 0
)
GO
CREATE TABLE Teclas_Rapidas (
    Id_Tecla int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    Pagina tinyint NOT NULL,
    Posicion tinyint NOT NULL,
    Cod_Articulo int NOT NULL,
    Texto varchar(20) NOT NULL,
    Color int NOT NULL DEFAULT 12632256
)
GO
CREATE TABLE Textos_Ticket (
    Tipo char(1) NOT NULL,
    Linea tinyint NOT NULL,
    Texto varchar(40) NOT NULL,
    CONSTRAINT PK_Textos_Ticket PRIMARY KEY (Tipo, Linea)
)
GO

-- Company-wide tables: a till copy leaves them out. Vales carries a rowversion.
CREATE TABLE Agentes (
    Cod_Agente smallint NOT NULL PRIMARY KEY,
    Nombre varchar(100) NOT NULL,
    Comision decimal(5,2) NOT NULL DEFAULT 0
)
GO
CREATE TABLE Tarjetas (
    Cod_Tarjeta smallint NOT NULL PRIMARY KEY,
    Descripcion varchar(50) NOT NULL,
    Comision decimal(5,2) NOT NULL DEFAULT 0
)
GO
CREATE TABLE Vales (
    Num_Vale int NOT NULL PRIMARY KEY,
    Fecha datetime NOT NULL,
    Importe money NOT NULL,
    Cod_Cliente int NULL,
    Caja smallint NOT NULL,
    Canjeado bit NOT NULL DEFAULT 0,
    Version rowversion
)
GO
CREATE TABLE Empresas (
    Cod_Empresa smallint NOT NULL PRIMARY KEY,
    Nombre varchar(100) NOT NULL,
    NIF varchar(15) NOT NULL,
    Direccion varchar(100) NULL,
    Poblacion varchar(50) NULL
)
GO
CREATE TABLE Empresas_Parametros (
    Cod_Empresa smallint NOT NULL,
    Parametro varchar(50) NOT NULL,
    Valor varchar(255) NULL,
    CONSTRAINT PK_Empresas_Parametros PRIMARY KEY (Cod_Empresa, Parametro)
)
GO
CREATE TABLE Almacenes (
    Cod_Almacen smallint NOT NULL PRIMARY KEY,
    Descripcion varchar(50) NOT NULL,
    Direccion varchar(100) NULL,
    Poblacion varchar(50) NULL,
    Telefono varchar(15) NULL
)
GO
CREATE TABLE Datafonos (
    Cod_Datafono smallint NOT NULL PRIMARY KEY,
    Descripcion varchar(50) NOT NULL,
    Cod_Almacen smallint NOT NULL,
    Terminal varchar(20) NOT NULL,
    Comercio varchar(20) NOT NULL
)
GO
CREATE TABLE RecargaMoviles_Operadoras (
    Cod_Operadora smallint NOT NULL PRIMARY KEY,
    Descripcion varchar(50) NOT NULL
)
GO

-- The till's identity and counters.
CREATE TABLE TPV_Init (
    Almacen smallint NOT NULL,
    NroCaja smallint NOT NULL,
    Descripcion varchar(50) NULL,
    Cod_Empresa smallint NOT NULL DEFAULT 1,
    Serie varchar(4) NULL,
    Impresora varchar(50) NULL,
    Visor bit NOT NULL DEFAULT 0,
    Cajon bit NOT NULL DEFAULT 1
)
GO

-- The ticket lines; the other ticket tables and the counters come from
-- tickets_tpv.sql and contadores_vexapos.sql.
CREATE TABLE TPV_Tickets_Lineas (
    Cod_Empresa smallint NOT NULL,
    Cod_Almacen smallint NOT NULL,
    Caja smallint NOT NULL,
    Codigo int NOT NULL,
    Fecha datetime NOT NULL,
    Linea smallint NOT NULL,
    Cod_Articulo int NOT NULL,
    Descripcion varchar(100) NOT NULL,
    Cantidad decimal(9,3) NOT NULL,
    Precio money NOT NULL,
    Descuento decimal(5,2) NOT NULL DEFAULT 0,
    Importe money NOT NULL
)
GO
-- Its name begins with TPV, so a till copy leaves it out; a repair copies its
-- rows into a table of the same name.
CREATE VIEW TPV_Resumen_Ventas AS
SELECT Cod_Almacen, Caja, COUNT(*) AS Lineas, SUM(Importe) AS Importe
FROM TPV_Tickets_Lineas
GROUP BY Cod_Almacen, Caja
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
INSERT INTO SYS_Version_BD (Version, Fecha, Descripcion) VALUES ('4.10.0', DATEADD(day, -420, getdate()), 'Instalación inicial')
INSERT INTO SYS_Version_BD (Version, Fecha, Descripcion) VALUES ('4.11.2', DATEADD(day, -150, getdate()), 'Tarjetas de fidelización')
INSERT INTO SYS_Version_BD (Version, Fecha, Descripcion) VALUES ('4.12.0', DATEADD(day, -30, getdate()), 'Recargas de móviles')
GO

-- Shared catalogue: the same on every till, so Familias keeps the keys that
-- Subfamilias needs even when it cannot be emptied.
INSERT INTO Familias (Cod_Familia, Descripcion) VALUES (1, 'Alimentación')
INSERT INTO Familias (Cod_Familia, Descripcion) VALUES (2, 'Droguería')
INSERT INTO Familias (Cod_Familia, Descripcion) VALUES (3, 'Bazar')
INSERT INTO Familias (Cod_Familia, Descripcion) VALUES (4, 'Productos locales')
GO
INSERT INTO Subfamilias (Cod_Familia, Cod_Subfamilia, Descripcion) VALUES (1, 1, 'Aceites y vinagres')
INSERT INTO Subfamilias (Cod_Familia, Cod_Subfamilia, Descripcion) VALUES (1, 2, 'Arroz y legumbres')
INSERT INTO Subfamilias (Cod_Familia, Cod_Subfamilia, Descripcion) VALUES (1, 3, 'Lácteos')
INSERT INTO Subfamilias (Cod_Familia, Cod_Subfamilia, Descripcion) VALUES (1, 4, 'Desayuno')
INSERT INTO Subfamilias (Cod_Familia, Cod_Subfamilia, Descripcion) VALUES (2, 1, 'Cuidado de la ropa')
INSERT INTO Subfamilias (Cod_Familia, Cod_Subfamilia, Descripcion) VALUES (2, 2, 'Limpieza del hogar')
INSERT INTO Subfamilias (Cod_Familia, Cod_Subfamilia, Descripcion) VALUES (2, 3, 'Celulosa')
INSERT INTO Subfamilias (Cod_Familia, Cod_Subfamilia, Descripcion) VALUES (3, 1, 'Electricidad')
INSERT INTO Subfamilias (Cod_Familia, Cod_Subfamilia, Descripcion) VALUES (4, 1, 'Frutas y conservas')
GO
INSERT INTO Marcas (Cod_Marca, Descripcion) VALUES (1, 'La Huerta')
INSERT INTO Marcas (Cod_Marca, Descripcion) VALUES (2, 'Sol de Aragón')
INSERT INTO Marcas (Cod_Marca, Descripcion) VALUES (3, 'El Molino')
INSERT INTO Marcas (Cod_Marca, Descripcion) VALUES (4, 'Casa Nieto')
INSERT INTO Marcas (Cod_Marca, Descripcion) VALUES (5, 'Primor')
INSERT INTO Marcas (Cod_Marca, Descripcion) VALUES (6, 'Brisa')
INSERT INTO Marcas (Cod_Marca, Descripcion) VALUES (7, 'Alba')
INSERT INTO Marcas (Cod_Marca, Descripcion) VALUES (8, 'Selección')
INSERT INTO Marcas (Cod_Marca, Descripcion) VALUES (9, 'Eco Natura')
INSERT INTO Marcas (Cod_Marca, Descripcion) VALUES (10, 'Económica')
GO
INSERT INTO Proveedores (Cod_Proveedor, Nombre, NIF, Telefono, Poblacion) VALUES (1, 'Distribuciones del Ebro S.A.', 'A50000001', '976 000 101', 'Zaragoza')
INSERT INTO Proveedores (Cod_Proveedor, Nombre, NIF, Telefono, Poblacion) VALUES (2, 'Lácteos del Pirineo S.L.', 'B22000002', '974 000 202', 'Huesca')
INSERT INTO Proveedores (Cod_Proveedor, Nombre, NIF, Telefono, Poblacion) VALUES (3, 'Limpiezas Moncayo S.L.', 'B50000003', '976 000 303', 'Tarazona')
INSERT INTO Proveedores (Cod_Proveedor, Nombre, NIF, Telefono, Poblacion) VALUES (4, 'Bazar Levante S.A.', 'A46000004', '963 000 404', 'Valencia')
GO
INSERT INTO Impuestos (Cod_Impuesto, Descripcion, Porcentaje, Recargo) VALUES (1, 'IVA general', 21.00, 5.20)
INSERT INTO Impuestos (Cod_Impuesto, Descripcion, Porcentaje, Recargo) VALUES (2, 'IVA reducido', 10.00, 1.40)
INSERT INTO Impuestos (Cod_Impuesto, Descripcion, Porcentaje, Recargo) VALUES (3, 'IVA superreducido', 4.00, 0.50)
GO
-- 100 articles: ten products by ten brands. A till's own file drops or adds
-- some and sets its prices.
INSERT INTO Articulos (Referencia, Descripcion, Cod_Familia, Cod_Subfamilia, Cod_Marca, Cod_Proveedor, Cod_Impuesto, Precio, Precio_Coste, Fecha_Alta)
SELECT 'A' + CONVERT(varchar(1), p.D) + CONVERT(varchar(1), m.D),
       CASE p.D WHEN 0 THEN 'Aceite de oliva virgen extra 1 l'
                WHEN 1 THEN 'Arroz redondo 1 kg'
                WHEN 2 THEN 'Leche semidesnatada 1 l'
                WHEN 3 THEN 'Galletas María 800 g'
                WHEN 4 THEN 'Café molido natural 250 g'
                WHEN 5 THEN 'Detergente líquido 40 lavados'
                WHEN 6 THEN 'Lavavajillas a mano 750 ml'
                WHEN 7 THEN 'Papel higiénico 12 rollos'
                WHEN 8 THEN 'Pilas alcalinas AA 4 uds.'
                ELSE 'Bombilla LED E27 10 W' END + ' ' + b.Descripcion,
       CASE WHEN p.D < 5 THEN 1 WHEN p.D < 8 THEN 2 ELSE 3 END,
       CASE p.D WHEN 0 THEN 1 WHEN 1 THEN 2 WHEN 2 THEN 3 WHEN 3 THEN 4 WHEN 4 THEN 4
                WHEN 5 THEN 1 WHEN 6 THEN 2 WHEN 7 THEN 3 ELSE 1 END,
       b.Cod_Marca,
       CASE WHEN p.D = 2 THEN 2 WHEN p.D < 5 THEN 1 WHEN p.D < 8 THEN 3 ELSE 4 END,
       CASE WHEN p.D < 3 THEN 3 WHEN p.D < 5 THEN 2 ELSE 1 END,
       CASE p.D WHEN 0 THEN 8.95 WHEN 1 THEN 1.45 WHEN 2 THEN 0.95 WHEN 3 THEN 1.85 WHEN 4 THEN 3.40
                WHEN 5 THEN 7.95 WHEN 6 THEN 1.60 WHEN 7 THEN 4.99 WHEN 8 THEN 3.99 ELSE 2.75 END + m.D * 0.10,
       CASE p.D WHEN 0 THEN 6.10 WHEN 1 THEN 0.90 WHEN 2 THEN 0.62 WHEN 3 THEN 1.10 WHEN 4 THEN 2.20
                WHEN 5 THEN 5.05 WHEN 6 THEN 0.95 WHEN 7 THEN 3.10 WHEN 8 THEN 2.15 ELSE 1.40 END,
       DATEADD(day, -(p.D * 10 + m.D) * 4 - 30, getdate())
FROM _Digitos p CROSS JOIN _Digitos m INNER JOIN Marcas b ON b.Cod_Marca = m.D + 1
ORDER BY p.D, m.D
GO
INSERT INTO Clientes (Cod_Cliente, Nombre, NIF, Direccion, Poblacion, Cod_Postal, Telefono, Email, Num_Tarjeta, Puntos) VALUES (1, 'Cliente de contado', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0)
INSERT INTO Clientes (Cod_Cliente, Nombre, NIF, Direccion, Poblacion, Cod_Postal, Telefono, Email, Num_Tarjeta, Puntos) VALUES (100, 'María López Gil', '00000100T', 'C/ Predicadores 8, 2º B', 'Zaragoza', '50003', '600 000 100', 'maria.lopez@example.com', '9724000000100', 340)
INSERT INTO Clientes (Cod_Cliente, Nombre, NIF, Direccion, Poblacion, Cod_Postal, Telefono, Email, Num_Tarjeta, Puntos) VALUES (101, 'Javier Sanz Royo', '00000101R', 'Avda. Cataluña 41', 'Zaragoza', '50014', '600 000 101', 'jsanz@example.com', '9724000000101', 1275)
INSERT INTO Clientes (Cod_Cliente, Nombre, NIF, Direccion, Poblacion, Cod_Postal, Telefono, Email, Num_Tarjeta, Puntos) VALUES (102, 'Lucía Gracia Pérez', '00000102W', 'C/ Delicias 17', 'Zaragoza', '50017', '600 000 102', NULL, '9724000000102', 80)
INSERT INTO Clientes (Cod_Cliente, Nombre, NIF, Direccion, Poblacion, Cod_Postal, Telefono, Email, Num_Tarjeta, Puntos) VALUES (103, 'Pilar Ibáñez Castán', '00000103A', 'C/ Mayor 3', 'Utebo', '50180', '600 000 103', 'pilar.ibanez@example.com', '9724000000103', 615)
INSERT INTO Clientes (Cod_Cliente, Nombre, NIF, Direccion, Poblacion, Cod_Postal, Telefono, Email, Num_Tarjeta, Puntos) VALUES (104, 'Andrés Muñoz Lafuente', '00000104G', 'Pº Sagasta 22', 'Zaragoza', '50006', '600 000 104', NULL, '9724000000104', 2040)
INSERT INTO Clientes (Cod_Cliente, Nombre, NIF, Direccion, Poblacion, Cod_Postal, Telefono, Email, Num_Tarjeta, Puntos) VALUES (200, 'Hostal La Plaza S.L.', 'B50000200', 'Plaza del Pilar 5', 'Zaragoza', '50003', '976 000 200', 'reservas@hostal-laplaza.example', NULL, 0)
INSERT INTO Clientes (Cod_Cliente, Nombre, NIF, Direccion, Poblacion, Cod_Postal, Telefono, Email, Num_Tarjeta, Puntos) VALUES (201, 'Bar Casa Emilio', 'B50000201', 'C/ Cádiz 12', 'Zaragoza', '50004', '976 000 201', NULL, NULL, 0)
INSERT INTO Clientes (Cod_Cliente, Nombre, NIF, Direccion, Poblacion, Cod_Postal, Telefono, Email, Num_Tarjeta, Puntos) VALUES (202, 'Colegio San Braulio', 'R5000202C', 'C/ Tenor Fleta 60', 'Zaragoza', '50008', '976 000 202', 'administracion@sanbraulio.example', NULL, 0)
GO
INSERT INTO Formas_Pago (Cod_FormaPago, Descripcion, Tipo, Abre_Cajon, Admite_Cambio) VALUES (1, 'Efectivo', 'E', 1, 1)
INSERT INTO Formas_Pago (Cod_FormaPago, Descripcion, Tipo, Abre_Cajon, Admite_Cambio) VALUES (2, 'Tarjeta', 'T', 0, 0)
INSERT INTO Formas_Pago (Cod_FormaPago, Descripcion, Tipo, Abre_Cajon, Admite_Cambio) VALUES (3, 'Vale', 'V', 1, 0)
INSERT INTO Formas_Pago (Cod_FormaPago, Descripcion, Tipo, Abre_Cajon, Admite_Cambio) VALUES (4, 'Pago con móvil', 'M', 0, 0)
GO
INSERT INTO Empleados (Cod_Empleado, Nombre, Cod_Almacen, Descuento) VALUES (500, 'Ana Belén Torres', 1, 15.00)
INSERT INTO Empleados (Cod_Empleado, Nombre, Cod_Almacen, Descuento) VALUES (501, 'Raúl Catalán Martín', 2, 15.00)
INSERT INTO Empleados (Cod_Empleado, Nombre, Cod_Almacen, Descuento) VALUES (502, 'Sofía Bernal Aznar', 1, 15.00)
GO
INSERT INTO Agentes (Cod_Agente, Nombre, Comision) VALUES (1, 'Sin agente', 0)
INSERT INTO Agentes (Cod_Agente, Nombre, Comision) VALUES (2, 'María Pérez', 2.50)
GO
INSERT INTO Tarjetas (Cod_Tarjeta, Descripcion, Comision) VALUES (1, 'Visa', 0.45)
INSERT INTO Tarjetas (Cod_Tarjeta, Descripcion, Comision) VALUES (2, 'Mastercard', 0.45)
INSERT INTO Tarjetas (Cod_Tarjeta, Descripcion, Comision) VALUES (3, 'Maestro', 0.30)
GO
INSERT INTO Empresas (Cod_Empresa, Nombre, NIF, Direccion, Poblacion) VALUES (1, 'Supermercados Vexa S.L.', 'B50999001', 'C/ Coso 100', 'Zaragoza')
GO
INSERT INTO Empresas_Parametros (Cod_Empresa, Parametro, Valor) VALUES (1, 'EsVexaMODA', 'False')
INSERT INTO Empresas_Parametros (Cod_Empresa, Parametro, Valor) VALUES (1, 'Moneda', 'EUR')
GO
INSERT INTO Almacenes (Cod_Almacen, Descripcion, Direccion, Poblacion, Telefono) VALUES (1, 'Tienda Centro', 'C/ Alfonso I 15', 'Zaragoza', '976 000 001')
INSERT INTO Almacenes (Cod_Almacen, Descripcion, Direccion, Poblacion, Telefono) VALUES (2, 'Tienda Norte', 'Avda. de Ranillas 9', 'Zaragoza', '976 000 002')
GO
INSERT INTO Datafonos (Cod_Datafono, Descripcion, Cod_Almacen, Terminal, Comercio) VALUES (1, 'Datáfono Centro', 1, 'T0001', 'C-345001')
INSERT INTO Datafonos (Cod_Datafono, Descripcion, Cod_Almacen, Terminal, Comercio) VALUES (2, 'Datáfono Norte', 2, 'T0002', 'C-345002')
GO
INSERT INTO RecargaMoviles_Operadoras (Cod_Operadora, Descripcion) VALUES (1, 'Operadora Azul')
INSERT INTO RecargaMoviles_Operadoras (Cod_Operadora, Descripcion) VALUES (2, 'Operadora Verde')
INSERT INTO RecargaMoviles_Operadoras (Cod_Operadora, Descripcion) VALUES (3, 'Operadora Naranja')
GO
