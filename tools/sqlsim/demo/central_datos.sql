-- The central database's view and data, once its ticket and counter tables
-- exist (contadores_central.sql).
USE VexaDis
GO
CREATE VIEW Vista_Ventas_Almacen AS
SELECT t.Cod_Almacen, a.Descripcion, t.Caja, COUNT(*) AS Tickets, SUM(t.Total) AS Importe
FROM TPV_Tickets t INNER JOIN Almacenes a ON a.Cod_Almacen = t.Cod_Almacen
GROUP BY t.Cod_Almacen, a.Descripcion, t.Caja
GO

-- Seed helpers, dropped at the end of this file.
CREATE TABLE Semilla_Digitos (D tinyint NOT NULL)
GO
INSERT INTO Semilla_Digitos (D) VALUES (0), (1), (2), (3), (4), (5), (6), (7), (8), (9)
GO

INSERT INTO Empresas (Cod_Empresa, Nombre, NIF, Direccion, Poblacion, Cod_Postal, Telefono) VALUES
    (1, 'Supermercados Vexa S.L.', 'B50999001', 'C/ Coso 100', 'Zaragoza', '50001', '976 000 000'),
    (2, 'Vexa Moda Aragón S.L.', 'B50999002', 'C/ Coso 100', 'Zaragoza', '50001', '976 000 050')
GO
INSERT INTO Empresas_Ejercicios (Cod_Empresa, Cod_Ejercicio, Fecha_Inicio, Fecha_Fin, Cerrado) VALUES
    (1, YEAR(getdate()) - 2, DATEADD(year, YEAR(getdate()) - 1902, 0), DATEADD(day, -1, DATEADD(year, YEAR(getdate()) - 1901, 0)), 1),
    (1, YEAR(getdate()) - 1, DATEADD(year, YEAR(getdate()) - 1901, 0), DATEADD(day, -1, DATEADD(year, YEAR(getdate()) - 1900, 0)), 1),
    (1, YEAR(getdate()), DATEADD(year, YEAR(getdate()) - 1900, 0), DATEADD(day, -1, DATEADD(year, YEAR(getdate()) - 1899, 0)), 0),
    (2, YEAR(getdate()), DATEADD(year, YEAR(getdate()) - 1900, 0), DATEADD(day, -1, DATEADD(year, YEAR(getdate()) - 1899, 0)), 0)
GO
INSERT INTO Empresas_ParametrosGrp (Cod_Grupo, Descripcion) VALUES
    (1, 'General'), (2, 'Terminales punto de venta'), (3, 'Contabilidad')
GO
INSERT INTO Empresas_Parametros (Cod_Empresa, Parametro, Valor, Cod_Grupo, Descripcion) VALUES
    (1, 'EsVexaMODA', 'False', 2, 'La empresa trabaja con VexaMODA'),
    (1, 'Moneda', 'EUR', 1, 'Moneda de la empresa'),
    (1, 'DiasConservarTickets', '365', 2, 'Días que las cajas guardan los tickets'),
    (1, 'DecimalesPrecio', '2', 1, 'Decimales de los precios de venta'),
    (1, 'CuentaVentas', '70000000', 3, 'Cuenta de ventas'),
    (2, 'EsVexaMODA', 'True', 2, 'La empresa trabaja con VexaMODA'),
    (2, 'Moneda', 'EUR', 1, 'Moneda de la empresa')
GO
INSERT INTO Empresas_Parametros_Valores (Cod_Empresa, Parametro, Cod_Almacen, Valor) VALUES
    (1, 'DiasConservarTickets', 2, '180')
GO
INSERT INTO Empresas_ParametrosVListas (Parametro, Valor, Descripcion) VALUES
    ('EsVexaMODA', 'True', 'Sí'), ('EsVexaMODA', 'False', 'No'),
    ('Moneda', 'EUR', 'Euro')
