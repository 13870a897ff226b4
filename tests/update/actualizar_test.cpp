// Runs of the till update window: the direct and the bridge update, what the
// result box shows, what the servers received and what the target ends with.

#include "ventana_fixture.h"

#include <QDir>
#include "windows/trabajo.h"

#include <algorithm>

using namespace updatetest;
using platform::ui::vbCritical;
using testsupport::Row;

namespace {

class updateActualizar : public VentanaFixture {
protected:
    bool recibio(const std::string& server, const std::string& sql)
    {
        const auto j = journal(server);
        return std::find(j.begin(), j.end(), sql) != j.end();
    }
    bool recibioAlgo(const std::string& server, const std::string& parte)
    {
        const auto j = journal(server);
        return std::any_of(j.begin(), j.end(), [&](const std::string& s) { return s.find(parte) != std::string::npos; });
    }
    void botonesHabilitados(frmActualizarCaja& w)
    {
        EXPECT_TRUE(boton(w, "cmdActualizar")->isEnabled());
        EXPECT_TRUE(boton(w, "cmdCerrar")->isEnabled());
        EXPECT_FALSE(w.actualizando());
        EXPECT_FALSE(ui.hourglass);
    }
};

} // namespace

TEST_F(updateActualizar, DirectRunCopiesStampsAndMarksTheQueue)
{
    frmActualizarCaja& w = abrir();
    actualizar(w, 1, {0});

    const QString origen = ds("TPV01"), destino = ds("TPV02");
    const QStringList esperado = {
        "Importando datos " + origen + ".VexaDis_TPV --> " + destino + ".VexaDis_TPV",
        linea("Articulos", "3  Registros importados"),
        linea("Familias", "2  Registros importados"),
        linea("Estableciendo configuración de la caja " + destino, "Configurado"),
        "",
        "Importacion terminada",
        "Tablas Importadas: 2",
        "Errores:           0",
    };
    EXPECT_EQ(lineas(w.textoResultado()), esperado);
    EXPECT_TRUE(w.textoResultado().endsWith("\r\n"));
    // The box ends by saying where the run's record went.
    const QStringList guardados = QDir(ejecuciones.path()).entryList(QDir::Files);
    ASSERT_EQ(guardados.size(), 1);
    const QString aviso = "Resultado guardado en " + QDir::toNativeSeparators(QDir(ejecuciones.path()).filePath(guardados[0]));
    // Before it, the summary's last line: the copied tables counted on both sides.
    EXPECT_EQ(control<QPlainTextEdit>(w, "txtResult")->toPlainText(),
              (esperado + QStringList{"Verificadas 2 tablas: iguales 2, distintas 0", aviso}).join("\n") + "\n");
    botonesHabilitados(w);
    EXPECT_TRUE(ui.asked.empty());

    EXPECT_EQ(consulta("TPV02", "VexaDis_TPV", "SELECT Codigo, Descripcion FROM Articulos ORDER BY Codigo"),
              (std::vector<Row>{{"1", "Camisa"}, {"2", "Pantalon"}, {"3", "Calcetines"}}));
    EXPECT_EQ(consulta("TPV02", "VexaDis_TPV", "SELECT Almacen, NroCaja FROM TPV_Init"), (std::vector<Row>{{"2", "2"}}));
    // Till 2 is the second bit of the first column, in every row.
    EXPECT_TRUE(recibio("CENTRAL", "UPDATE Articulos_ToPos SET Act = Act | 2"));
    EXPECT_EQ(consulta("CENTRAL", "VexaDis", "SELECT Cod_Articulo, Act FROM Articulos_ToPos ORDER BY Cod_Articulo"),
              (std::vector<Row>{{"1", "2"}, {"2", "10"}}));
    // The source is only read; the central server gets the queue reset and nothing of the copy.
    EXPECT_FALSE(recibioAlgo("TPV01", "INSERT"));
    EXPECT_FALSE(recibioAlgo("CENTRAL", "Articulos ("));
    EXPECT_TRUE(recibioAlgo("TPV02", "sp_addlinkedserver"));
}

