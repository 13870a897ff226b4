-- The till the Windows smoke test imports from: an identity table the target
-- has, a table the target lacks, and one whose copy fails there.
CREATE DATABASE VexaDis_TPV
GO
USE VexaDis_TPV
CREATE TABLE Articulos (Codigo int IDENTITY(1,1) PRIMARY KEY, Descripcion nvarchar(50) NOT NULL, Precio money NULL)
INSERT INTO Articulos (Descripcion, Precio) VALUES (N'Camiseta niño', 9.95)
INSERT INTO Articulos (Descripcion, Precio) VALUES (N'borrado', 1)
INSERT INTO Articulos (Descripcion, Precio) VALUES (N'Crème brûlée 5 €', 5)
DELETE FROM Articulos WHERE Codigo = 2
INSERT INTO Articulos (Descripcion, Precio) VALUES (N'Łódź Ωmega', NULL)
CREATE TABLE Familias (Cod_Familia smallint NOT NULL, Nombre nvarchar(40) NULL)
INSERT INTO Familias VALUES (1, N'Señora')
INSERT INTO Familias VALUES (2, N'Calzado €')
CREATE TABLE Promoción (Id int IDENTITY(1,1), X int)
INSERT INTO Promoción (X) VALUES (1)