GO
INSERT INTO Almacenes (Cod_Almacen, Descripcion, Direccion, Poblacion, Telefono, Tiene_Tpv) VALUES
    (1, 'Tienda Centro', 'C/ Alfonso I 15', 'Zaragoza', '976 000 001', 1),
    (2, 'Tienda Norte', 'Avda. de Ranillas 9', 'Zaragoza', '976 000 002', 1),
    (9, 'Almacén central', 'Polígono Plaza, nave 14', 'Zaragoza', '976 000 009', 0)
GO
-- Listed by store and then by till, whatever the insertion order; the till
-- numbers are the ones in each till's TPV_Init. Till 33 takes its queue bit
-- from Act2. TPV04 is a till that is switched off: nothing listens where
-- the demo's freetds.conf puts it.
INSERT INTO TPVS (Codigo, Host, Almacen, Descripcion, Fecha_Alta) VALUES
    (44, 'TPV04', 2, 'Tienda Norte - Caja 2 apagada', getdate() - 300),
    (12, 'TPV02', 2, 'Tienda Norte - Caja 1', getdate() - 700),
    (33, 'TPV03', 1, 'Tienda Centro - Caja 2', getdate() - 2900),
    (1, 'TPV01', 1, 'Tienda Centro - Caja 1', getdate() - 1100)
GO
INSERT INTO Agentes (Cod_Agente, Nombre, Comision) VALUES
    (1, 'Sin agente', 0), (2, 'María Pérez', 2.50), (3, 'Tomás Ferrer', 3.00)
GO
INSERT INTO Igic_Tipos (Cod_Igic, Descripcion, Porcentaje) VALUES
    (1, 'IGIC tipo cero', 0), (2, 'IGIC reducido', 3.00), (3, 'IGIC general', 7.00)
GO
INSERT INTO Familias (Cod_Familia, Descripcion) VALUES
    (1, 'Alimentación'), (2, 'Droguería'), (3, 'Bazar'), (4, 'Productos locales')
GO
INSERT INTO Subfamilias (Cod_Familia, Cod_Subfamilia, Descripcion) VALUES
    (1, 1, 'Aceites y vinagres'), (1, 2, 'Arroz y legumbres'), (1, 3, 'Lácteos'), (1, 4, 'Desayuno'),
    (2, 1, 'Cuidado de la ropa'), (2, 2, 'Limpieza del hogar'), (2, 3, 'Celulosa'),
    (3, 1, 'Electricidad'), (4, 1, 'Frutas y conservas')
GO
INSERT INTO Marcas (Cod_Marca, Descripcion) VALUES
    (1, 'La Huerta'), (2, 'Sol de Aragón'), (3, 'El Molino'), (4, 'Casa Nieto'), (5, 'Primor'),
    (6, 'Brisa'), (7, 'Alba'), (8, 'Selección'), (9, 'Eco Natura'), (10, 'Económica')
GO
INSERT INTO Proveedores (Cod_Proveedor, Nombre, NIF, Telefono, Poblacion, Forma_Pago) VALUES
    (1, 'Distribuciones del Ebro S.A.', 'A50000001', '976 000 101', 'Zaragoza', 'Recibo a 60 días'),
    (2, 'Lácteos del Pirineo S.L.', 'B22000002', '974 000 202', 'Huesca', 'Recibo a 30 días'),
    (3, 'Limpiezas Moncayo S.L.', 'B50000003', '976 000 303', 'Tarazona', 'Transferencia'),
    (4, 'Bazar Levante S.A.', 'A46000004', '963 000 404', 'Valencia', 'Recibo a 90 días')
GO
INSERT INTO Impuestos (Cod_Impuesto, Descripcion, Porcentaje, Recargo) VALUES
    (1, 'IVA general', 21.00, 5.20), (2, 'IVA reducido', 10.00, 1.40), (3, 'IVA superreducido', 4.00, 0.50)