TEST_F(updateActualizar, BridgeRunPassesThroughTheCentralServer)
{
    frmActualizarCaja& w = abrir();
    actualizar(w, 1, {6});

    const QString origen = ds("TPV01"), destino = ds("TPV02");
    const QStringList esperado = resultadoPuente(origen, destino);
    EXPECT_EQ(lineas(w.textoResultado()), esperado);
    botonesHabilitados(w);

    // The bridge holds the source's data with the target's identity.
    EXPECT_EQ(consulta("CENTRAL", "TPV_Brige", "SELECT Almacen, NroCaja FROM TPV_Init"), (std::vector<Row>{{"2", "2"}}));
    EXPECT_EQ(consulta("CENTRAL", "TPV_Brige", "SELECT COUNT(*) FROM Articulos"), (std::vector<Row>{{"3"}}));
    EXPECT_EQ(consulta("TPV02", "VexaDis_TPV", "SELECT Codigo FROM Articulos ORDER BY Codigo"),
              (std::vector<Row>{{"1"}, {"2"}, {"3"}}));
    EXPECT_EQ(consulta("TPV02", "VexaDis_TPV", "SELECT Almacen, NroCaja FROM TPV_Init"), (std::vector<Row>{{"2", "2"}}));
    EXPECT_TRUE(recibio("CENTRAL", "UPDATE Articulos_ToPos SET Act = Act | 2"));
    // The target reads from the bridge, not from the source till.
    EXPECT_TRUE(recibioAlgo("TPV02", "[CENTRAL].[TPV_Brige]"));
    EXPECT_FALSE(recibioAlgo("TPV02", "[" + dss("TPV01") + "]"));

    // A second run copies into the bridge left by the first.
    actualizar(w, 1, {});
    EXPECT_EQ(lineas(w.textoResultado()), esperado);
    EXPECT_EQ(consulta("CENTRAL", "TPV_Brige", "SELECT COUNT(*) FROM Articulos"), (std::vector<Row>{{"3"}}));
}

TEST_F(updateActualizar, AFailureInImportarEndsTheRunWithoutSummaryOrQueueReset)
{
    frmActualizarCaja& w = abrir();
    texto(w, "txtDBOrigen")->setText("NoExiste");
    actualizar(w, 1, {0});

    const QStringList l = lineas(w.textoResultado());
    ASSERT_EQ(l.size(), 2) << w.textoResultado().toStdString();
    EXPECT_EQ(l[0], "Importando datos " + ds("TPV01") + ".NoExiste --> " + ds("TPV02") + ".VexaDis_TPV");
    EXPECT_TRUE(l[1].startsWith("ERROR[Actualizar]:[Importar] ")) << l[1].toStdString();
    EXPECT_FALSE(recibioAlgo("CENTRAL", "UPDATE"));
    botonesHabilitados(w);

    // The next run counts from zero again.
    texto(w, "txtDBOrigen")->setText("VexaDis_TPV");
    boton(w, "cmdActualizar")->click();
    esperar(w);
    EXPECT_EQ(lineas(w.textoResultado()).back(), "Errores:           0");
    EXPECT_EQ(lineas(w.textoResultado()).at(lineas(w.textoResultado()).size() - 2), "Tablas Importadas: 2");
}

