// Runs of the till update window with the options after the copy: counters,
// the schema updater and the tickets of the last week, in the direct and the
// bridge update; and the identity line's three details.

#include "ventana_fixture.h"

#include "support/demo.h"

#include <algorithm>
#include <filesystem>

using namespace updatetest;
using platform::ui::vbExclamation;
using testsupport::demoFile;
using testsupport::Row;

namespace {

// The central server's tickets of shop 2: till 2 has two of the last week, one
// older and a line; another till and another company have one each. Its
// counters for the current year.
const std::string kCentralTickets = R"(
INSERT INTO TPV_Tickets (Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Cod_Cajero, Cod_FormaPago)
  VALUES (1, 2, 2, 41, getdate(), 5, 1)
INSERT INTO TPV_Tickets (Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Cod_Cajero, Cod_FormaPago)
  VALUES (1, 2, 2, 40, getdate() - 2, 5, 1)
INSERT INTO TPV_Tickets (Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Cod_Cajero, Cod_FormaPago)
  VALUES (1, 2, 2, 12, getdate() - 30, 5, 1)
INSERT INTO TPV_Tickets (Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Cod_Cajero, Cod_FormaPago)
  VALUES (1, 2, 3, 77, getdate(), 6, 1)
INSERT INTO TPV_Tickets (Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Cod_Cajero, Cod_FormaPago)
  VALUES (4, 2, 2, 39, getdate(), 6, 1)
INSERT INTO TPV_Tickets_Lineas (Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Linea, Cod_Articulo, Descripcion, Cantidad, Precio, Importe)
  VALUES (1, 2, 2, 41, getdate(), 1, 1, 'Camisa', 2, 10, 20)
INSERT INTO TPV_control (Cod_Empresa, Cod_Almacen, Cod_Ejercicio, Caja, Cajero, Control) VALUES (1, 2, YEAR(getdate()), 2, 5, 41)
INSERT INTO TPV_Controlcaja (cod_empresa, cod_almacen, cod_ejercicio, caja, control) VALUES (1, 2, YEAR(getdate()), 2, 88)
)";

// The lines of a VexaPOS till, and a ticket the source left on the target.
const std::string kTargetTickets = R"(
CREATE TABLE TPV_Tickets_Lineas (
    Cod_Empresa smallint NOT NULL, Cod_Almacen smallint NOT NULL, Caja smallint NOT NULL, Codigo int NOT NULL,
    Fecha datetime NOT NULL, Linea smallint NOT NULL, Cod_Articulo int NOT NULL, Descripcion varchar(100) NOT NULL,
    Cantidad decimal(9,3) NOT NULL, Precio money NOT NULL, Descuento decimal(5,2) NOT NULL DEFAULT 0, Importe money NOT NULL)
GO
INSERT INTO TPV_Tickets (Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha, Cod_Cajero, Cod_FormaPago)
  VALUES (1, 9, 9, 3, getdate(), 1, 1)
)";

class updateOpciones : public VentanaFixture {
protected:
    void SetUp() override
    {
        VentanaFixture::SetUp();
        auto& central = f.sim->server("CENTRAL");
        central.runScript(demoFile("contadores_central.sql"), "sa", "VexaDis");
        central.runScript(kCentralTickets, "sa", "VexaDis");
        // The bridge's counters are read from the central server by its own name, as the demo allows.
        central.runScript(demoFile("server_access.sql"), "sa", "master");
        // The bridge's counter tables get their structure from the source.
        f.sim->server("TPV01").runScript(demoFile("contadores_vexapos.sql"), "sa", "VexaDis_TPV");
        // A till's database has its counter and ticket tables.
        auto& destino = f.sim->server("TPV02");
        destino.runScript(demoFile("contadores_vexapos.sql"), "sa", "VexaDis_TPV");
        destino.runScript(demoFile("tickets_tpv.sql"), "sa", "VexaDis_TPV");
        destino.runScript(kTargetTickets, "sa", "VexaDis_TPV");
        instalarActualizador();
        for (const char* s : {"CENTRAL", "TPV01", "TPV02"}) f.sim->server(s).journal().clear();
    }
    void TearDown() override
    {
        unsetenv("ACTUALIZADOR_SALIDA");
        VentanaFixture::TearDown();
    }