GO
-- The master catalogue: the tills' 100 articles at list price (as in
-- tpv_schema.sql), then every store's local products.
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
FROM Semilla_Digitos p CROSS JOIN Semilla_Digitos m INNER JOIN Marcas b ON b.Cod_Marca = m.D + 1
ORDER BY p.D, m.D
GO
INSERT INTO Articulos (Referencia, Descripcion, Cod_Familia, Cod_Subfamilia, Cod_Marca, Cod_Proveedor, Cod_Impuesto, Precio, Precio_Coste) VALUES
    ('L01', 'Melocotón de Calanda 1 kg', 4, 1, NULL, 1, 3, 3.95, 2.40),
    ('L02', 'Frutas de Aragón 200 g', 4, 1, NULL, 1, 2, 4.50, 2.90),
    ('L03', 'Borraja de Aragón 500 g', 4, 1, NULL, 1, 3, 2.35, 1.30),
    ('L04', 'Aceitunas de Caspe 400 g', 4, 1, NULL, 1, 2, 2.80, 1.65),
    ('L05', 'Longaniza de Graus 300 g', 4, 1, NULL, 1, 2, 5.60, 3.70)
GO
UPDATE Articulos SET Fecha_Modificacion = getdate() - 1 WHERE Cod_Articulo % 10 = 1
GO
INSERT INTO Articulos_Codigos_Barras (Codigo_Barras, Cod_Articulo, Unidades)
SELECT '841' + RIGHT('000000000' + CONVERT(varchar(9), Cod_Articulo * 7919), 9) + CONVERT(varchar(1), Cod_Articulo % 10), Cod_Articulo, 1
FROM Articulos
GO
-- Articles changed lately, with the bits of the tills that already took them.
INSERT INTO Articulos_ToPos (Cod_Articulo, Act, Act2, Act3) VALUES
    (1, 0, 0, 0), (11, 1, 0, 0), (21, 2048, 0, 0), (31, 2049, 0, 0), (41, 0, 2, 0),
    (51, 2049, 2, 0), (61, 1, 2, 4), (71, 0, 0, 0), (81, 1, 0, 0), (91, 2048, 2, 0),
    (101, 0, 0, 0), (103, 0, 2, 0)
GO
INSERT INTO Stock (Cod_Articulo, Cod_Almacen, Existencias, Stock_Minimo)
SELECT a.Cod_Articulo, s.Cod_Almacen, (a.Cod_Articulo * 37 + s.Cod_Almacen * 11) % 150, 10
FROM Articulos a CROSS JOIN Almacenes s
GO
INSERT INTO Temporadas (Cod_Temporada, Codigo, Descripcion) VALUES
    (1, 'OI' + RIGHT(CONVERT(varchar(4), YEAR(getdate()) - 1), 2), 'Otoño-Invierno ' + CONVERT(varchar(4), YEAR(getdate()) - 1)),
    (2, 'PV' + RIGHT(CONVERT(varchar(4), YEAR(getdate())), 2), 'Primavera-Verano ' + CONVERT(varchar(4), YEAR(getdate()))),
    (3, 'OI' + RIGHT(CONVERT(varchar(4), YEAR(getdate())), 2), 'Otoño-Invierno ' + CONVERT(varchar(4), YEAR(getdate())))