TEST_F(updateActualizar, TableErrorsAreLinesAndCounted)
{
    // A target table whose columns do not match makes that table's copy fail.
    f.sim->server("TPV02").runScript("CREATE TABLE Familias (Cod_Familia smallint NOT NULL, Extra int NOT NULL)", "sa",
                                     "VexaDis_TPV");
    // A name of more than 50 characters is cut, so the detail still starts in column 51.
    const QString largo = QStringLiteral("Una_tabla_con_un_nombre_bastante_mas_largo_que_cincuenta");
    f.sim->server("TPV01").runScript("CREATE TABLE " + largo.toStdString() + " (X int)\nINSERT INTO " + largo.toStdString() +
                                         " VALUES (1)",
                                     "sa", "VexaDis_TPV");
    frmActualizarCaja& w = abrir();
    actualizar(w, 1, {0});
    const QStringList l = lineas(w.textoResultado());
    ASSERT_GE(l.size(), 5);
    EXPECT_EQ(l[2], linea("Importar Tabla  (0)Familias", " ERROR: El servidor rechazó la sentencia: Invalid column name 'Extra'. La tabla conserva sus filas."));
    EXPECT_EQ(l[3], linea("Familias", "0  Registros importados (ERROR)"));
    // Cut with an ellipsis and a blank, its count still in column 51.
    EXPECT_EQ(l[4], largo.left(48) + "… 1  Registros importados");
    EXPECT_EQ(l.back(), "Errores:           1");
    // The failed table counts under the errors only.
    EXPECT_EQ(l[l.size() - 2], "Tablas Importadas: 2");
}

TEST_F(updateActualizar, WithoutATargetTheRunAsksForOne)
{
    frmActualizarCaja& w = abrir();
    opcion(w, 0)->setChecked(true);
    red.registrado = false;  // leaves a line in the box before the click
    combo(w, "cboCajaOrigen")->setCurrentIndex(1);
    esperarPings(w);
    const QString antes = w.textoResultado();
    boton(w, "cmdActualizar")->click();
    esperar(w);

    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].prompt, "Debe establecer servidor destino.");
    EXPECT_EQ(ui.asked[0].buttons, vbCritical);
    EXPECT_EQ(ui.asked[0].title, "ERROR");
    EXPECT_EQ(w.textoResultado(), antes);
    EXPECT_FALSE(recibioAlgo("TPV02", "sp_addlinkedserver"));
    botonesHabilitados(w);
}

TEST_F(updateActualizar, WithNeitherProcedureTheRunOnlyEmptiesTheBox)
{
    frmActualizarCaja& w = abrir();
    red.registrado = false;
    combo(w, "cboCajaDestino")->setCurrentIndex(1);
    esperarPings(w);
    ASSERT_FALSE(w.textoResultado().isEmpty());
    journal("CENTRAL");
    f.sim->server("CENTRAL").journal().clear();
    boton(w, "cmdActualizar")->click();
    esperar(w);
    EXPECT_TRUE(w.textoResultado().isEmpty());
    EXPECT_TRUE(control<QPlainTextEdit>(w, "txtResult")->toPlainText().isEmpty());
    EXPECT_TRUE(journal("CENTRAL").empty());
    EXPECT_TRUE(ui.asked.empty());
    botonesHabilitados(w);
}

// A run onto the very database it reads would empty it before reading it.
TEST_F(updateActualizar, ACopyOntoItselfIsRefusedBeforeAnythingIsSent)
{
    // The same till under two rows, its host spelt with another case.
    tpvs({{"1", ds("TPV01"), "2", "'Origen'"}, {"2", ds("TPV01").toUpper(), "2", "'Otra vez'"}});
    frmActualizarCaja& w = abrir();
    texto(w, "txtDBDestino")->setText("vexadis_tpv");
    f.sim->server("TPV01").journal().clear();
    actualizar(w, 1, {0});
    EXPECT_EQ(lineas(w.textoResultado()), QStringList{"ERROR[Actualizar]:El origen y el destino son la misma base de datos: " +
                                                      ds("TPV01").toUpper() + ".vexadis_tpv"});
    EXPECT_TRUE(journal("TPV01").empty());
    EXPECT_FALSE(recibioAlgo("CENTRAL", "UPDATE"));
    botonesHabilitados(w);

    // Another database on the same till is a copy like any other.
    texto(w, "txtDBDestino")->setText("VexaMODA");
    boton(w, "cmdActualizar")->click();
    esperar(w);
    EXPECT_EQ(lineas(w.textoResultado()).back(), "Errores:           0");
}

