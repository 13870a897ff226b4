// "Comprobar" in the update window: the route the window's choices give,
// checked on the worker, shown in the box and kept as a run's record, with
// nothing but reads reaching the tills.

#include "ventana_fixture.h"

#include <QDir>

#include <algorithm>

using namespace updatetest;

namespace {

class updateComprobar : public VentanaFixture {
protected:
    void comprobar(frmActualizarCaja& w, int destino, std::initializer_list<int> opciones)
    {
        actualizar(w, destino, opciones, "cmdComprobar");
    }
    // The box's lines with the measured ones (the round trip and the estimate) reduced to their names.
    static QStringList sinMedidas(const QStringList& l)
    {
        QStringList r;
        for (const QString& s : l)
            r << (s.startsWith("Ida y vuelta a ") || s.startsWith("Tiempo estimado") ? s.left(50).trimmed() : s);
        return r;
    }
    void soloLecturas(const std::string& server)
    {
        for (const std::string& s : journal(server))
            EXPECT_TRUE((s.rfind("SELECT ", 0) == 0 && s.find(" INTO ") == std::string::npos) || s.rfind("SET ", 0) == 0)
                << server << " received: " << s;
    }
};

} // namespace

TEST_F(updateComprobar, DirectCheckShowsWhatTheRunWouldMeetAndKeepsItAsARecord)
{
    frmActualizarCaja& w = abrir();
    comprobar(w, 1, {0});

    const QString origen = ds("TPV01"), destino = ds("TPV02");
    const QStringList esperado = {
        "Comprobar Directa: " + origen + ".VexaDis_TPV --> " + destino + ".VexaDis_TPV",
        linea("Base de datos VexaDis_TPV", "existe"),
        linea("Servidor vinculado " + origen, "se registrará en " + destino),
        "Ida y vuelta a " + destino,
        "Tiempo estimado",
        linea("Articulos", "origen 3 filas; destino 1 filas"),
        linea("Familias", "origen 2 filas; se creará"),
        "Tablas: 2; fallarán: 0",
        "",
        "Comprobación terminada; no se ha cambiado nada en los servidores",
    };
    EXPECT_EQ(sinMedidas(lineas(w.textoResultado())), esperado);
    soloLecturas("TPV01");
    soloLecturas("TPV02");
    EXPECT_EQ(consulta("TPV02", "VexaDis_TPV", "SELECT Descripcion FROM Articulos"), (std::vector<testsupport::Row>{{"viejo"}}));

    // Kept as a run's record of its own, with the box's text.
    const QStringList guardados = QDir(ejecuciones.path()).entryList(QDir::Files);
    ASSERT_EQ(guardados.size(), 1);
    EXPECT_TRUE(guardados[0].startsWith("comprobar_")) << guardados[0].toStdString();
    QFile registro(QDir(ejecuciones.path()).filePath(guardados[0]));
    ASSERT_TRUE(registro.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(registro.readAll()).contains(linea("Familias", "origen 2 filas; se creará")));
    EXPECT_TRUE(boton(w, "cmdActualizar")->isEnabled());
    EXPECT_TRUE(boton(w, "cmdComprobar")->isEnabled());
}

TEST_F(updateComprobar, BridgeCheckShowsBothLegs)
{
    frmActualizarCaja& w = abrir();
    comprobar(w, 1, {6});
    const QStringList l = lineas(w.textoResultado());
    const auto empieza = [&](const QString& inicio) {
        return std::count_if(l.begin(), l.end(), [&](const QString& s) { return s.startsWith(inicio); });
    };
    EXPECT_EQ(empieza("Comprobar Origen -> puente: " + ds("TPV01") + ".VexaDis_TPV --> "), 1) << l.join("\n").toStdString();
    EXPECT_EQ(empieza("Comprobar Puente -> destino: "), 1);
    EXPECT_EQ(empieza("Tablas del origen leídas en " + ds("TPV01") + ".VexaDis_TPV"), 1);
    EXPECT_EQ(empieza("Tablas: 2; fallarán: 0"), 2);
    for (const char* s : {"TPV01", "TPV02"}) soloLecturas(s);
    // The bridge is neither dropped nor created by a check.
    for (const std::string& s : journal("CENTRAL")) EXPECT_EQ(s.find("DATABASE TPV_Brige"), std::string::npos) << s;
}

TEST_F(updateComprobar, WithoutARouteItAsksForOne)
{
    frmActualizarCaja& w = abrir();
    combo(w, "cboCajaDestino")->setCurrentIndex(1);
    esperarPings(w);
    boton(w, "cmdComprobar")->click();
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_TRUE(ui.asked[0].prompt.contains("Importación directa"));
    EXPECT_FALSE(w.actualizando());
    EXPECT_TRUE(journal("TPV01").empty());
}