GO
INSERT INTO Clientes (Cod_Cliente, Nombre, NIF, Direccion, Poblacion, Cod_Postal, Telefono, Email, Num_Tarjeta, Puntos, Cod_Agente) VALUES
    (1, 'Cliente de contado', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL),
    (100, 'María López Gil', '00000100T', 'C/ Predicadores 8, 2º B', 'Zaragoza', '50003', '600 000 100', 'maria.lopez@example.com', '9724000000100', 340, NULL),
    (101, 'Javier Sanz Royo', '00000101R', 'Avda. Cataluña 41', 'Zaragoza', '50014', '600 000 101', 'jsanz@example.com', '9724000000101', 1275, NULL),
    (102, 'Lucía Gracia Pérez', '00000102W', 'C/ Delicias 17', 'Zaragoza', '50017', '600 000 102', NULL, '9724000000102', 80, NULL),
    (103, 'Pilar Ibáñez Castán', '00000103A', 'C/ Mayor 3', 'Utebo', '50180', '600 000 103', 'pilar.ibanez@example.com', '9724000000103', 615, NULL),
    (104, 'Andrés Muñoz Lafuente', '00000104G', 'Pº Sagasta 22', 'Zaragoza', '50006', '600 000 104', NULL, '9724000000104', 2040, NULL),
    (200, 'Hostal La Plaza S.L.', 'B50000200', 'Plaza del Pilar 5', 'Zaragoza', '50003', '976 000 200', 'reservas@hostal-laplaza.example', NULL, 0, 2),
    (201, 'Bar Casa Emilio', 'B50000201', 'C/ Cádiz 12', 'Zaragoza', '50004', '976 000 201', NULL, NULL, 0, 2),
    (202, 'Colegio San Braulio', 'R5000202C', 'C/ Tenor Fleta 60', 'Zaragoza', '50008', '976 000 202', 'administracion@sanbraulio.example', NULL, 0, 3)
GO
INSERT INTO Formas_Pago (Cod_FormaPago, Descripcion, Tipo, Cuenta_Contable) VALUES
    (1, 'Efectivo', 'E', '57000000'), (2, 'Tarjeta', 'T', '57200001'), (3, 'Vale', 'V', '43800000'), (4, 'Pago con móvil', 'M', '57200002')
GO
INSERT INTO Cajeros (Cod_Cajero, Nombre, Cod_Almacen, Nivel, Activo) VALUES
    (1, 'Carmen Royo (encargada)', 1, 3, 1), (2, 'Jorge Lanaspa (encargado)', 2, 3, 1),
    (10, 'Laura Gimeno', 1, 1, 1), (11, 'Pedro Alcubierre', 1, 1, 1), (19, 'Marta Lasheras', 1, 1, 0),
    (120, 'Elena Blasco', 2, 1, 1), (121, 'Iván Sarasa', 2, 1, 1),
    (330, 'Nuria Escartín', 1, 1, 1), (331, 'Óscar Bielsa', 1, 1, 1)
GO
INSERT INTO Empleados (Cod_Empleado, Nombre, Cod_Almacen, Descuento) VALUES
    (500, 'Ana Belén Torres', 1, 15.00), (501, 'Raúl Catalán Martín', 2, 15.00), (502, 'Sofía Bernal Aznar', 1, 15.00)
GO
INSERT INTO Tarjetas (Cod_Tarjeta, Descripcion, Comision) VALUES
    (1, 'Visa', 0.45), (2, 'Mastercard', 0.45), (3, 'Maestro', 0.30)
GO
INSERT INTO Datafonos (Cod_Datafono, Descripcion, Cod_Almacen, Terminal, Comercio) VALUES
    (1, 'Datáfono Centro', 1, 'T0001', 'C-345001'), (2, 'Datáfono Norte', 2, 'T0002', 'C-345002')
GO
INSERT INTO Vales (Num_Vale, Caja, Fecha, Importe, Cod_Cliente, Canjeado) VALUES
    (18, 1, getdate() - 20, 30.00, 101, 0), (21, 1, getdate(), 12.50, NULL, 0), (23, 1, getdate(), 15.00, 100, 1),
    (9, 12, getdate(), 24.00, 102, 0), (34, 33, getdate(), 18.00, 104, 0), (35, 33, getdate(), 5.50, NULL, 1)
GO
INSERT INTO RecargaMoviles_Operadoras (Cod_Operadora, Descripcion) VALUES
    (1, 'Operadora Azul'), (2, 'Operadora Verde'), (3, 'Operadora Naranja')
GO
INSERT INTO RecargaMoviles_Articulos (Cod_Operadora, Importe, Cod_Articulo) VALUES
    (1, 10.00, NULL), (1, 20.00, NULL), (2, 15.00, NULL), (3, 10.00, NULL)