TEST_F(updateActualizar, ABridgePassOntoItselfIsRefusedBeforeAnythingIsSent)
{
    // The target till is the central server itself, and its database the bridge.
    tpvs({{"1", ds("TPV01"), "2", "'Origen'"}, {"2", "central", "2", "'Central'"}});
    frmActualizarCaja& w = abrir();
    texto(w, "txtDBDestino")->setText("TPV_Brige");
    f.sim->server("TPV01").journal().clear();
    f.sim->server("CENTRAL").journal().clear();
    actualizar(w, 1, {6});
    EXPECT_EQ(lineas(w.textoResultado()),
              QStringList{"ERROR[Actualizar]:El origen y el destino son la misma base de datos: central.TPV_Brige"});
    EXPECT_TRUE(journal("TPV01").empty());
    EXPECT_TRUE(journal("CENTRAL").empty());

    // The source's own database being the bridge is refused too.
    tpvs({{"1", "CENTRAL", "2", "'Central'"}, {"2", ds("TPV02"), "2", "'Destino'"}});
    frmActualizarCaja& w2 = abrir();
    texto(w2, "txtDBOrigen")->setText("tpv_brige");
    f.sim->server("CENTRAL").journal().clear();
    actualizar(w2, 1, {6});
    EXPECT_EQ(lineas(w2.textoResultado()),
              QStringList{"ERROR[Actualizar]:El origen y el destino son la misma base de datos: CENTRAL.TPV_Brige"});
    EXPECT_TRUE(journal("CENTRAL").empty());
}

TEST_F(updateActualizar, TheWindowCannotBeClosedWhileARunIsGoingOn)
{
    // Closing asks whether to stop the run; answered No, the run goes on.
    ui.answers = {platform::ui::vbNo};
    frmActualizarCaja& w = abrir();
    bool cerrada = true, cerrarHabilitado = true, actualizarHabilitado = true;
    int veces = 0;
    combo(w, "cboCajaDestino")->setCurrentIndex(1);
    esperarPings(w);
    ui.alDoEvents = [&] {
        if (veces++ != 0) return;
        cerrarHabilitado = boton(w, "cmdCerrar")->isEnabled();
        actualizarHabilitado = boton(w, "cmdActualizar")->isEnabled();
        cerrada = w.close();
    };
    actualizar(w, 1, {0});
    ui.alDoEvents = nullptr;
    EXPECT_GT(veces, 1);
    EXPECT_FALSE(cerrada);
    EXPECT_FALSE(cerrarHabilitado);
    EXPECT_FALSE(actualizarHabilitado);
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].prompt, ventanas::preguntaCerrar());
    EXPECT_EQ(lineas(w.textoResultado()).back(), "Errores:           0");
    EXPECT_TRUE(w.close());
}

TEST_F(updateActualizar, ATableCreatedWithoutTheSourcesDefinitionSaysSoOnItsLine)
{
    // The source's catalog cannot be read: the missing table comes from the structure copy.
    f.sim->server("TPV01").failNext(" FROM sys\\.columns ", 229, "The SELECT permission was denied on the object 'columns'.");
    frmActualizarCaja& w = abrir();
    actualizar(w, 1, {0});
    const QStringList l = lineas(w.textoResultado());
    EXPECT_TRUE(l.contains(linea("Familias", "2  Registros importados (creada sin claves ni valores por defecto)")))
        << w.textoResultado().toStdString();
    EXPECT_TRUE(l.contains(linea("Articulos", "3  Registros importados"))) << w.textoResultado().toStdString();
    EXPECT_EQ(l.back(), "Errores:           0");
}
