#pragma once

// A VexaPOS counter recovery for till 3 of shop 2, with the tool's clock at
// 1 July 2026: the central server's rows (a ticket of 2026 and an older one,
// cashier 7's control, the till's own control), and an engine from TPV01 to
// TPV02 once the test has added them.

#include "engine_fixture.h"

#include "support/demo.h"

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

class ContadoresPos : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        relojes.poner(QDateTime(QDate(2026, 7, 1), QTime(10, 0)));
        auto& central = f.add(testsupport::serverSetup("CENTRAL", testsupport::kVersion2019, {"CREATE DATABASE VexaDis"}));
        central.runScript(testsupport::demoFile("contadores_central.sql"), "sa", "VexaDis");
        central.runScript(kCentralPos, "sa", "VexaDis");
    }
    void crearMotor()
    {
        e = engine("TPV01", "TPV02");
        e->setEsVexaMODA(false);
        e->setBaseDatosCentral(QStringLiteral("VexaDis"));
    }
    std::vector<testsupport::Row> till(const std::string& sql) { return query("TPV02", "VexaDis_TPV", sql); }

    std::unique_ptr<clsDBVexaMODA> e;
};

} // namespace enginetest