GO
INSERT INTO Pedidos_Proveedor (Cod_Proveedor, Cod_Almacen, Fecha, Estado) VALUES
    (1, 9, getdate() - 12, 'R'), (2, 9, getdate() - 3, 'P'), (3, 1, getdate() - 1, 'P')
GO
INSERT INTO Pedidos_Proveedor_Lineas (Cod_Pedido, Linea, Cod_Articulo, Cantidad, Precio) VALUES
    (1, 1, 1, 120, 6.10), (1, 2, 11, 200, 0.90), (2, 1, 21, 480, 0.62), (3, 1, 51, 24, 5.05), (3, 2, 61, 36, 0.95)
GO

-- Tickets of every till: the ten last of this year (one every 30 hours or so,
-- six of them within the last seven days) and the five last of last year.
-- tpv_tickets.sql and moda_tickets.sql make the same tickets on each till
-- from its own counters.
CREATE TABLE Semilla_Cajas (
    Caja smallint NOT NULL,
    Almacen smallint NOT NULL,
    Ultimo int NOT NULL,
    Ultimo_Anterior int NOT NULL
)
GO
INSERT INTO Semilla_Cajas (Caja, Almacen, Ultimo, Ultimo_Anterior)
SELECT Codigo, Almacen, CASE Codigo WHEN 1 THEN 1050 WHEN 12 THEN 590 ELSE 3310 END,
       CASE Codigo WHEN 1 THEN 9876 WHEN 12 THEN 4321 ELSE 15020 END
FROM TPVS
GO
INSERT INTO TPV_Tickets (Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Cod_Cajero, Cod_Cliente, Cod_FormaPago, Estado, Fecha_Recepcion)
SELECT 1, s.Almacen, s.Caja, s.Ultimo - d.D, DATEADD(minute, -d.D * (1800 + s.Caja), getdate()),
       s.Caja * 10 + (s.Ultimo - d.D) % 2,
       CASE WHEN (s.Ultimo - d.D) % 4 = 2 THEN 200 + (s.Ultimo - d.D) % 3 WHEN (s.Ultimo - d.D) % 2 = 1 THEN 100 + (s.Ultimo - d.D) % 5 END,
       CASE WHEN (s.Ultimo - d.D) % 3 = 0 THEN 2 WHEN (s.Ultimo - d.D) % 10 = 7 THEN 3 ELSE 1 END,
       'C', DATEADD(minute, 5 - d.D * (1800 + s.Caja), getdate())
FROM Semilla_Cajas s CROSS JOIN Semilla_Digitos d
INSERT INTO TPV_Tickets (Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Cod_Cajero, Cod_Cliente, Cod_FormaPago, Estado, Fecha_Recepcion, Contabilizado)
SELECT 1, s.Almacen, s.Caja, s.Ultimo_Anterior - d.D, DATEADD(day, -d.D, DATEADD(year, -1, getdate())),
       s.Caja * 10 + (s.Ultimo_Anterior - d.D) % 2,
       CASE WHEN (s.Ultimo_Anterior - d.D) % 4 = 2 THEN 200 + (s.Ultimo_Anterior - d.D) % 3 WHEN (s.Ultimo_Anterior - d.D) % 2 = 1 THEN 100 + (s.Ultimo_Anterior - d.D) % 5 END,
       CASE WHEN (s.Ultimo_Anterior - d.D) % 3 = 0 THEN 2 WHEN (s.Ultimo_Anterior - d.D) % 10 = 7 THEN 3 ELSE 1 END,
       'C', DATEADD(hour, 1, DATEADD(day, -d.D, DATEADD(year, -1, getdate()))), 1
