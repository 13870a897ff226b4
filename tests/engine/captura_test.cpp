// What crosses the network during a direct run and a repair, captured on
// loopback between the engine and each till: with the sessions encrypted, no
// password of the run appears in it in any form a client sends one.

#include "reparar_fixture.h"

#include "platform/db/cifrado.h"
#include "support/captura.h"
#include "tds/tls.h"

#include <fstream>
#include <iostream>
#include <map>

using namespace enginetest;
using namespace platform::ui;

namespace {

class Captura : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        const std::string cert = archivo("caja.pem"), key = archivo("caja.key");
        sqlsim::tds::writeSelfSignedCertificate("localhost", cert, key);
        for (auto [name, seed] : {std::pair{"TPV01", kSospechosa.c_str()}, std::pair{"TPV02", "CREATE DATABASE VexaMODA"},
                                  std::pair{"TPV05", kSospechosa.c_str()}}) {
            sqlsim::ServerSetup s = serverSetup(name, testsupport::kVersion2019, {seed});
            s.config.certificateFile = cert;
            s.config.keyFile = key;
            f.add(s);
        }
        f.sim->server("TPV05").markSuspect("VexaMODA");
        // The engine reaches each till by its name, through a section that
        // points at the capture in front of it.
        // A till's network name differs from its own @@SERVERNAME, as on the shops' machines.
        std::ofstream conf(archivo("freetds.conf"));
        for (const char* name : {"TPV01", "TPV02", "TPV05"}) {
            capturas[name] = std::make_unique<testsupport::CapturaLoopback>(f.sim->port(name));
            conf << "[" << red(name) << "]\n\thost = 127.0.0.1\n\tport = " << capturas[name]->puerto() << "\n";
            f.sim->addAlias(red(name), name);
        }
        conf.close();
        if (const char* old = std::getenv("FREETDSCONF")) previo = old;
        setenv("FREETDSCONF", archivo("freetds.conf").c_str(), 1);
        platform::empresa::settings::setValue(platform::db::claveCifrado(false, "Certificados"), QString::fromStdString(cert));
    }
    void TearDown() override
    {
        if (previo) setenv("FREETDSCONF", previo->c_str(), 1);
        else unsetenv("FREETDSCONF");
        EngineFixture::TearDown();
    }

    static std::string red(const std::string& name) { return "red-" + name; }

    std::string archivo(const char* nombre) { return QDir(programDir.path()).filePath(QString::fromUtf8(nombre)).toStdString(); }

    std::unique_ptr<clsDBVexaMODA> motor(const char* origen, const char* destino, const char* dbOrigen, const char* dbDestino)
    {
        auto e = engine(origen, destino, QString::fromUtf8(dbOrigen), QString::fromUtf8(dbDestino));
        e->setSrvOrigen(QString::fromStdString(red(origen)));
        e->setSrvDestino(QString::fromStdString(red(destino)));
        return e;
    }

    void correr()
    {
        auto directa = motor("TPV01", "TPV02", "VexaMODA", "VexaMODA");
        EXPECT_TRUE(directa->Importar().isEmpty());
        directa.reset();
        ui.answers = {vbYes, vbYes};
        auto reparacion = motor("TPV05", "TPV05", "VexaMODA", "VexaMODA_Temp");
        reparacion->setCrearBDDestino(true);
        reparacion->setEliminarBDDestino(false);
        reparacion->RepararBD();
        // No updater is installed here: the only error is its start.
        for (const auto& [tabla, descripcion] : events.errors) EXPECT_EQ(tabla, "ActualizarBaseDatos") << descripcion;
        EXPECT_EQ(query("TPV02", "VexaMODA", "SELECT COUNT(*) FROM Articulos"), (std::vector<Row>{{"2"}}));
        EXPECT_EQ(query("TPV05", "VexaMODA", "SELECT COUNT(*) FROM Articulos"), (std::vector<Row>{{"2"}}));
    }

    // Each password of the run, by how often it crossed the network.
    std::map<std::string, size_t> enClaro()
    {
        std::map<std::string, size_t> veces;
        for (const auto& [name, captura] : capturas) {
            EXPECT_FALSE(captura->bytes().empty()) << name << ": nothing crossed the capture";
            veces[testsupport::kVexaPassword] += testsupport::apariciones(captura->bytes(), testsupport::kVexaPassword);
        }
        return veces;
    }

    std::map<std::string, std::unique_ptr<testsupport::CapturaLoopback>> capturas;
    std::optional<std::string> previo;
};

TEST_F(Captura, WithEncryptionNoPasswordOfADirectRunOrARepairCrossesTheNetworkInClear)
{
    correr();
    EXPECT_EQ(enClaro()[testsupport::kVexaPassword], 0u);
    for (const char* name : {"TPV01", "TPV02", "TPV05"})
        for (const sqlsim::JournalEntry& e : f.sim->server(name).journal().entries())
            if (e.kind == sqlsim::JournalEntry::Kind::Login && e.login == "vexa") {
                EXPECT_TRUE(e.sessionEncrypted) << name;
            }
}

// The capture's own check: without encryption the same run shows the password
// at each login and in the linked-server login.
TEST_F(Captura, WithoutEncryptionTheSameRunShowsThePassword)
{
    platform::empresa::settings::setValue(platform::db::claveCifrado(false, "Cifrado"), QStringLiteral("no"));
    correr();
    const size_t veces = enClaro()[testsupport::kVexaPassword];
    std::cout << "[ captura  ] the engine's password crossed the network in clear " << veces << " times\n";
    EXPECT_GE(veces, 4u);
}

} // namespace