    // The stand-in updater on drive D of a drive root of the test's own.
    void instalarActualizador()
    {
        const std::filesystem::path carpeta = programa.path().toStdString();
        carpetaActualizador = testsupport::instalarActualizadorFalso(carpeta / "unidades");
        platform::empresa::settings::setValue(QStringLiteral("Sistema/RaizUnidades"),
                                              QString::fromStdString((carpeta / "unidades").string()));
        salida = (carpeta / "actualizador.txt").string();
        setenv("ACTUALIZADOR_SALIDA", salida.c_str(), 1);
    }

    // While the box after the updater is open: the updater's record, and the statements the target had received.
    void alAbrirseLaEspera()
    {
        ui.alMsgBox = [this](const QString&) {
            // Waits for the updater's record, as the user waits for the updater.
            registro = testsupport::registroActualizadorFalso(salida);
            recibidasAntes = journal("TPV02").size();
        };
    }

    // Indexes in the target's journal of the statements that read tickets from the central server.
    std::vector<size_t> copiasDeTickets()
    {
        std::vector<size_t> i;
        const auto j = journal("TPV02");
        for (size_t n = 0; n < j.size(); ++n)
            // Read into the temporary table, or straight into a table the copy has just created.
            if ((j[n].find("\nSELECT ") != std::string::npos || j[n].rfind("INSERT INTO ", 0) == 0) &&
                j[n].find("].[VexaDis].dbo.[TPV_") != std::string::npos)
                i.push_back(n);
        return i;
    }

    // What the target's ticket and counter tables end with.
    void comprobarTicketsYContadores()
    {
        EXPECT_EQ(consulta("TPV02", "VexaDis_TPV", "SELECT Cod_Almacen, Caja, Codigo FROM TPV_Tickets ORDER BY Codigo"),
                  (std::vector<Row>{{"2", "2", "40"}, {"2", "2", "41"}}));
        EXPECT_EQ(consulta("TPV02", "VexaDis_TPV", "SELECT Codigo, Descripcion, Importe FROM TPV_Tickets_Lineas"),
                  (std::vector<Row>{{"41", "Camisa", "20.0000"}}));
        const std::string anio = std::to_string(testsupport::momentoPrueba().date().year());
        EXPECT_EQ(consulta("TPV02", "VexaDis_TPV", "SELECT YEAR(Fecha), Codigo FROM TPV_Contador_Ticket_Caja"),
                  (std::vector<Row>{{anio, "41"}}));
        EXPECT_EQ(consulta("TPV02", "VexaDis_TPV", "SELECT Cod_Almacen, Caja, Cajero, Control FROM TPV_Control"),
                  (std::vector<Row>{{"2", "2", "5", "41"}}));
        EXPECT_EQ(consulta("TPV02", "VexaDis_TPV", "SELECT caja, control FROM TPV_ControlCaja"),
                  (std::vector<Row>{{"2", "88"}}));
    }

    std::filesystem::path carpetaActualizador;
    std::string salida;
    std::vector<std::string> registro;
    size_t recibidasAntes = 0;
};