FROM Semilla_Cajas s CROSS JOIN Semilla_Digitos d
WHERE d.D < 5
GO
INSERT INTO TPV_Tickets_Lineas (Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Linea, Cod_Articulo, Descripcion, Cantidad, Precio, Descuento, Importe, Precio_Coste)
SELECT t.Cod_Empresa, t.Cod_Almacen, t.Caja, t.Codigo, t.Fecha, d.D + 1, a.Cod_Articulo, a.Descripcion,
       1 + (t.Codigo + d.D) % 3, a.Precio, 0, (1 + (t.Codigo + d.D) % 3) * a.Precio, a.Precio_Coste
FROM TPV_Tickets t CROSS JOIN Semilla_Digitos d INNER JOIN Articulos a ON a.Cod_Articulo = (t.Codigo * 7 + d.D * 13) % 50 + 1
WHERE d.D <= t.Codigo % 3
GO
UPDATE TPV_Tickets SET Total = (SELECT SUM(l.Importe) FROM TPV_Tickets_Lineas l
                                WHERE l.Caja = TPV_Tickets.Caja AND l.Codigo = TPV_Tickets.Codigo AND l.Fecha = TPV_Tickets.Fecha)
UPDATE TPV_Tickets SET Entregado = CASE WHEN Cod_FormaPago = 1 THEN CEILING(Total / 5) * 5 ELSE Total END
GO
INSERT INTO TPV_Cajero_Est (Cod_Empresa, Cod_Almacen, Caja, Fecha, Cod_Cajero, Num_Tickets, Importe, Devoluciones)
SELECT Cod_Empresa, Cod_Almacen, Caja, Fecha, Cod_Cajero, 25 + Codigo % 17, Total * 11,
       CASE WHEN Codigo % 8 = 0 THEN 12.50 ELSE 0 END
FROM TPV_Tickets WHERE Codigo % 2 = 0
INSERT INTO TPV_Tickets_Datafonos (Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Cod_Datafono, Num_Operacion, Autorizacion, Importe)
SELECT Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Cod_Almacen,
       RIGHT('000000' + CONVERT(varchar(6), Codigo * 37 % 1000000), 6), CONVERT(varchar(6), 100000 + Codigo * 13 % 900000), Total
FROM TPV_Tickets WHERE Cod_FormaPago = 2
INSERT INTO TPV_Tickets_Tarjeta (Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Cod_Tarjeta, Num_Tarjeta, Importe)
SELECT Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Codigo % 3 + 1,
       '************' + RIGHT('0000' + CONVERT(varchar(4), Codigo * 71 % 10000), 4), Total
FROM TPV_Tickets WHERE Cod_FormaPago = 2
INSERT INTO TPV_Tickets_Empleados (Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Cod_Empleado, Descuento, Importe)
SELECT Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, 500 + Codigo % 3, 15.00, Total
FROM TPV_Tickets WHERE Codigo % 5 = 1
INSERT INTO TPV_Tickets_Factura (Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Num_Factura, Cod_Cliente, NIF, Razon_Social, Base, Cuota)
SELECT t.Cod_Empresa, t.Cod_Almacen, t.Caja, t.Codigo, t.Fecha, 'F' + CONVERT(varchar(3), t.Caja) + '-' + CONVERT(varchar(6), t.Codigo),
       c.Cod_Cliente, c.NIF, c.Nombre, CONVERT(money, ROUND(t.Total / 1.21, 2)), t.Total - CONVERT(money, ROUND(t.Total / 1.21, 2))
FROM TPV_Tickets t INNER JOIN Clientes c ON c.Cod_Cliente = t.Cod_Cliente
WHERE t.Codigo % 4 = 2
INSERT INTO TPV_Tickets_Fidelizacion (Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Num_Tarjeta, Puntos_Ganados, Puntos_Canjeados)
SELECT t.Cod_Empresa, t.Cod_Almacen, t.Caja, t.Codigo, t.Fecha, c.Num_Tarjeta, FLOOR(t.Total),
       CASE WHEN t.Codigo % 10 = 9 THEN 100 ELSE 0 END
