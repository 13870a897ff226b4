-- The till the Windows smoke test imports into: Articulos with other rows,
-- no Familias, and a Promoción with a column the source lacks.
CREATE DATABASE VexaDis_TPV
GO
USE VexaDis_TPV
CREATE TABLE Articulos (Codigo int IDENTITY(1,1) PRIMARY KEY, Descripcion nvarchar(50) NOT NULL, Precio money NULL)
INSERT INTO Articulos (Descripcion, Precio) VALUES (N'viejo', 1)
CREATE TABLE Promoción (Id int IDENTITY(1,1), X int, Extra int NOT NULL)