TEST_F(updateOpciones, DirectRunRecoversCountersUpdatesTheSchemaThenRecoversTickets)
{
    frmActualizarCaja& w = abrir();
    alAbrirseLaEspera();
    actualizar(w, 1, {0, 1, 5, 2});

    const QString origen = ds("TPV01"), destino = ds("TPV02");
    const QStringList esperado = {
        "Importando datos " + origen + ".VexaDis_TPV --> " + destino + ".VexaDis_TPV",
        linea("Articulos", "3  Registros importados"),
        linea("Familias", "2  Registros importados"),
        linea("Estableciendo configuración de la caja " + destino, "Configurado"),
        linea("Recuperendo contadores", "OK"),
        "Actualizando D.B. Destino",
        linea("Recuperando Tickets", "Terminado"),
        "",
        "Importacion terminada",
        "Tablas Importadas: 2",
        "Errores:           0",
        "Contadores recuperados: TPV_Contador_Ticket_Caja",
        "Contadores recuperados: TPV_Control",
        "Contadores recuperados: TPV_ControlCaja",
    };
    EXPECT_EQ(lineas(w.textoResultado()), esperado);

    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].prompt, "Una vez actualizada la base de datos, Click en aceptar para continuar.\r\n"
                                  "La importación de tickets puede fallar si la actualización de la B.D. no se completa "
                                  "correctamente.");
    EXPECT_EQ(ui.asked[0].buttons, vbExclamation);
    EXPECT_EQ(ui.asked[0].title, "Espera...");

    // The updater was started on the target before the box, in its own folder, with the application's script.
    ASSERT_GE(registro.size(), 4u);
    EXPECT_EQ(std::filesystem::path(registro[0]), carpetaActualizador);
    EXPECT_EQ(std::vector<std::string>(registro.begin() + 1, registro.begin() + 4),
              (std::vector<std::string>{dss("TPV02"), "VexaDis_TPV", "VexaPOS.snp"}));
    // Tickets are copied only once the user has closed the box.
    const auto tickets = copiasDeTickets();
    ASSERT_EQ(tickets.size(), 9u);
    EXPECT_GE(tickets.front(), recibidasAntes);

    comprobarTicketsYContadores();
}

TEST_F(updateOpciones, DirectRunWithoutTicketsShowsOnlyTheFirstSentence)
{
    frmActualizarCaja& w = abrir();
    actualizar(w, 1, {0, 5});
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].prompt, "Una vez actualizada la base de datos, Click en aceptar para continuar.\r\n");
    EXPECT_EQ(ui.asked[0].title, "Espera...");
    EXPECT_TRUE(copiasDeTickets().empty());
    EXPECT_FALSE(lineas(w.textoResultado()).contains(linea("Recuperando Tickets", "Terminado")));
}

TEST_F(updateOpciones, BridgeRunRecoversOnTheBridgeThenOnTheTarget)
{
    frmActualizarCaja& w = abrir();
    alAbrirseLaEspera();
    actualizar(w, 1, {6, 1, 5, 2});

    const QString origen = ds("TPV01"), destino = ds("TPV02");
    const QStringList esperado = {
        "Leyendo datos de " + origen + ".VexaDis_TPV",
        linea("Articulos", "3  Registros leidos"),
        linea("Familias", "2  Registros leidos"),
        // The bridge's counter tables are made with the source's definition, computed year included, so the
        // positional insert of the counter fits them there too.
        "",
        "Exportar datos a " + destino + ".VexaDis_TPV",
        linea("Articulos", "3  Registros importados"),
        linea("Familias", "2  Registros importados"),
        linea("Estableciendo configuración de la caja " + destino, "Configurado"),
        "Recuperendo contadores",
        "Recuperando Tickets",
        "",
        "Importacion terminada",
        "Tablas Importadas: 2",
        "Errores:           0",
        "Contadores recuperados: TPV_Contador_Ticket_Caja",
        "Contadores recuperados: TPV_Control",
        "Contadores recuperados: TPV_ControlCaja",
    };
    EXPECT_EQ(lineas(w.textoResultado()), esperado);

    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].prompt, "Click en aceptar una vez actualizada la base de datos.");
    EXPECT_EQ(ui.asked[0].buttons, vbExclamation);
    EXPECT_EQ(ui.asked[0].title, "Espera..,");
    ASSERT_GE(registro.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(registro.begin() + 1, registro.begin() + 4),
              (std::vector<std::string>{dss("TPV02"), "VexaDis_TPV", "VexaPOS.snp"}));
    const auto tickets = copiasDeTickets();
    ASSERT_EQ(tickets.size(), 9u);
    EXPECT_GE(tickets.front(), recibidasAntes);

    // The bridge got the target's identity; the target its counters and the tickets.
    EXPECT_EQ(consulta("CENTRAL", "TPV_Brige", "SELECT Almacen, NroCaja FROM TPV_Init"), (std::vector<Row>{{"2", "2"}}));
    comprobarTicketsYContadores();
    // The export pass reads the tickets from the central server by its name.
    const auto j = journal("TPV02");
    EXPECT_TRUE(std::any_of(j.begin(), j.end(), [](const std::string& s) {
        return s.find("FROM [CENTRAL].[VexaDis].dbo.[TPV_Tickets]") != std::string::npos;
    }));
}

