-- The central server whose connection the LEEME's steps store.
CREATE DATABASE VexaDis
GO
-- The tills soporte-cli.exe lists; the smoke test adds its rows, with the ports sqlsim picked.
CREATE TABLE VexaDis.dbo.TPVS (
    Codigo smallint NOT NULL PRIMARY KEY,
    Host varchar(100) NOT NULL,
    Almacen smallint NOT NULL,
    Descripcion varchar(100) NULL
)
GO
