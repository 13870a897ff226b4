#pragma once

// A suspect VexaMODA database on a SQL Server 2008 (TPV05) and on a SQL Server
// 2000 (TPV00), and an engine set up to repair it as the repair window does.

#include "engine_fixture.h"

#include "support/demo.h"

#include <cstdlib>
#include <filesystem>

namespace enginetest {

// The last lines of a repair of the suspect VexaMODA stopped because its copy
// in VexaMODA_Temp is not whole.
inline const QStringList kDetenidaEnEmergencia{
    QStringLiteral("Reparación detenida: la copia en VexaMODA_Temp no coincide con VexaMODA; no se ha eliminado ninguna "
                   "base de datos."),
    QStringLiteral("VexaMODA: en modo de emergencia (EMERGENCY), con sus datos legibles para recuperarlos a mano"),
    QStringLiteral("VexaMODA_Temp: copia incompleta de VexaMODA, conservada")};

using testsupport::Row;
using testsupport::serverSetup;

inline const std::string kSospechosa = R"(
CREATE DATABASE VexaMODA
GO
USE VexaMODA
CREATE TABLE Articulos (Codigo int IDENTITY(1,1) PRIMARY KEY, Descripcion varchar(50))
INSERT INTO Articulos (Descripcion) VALUES ('Camisa')
INSERT INTO Articulos (Descripcion) VALUES ('Falda')
CREATE TABLE Familias (Cod smallint, Nombre nvarchar(20))
INSERT INTO Familias VALUES (1, N'Ropa')
CREATE TABLE sysdiagramas (x int)
)";

class Reparar : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        f.add(serverSetup("TPV05", testsupport::kVersion2008, {kSospechosa}));
        f.add(serverSetup("TPV00", testsupport::kVersion2000, {kSospechosa}));
        f.sim->server("TPV05").markSuspect("VexaMODA");
        f.sim->server("TPV00").markSuspect("VexaMODA");
        salida = QDir(programDir.path()).filePath(QStringLiteral("actualizador.txt")).toStdString();
        setenv("ACTUALIZADOR_SALIDA", salida.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("ACTUALIZADOR_SALIDA");
        EngineFixture::TearDown();
    }

    // Puts the stand-in updater on drive D of a drive root the test owns.
    void instalarActualizador()
    {
        const auto root = std::filesystem::path(programDir.path().toStdString()) / "unidades";
        carpetaActualizador = testsupport::instalarActualizadorFalso(root).string();
        platform::empresa::settings::setValue(QStringLiteral("Sistema/RaizUnidades"), QString::fromStdString(root.string()));
    }

    std::unique_ptr<clsDBVexaMODA> reparador(const std::string& server)
    {
        auto e = engine(server, server, QStringLiteral("VexaMODA"), QStringLiteral("VexaMODA_Temp"));
        e->setCrearBDDestino(true);
        e->setEliminarBDDestino(false);
        e->setSNP_File(QStringLiteral("VexaMODA.snp"));
        return e;
    }

    // What the stand-in updater wrote; waits a little for it.
    std::vector<std::string> lineasActualizador() { return testsupport::registroActualizadorFalso(salida); }

    std::string salida, carpetaActualizador;
};


} // namespace enginetest