// A target rebuilt from another till was linked to that till only.
TEST_F(updateOpciones, TicketsWithoutCountersLinkTheTargetToTheCentralServer)
{
    frmActualizarCaja& w = abrir();
    actualizar(w, 1, {0, 2});
    const QStringList l = lineas(w.textoResultado());
    ASSERT_GE(l.size(), 5);
    EXPECT_EQ(l[l.size() - 5], linea("Recuperando Tickets", "Terminado"));
    EXPECT_EQ(l.back(), "Errores:           0");
    EXPECT_EQ(consulta("TPV02", "VexaDis_TPV", "SELECT Codigo FROM TPV_Tickets ORDER BY Codigo"),
              (std::vector<Row>{{"40"}, {"41"}}));
    const auto j = journal("TPV02");
    EXPECT_TRUE(std::any_of(j.begin(), j.end(), [](const std::string& s) {
        return s.find("sp_addlinkedserver") != std::string::npos && s.find("CENTRAL") != std::string::npos;
    }));
}

// The identity line shows what stamping the target's TPV_Init gave; the run goes on after it.
// Each step without tables is named in the progress panel while it goes on.
TEST_F(updateOpciones, TheProgressPanelNamesTheCountersTheUpdaterAndTheTicketsStep)
{
    frmActualizarCaja& w = abrir();
    QStringList vistos;
    const auto anotar = [&] {
        const QString t = etiqueta(w, "lblTabla")->text();
        if (w.actualizando() && (vistos.isEmpty() || vistos.back() != t)) vistos << t;
    };
    ui.alDoEvents = anotar;
    ui.alMsgBox = [&](const QString&) { anotar(); };
    actualizar(w, 1, {0, 1, 5, 2});
    ui.alDoEvents = nullptr;
    ui.alMsgBox = nullptr;
    const QStringList pasos = {"Recuperando contadores", "Esperando al actualizador", "Recuperando tickets"};
    QStringList enOrden;
    for (const QString& v : vistos)
        if (pasos.contains(v)) enOrden << v;
    EXPECT_EQ(enOrden, pasos) << vistos.join('|').toStdString();
}

struct CasoIdentidad {
    const char* nombre;
    int opcion;              // 0 direct, 6 bridge
    const char* preparacion;  // run on the source's database
    const char* detalle;
};

class updateIdentidad : public updateOpciones, public ::testing::WithParamInterface<CasoIdentidad> {};

TEST_P(updateIdentidad, TheDetailFollowsTheStampsResult)
{
    f.sim->server("TPV01").runScript(GetParam().preparacion, "sa", "VexaDis_TPV");
    frmActualizarCaja& w = abrir();
    actualizar(w, 1, {GetParam().opcion});
    const QStringList l = lineas(w.textoResultado());
    EXPECT_TRUE(l.contains(linea("Estableciendo configuración de la caja " + ds("TPV02"), GetParam().detalle)))
        << w.textoResultado().toStdString();
    EXPECT_EQ(l.back(), "Errores:           0");
    EXPECT_EQ(l[l.size() - 2], "Tablas Importadas: 2");
}

INSTANTIATE_TEST_SUITE_P(
    Casos, updateIdentidad,
    ::testing::Values(CasoIdentidad{"DirectaVacia", 0, "DELETE FROM TPV_Init", "No Configurado"},
                      CasoIdentidad{"DirectaSinTabla", 0, "DROP TABLE TPV_Init", "ERROR"},
                      CasoIdentidad{"PuenteVacia", 6, "DELETE FROM TPV_Init", "No Configurado"},
                      CasoIdentidad{"PuenteSinTabla", 6, "DROP TABLE TPV_Init", "ERROR"}),
    [](const ::testing::TestParamInfo<CasoIdentidad>& i) { return std::string(i.param.nombre); });

} // namespace
