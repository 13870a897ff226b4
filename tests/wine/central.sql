-- The central server whose connection the LEEME's steps store.
CREATE DATABASE VexaDis
GO