FROM TPV_Tickets t INNER JOIN Clientes c ON c.Cod_Cliente = t.Cod_Cliente
WHERE t.Codigo % 2 = 1
INSERT INTO TPV_Tickets_TelePago (Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Cod_Operadora, Telefono, Importe, Referencia)
SELECT Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Codigo % 3 + 1,
       '600 000 ' + RIGHT('000' + CONVERT(varchar(3), Codigo % 1000), 3), 10 + 5 * (Codigo % 3), 'RM' + CONVERT(varchar(10), Codigo * 101)
FROM TPV_Tickets WHERE Codigo % 6 = 4
GO

-- Cashier controls of every till, this year and last year.
INSERT INTO TPV_control (Cod_Empresa, Cod_Almacen, Cod_Ejercicio, Caja, Cajero, Control, Fecha) VALUES
    (1, 1, YEAR(getdate()), 1, 10, 75, getdate()),
    (1, 1, YEAR(getdate()), 1, 11, 76, getdate() - 1),
    (1, 1, YEAR(getdate()) - 1, 1, 10, 412, DATEADD(year, -1, getdate())),
    (1, 1, YEAR(getdate()) - 1, 1, 11, 413, DATEADD(year, -1, getdate())),
    (1, 2, YEAR(getdate()), 12, 120, 41, getdate()),
    (1, 2, YEAR(getdate()), 12, 121, 42, getdate() - 2),
    (1, 2, YEAR(getdate()) - 1, 12, 120, 298, DATEADD(year, -1, getdate())),
    (1, 1, YEAR(getdate()), 33, 330, 203, getdate()),
    (1, 1, YEAR(getdate()), 33, 331, 204, getdate() - 1),
    (1, 1, YEAR(getdate()) - 1, 33, 330, 640, DATEADD(year, -1, getdate()))
GO
INSERT INTO TPV_Controlcaja (cod_empresa, cod_almacen, cod_ejercicio, caja, control) VALUES
    (1, 1, YEAR(getdate()), 1, 358), (1, 1, YEAR(getdate()) - 1, 1, 362),
    (1, 2, YEAR(getdate()), 12, 355), (1, 2, YEAR(getdate()) - 1, 12, 349),
    (1, 1, YEAR(getdate()), 33, 357), (1, 1, YEAR(getdate()) - 1, 33, 371)
GO
-- Vouchers. This year's highest issued one (negative Importe) is 21 for till
-- 1, 9 for till 12 and 34 for till 33; a higher voucher taken in payment and
-- last year's higher numbers are there to be left out.
INSERT INTO TPV_Tickets_Vales (Num_Vale, Cod_Empresa, Cod_Almacen, Caja, Fecha, Importe, Codigo) VALUES
    (12, 1, 1, 1, getdate() - 40, -15.00, 1012),
    (18, 1, 1, 1, getdate() - 20, -30.00, 1031),
    (21, 1, 1, 1, getdate(), -12.50, 1050),
    (23, 1, 1, 1, getdate(), 15.00, 1049),
    (305, 1, 1, 1, DATEADD(year, -1, getdate()), -20.00, 9870),
    (311, 1, 1, 1, DATEADD(year, -1, getdate()), 20.00, 9875),
    (7, 1, 2, 12, getdate() - 15, -8.95, 571),
    (9, 1, 2, 12, getdate(), -24.00, 590),
    (10, 1, 2, 12, getdate(), 8.95, 589),
    (188, 1, 2, 12, DATEADD(day, -3, DATEADD(year, -1, getdate())), -10.00, 4318),
    (31, 1, 1, 33, getdate() - 9, -5.50, 3299),
    (34, 1, 1, 33, getdate(), -18.00, 3310),
    (35, 1, 1, 33, getdate(), 5.50, 3309),
    (402, 1, 1, 33, DATEADD(year, -1, getdate()), -9.99, 15020),
    (405, 1, 1, 33, DATEADD(year, -1, getdate()), 9.99, 15019)
GO

DROP TABLE Semilla_Cajas
DROP TABLE Semilla_Digitos
GO
