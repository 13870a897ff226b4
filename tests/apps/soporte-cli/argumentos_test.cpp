// soporte-cli refuses a command line it cannot run with exit code 4, before
// it changes anything: no server is written to.

#include "cli_fixture.h"

#include "soporte_version.h"

namespace {

using clitest::CliDemo;

TEST_F(CliDemo, ABadCommandLineEndsWithCode4AndSaysWhy)
{
    struct Caso {
        QStringList args;
        const char* dice;
    };
    const Caso casos[] = {
        {{}, "falta la orden"},
        {{QStringLiteral("borrar")}, "orden desconocida: borrar"},
        {{QStringLiteral("cajas"), QStringLiteral("--origen"), QStringLiteral("1")}, "opción desconocida para cajas: --origen"},
        {{QStringLiteral("actualizar"), QStringLiteral("--origen"), QStringLiteral("1"), QStringLiteral("--destino"),
          QStringLiteral("12")},
         "falta --aplicacion"},
        {{QStringLiteral("actualizar"), QStringLiteral("--aplicacion"), QStringLiteral("VexaGest"), QStringLiteral("--origen"),
          QStringLiteral("1"), QStringLiteral("--destino"), QStringLiteral("12")},
         "--aplicacion: se espera VexaPOS o VexaMODA"},
        {{QStringLiteral("actualizar"), QStringLiteral("--aplicacion"), QStringLiteral("VexaPOS"), QStringLiteral("--origen"),
          QStringLiteral("1")},
         "se necesita --destino o --destinos"},
        {{QStringLiteral("actualizar"), QStringLiteral("--aplicacion"), QStringLiteral("VexaPOS"), QStringLiteral("--origen"),
          QStringLiteral("1"), QStringLiteral("--destino"), QStringLiteral("12"), QStringLiteral("--tickets=si")},
         "--tickets no lleva valor"},
        // The tills are looked up in TPVS before anything runs.
        {{QStringLiteral("actualizar"), QStringLiteral("--aplicacion"), QStringLiteral("VexaPOS"), QStringLiteral("--origen"),
          QStringLiteral("1"), QStringLiteral("--destino"), QStringLiteral("12,3/9")},
         "la caja 3/9 no está en la tabla TPVS"},
        {{QStringLiteral("actualizar"), QStringLiteral("--aplicacion"), QStringLiteral("VexaPOS"), QStringLiteral("--origen"),
          QStringLiteral("TPV01"), QStringLiteral("--destino"), QStringLiteral("TPV02,2/12")},
         "la caja 2/12 está más de una vez entre los destinos"},
        // The check takes the update's options, and only them.
        {{QStringLiteral("comprobar"), QStringLiteral("--aplicacion"), QStringLiteral("VexaPOS"), QStringLiteral("--origen"),
          QStringLiteral("1")},
         "se necesita --destino o --destinos"},
        {{QStringLiteral("comprobar"), QStringLiteral("--aplicacion"), QStringLiteral("VexaPOS"), QStringLiteral("--origen"),
          QStringLiteral("1"), QStringLiteral("--destino"), QStringLiteral("12"), QStringLiteral("--base"), QStringLiteral("x")},
         "opción desconocida para comprobar: --base"},
        {{QStringLiteral("comprobar"), QStringLiteral("--aplicacion"), QStringLiteral("VexaPOS"), QStringLiteral("--origen"),
          QStringLiteral("1"), QStringLiteral("--destino"), QStringLiteral("3/9")},
         "la caja 3/9 no está en la tabla TPVS"},
        {{QStringLiteral("reparar"), QStringLiteral("--servidor"), QStringLiteral("TPV03")}, "falta --base"},
        {{QStringLiteral("reparar"), QStringLiteral("--servidor"), QStringLiteral("TPV03"), QStringLiteral("--base"),
          QStringLiteral("VexaDis_TPV"), QStringLiteral("--verificar=si")},
         "--verificar no lleva valor"},
        {{QStringLiteral("cajas"), QStringLiteral("--json")}, "falta el valor de --json"},
    };
    for (const Caso& c : casos) {
        const auto s = ejecutar(c.args);
        EXPECT_EQ(s.codigo, 4) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(s.err.startsWith(QStringLiteral("soporte-cli: ")) && s.err.contains(QString::fromUtf8(c.dice)))
            << c.args.join(u' ').toStdString() << "\n" << s.err.toStdString();
        EXPECT_TRUE(s.out.isEmpty()) << s.out.toStdString();
    }
    // Nothing reached a till.
    for (const char* caja : {"TPV01", "TPV02", "TPV03"}) EXPECT_TRUE(sim->server(caja).journal().entries().empty()) << caja;
}

TEST_F(CliDemo, WithoutItsSettingsTheProgramEndsWithCode4)
{
    QDir(carpeta(QStringLiteral("ajustes"))).removeRecursively();
    const auto s = ejecutar({QStringLiteral("cajas")});
    EXPECT_EQ(s.codigo, 4);
    EXPECT_TRUE(s.err.contains(QStringLiteral("No se encuentra la configuración de la aplicación VexaGEST."))) << s.err.toStdString();
}

TEST_F(CliDemo, VersionAndHelpNeedNoSettings)
{
    QDir(carpeta(QStringLiteral("ajustes"))).removeRecursively();
    const auto version = ejecutar({QStringLiteral("--version")});
    EXPECT_EQ(version.codigo, 0);
    EXPECT_EQ(version.out, QStringLiteral("soporte-cli %1\n").arg(QLatin1String(kSoporteVersion)));
    const auto ayuda = ejecutar({QStringLiteral("--ayuda")});
    EXPECT_EQ(ayuda.codigo, 0);
    EXPECT_TRUE(ayuda.out.startsWith(QStringLiteral("Uso: soporte-cli cajas"))) << ayuda.out.toStdString();
    EXPECT_TRUE(ayuda.out.contains(QStringLiteral("130 cancelado"))) << ayuda.out.toStdString();
}

} // namespace
