// soporte-cli comprobar on the demo: the check of a direct and a bridge route
// held against what the servers hold, a table seeded to fail, nothing but
// reads reaching any server, and its exit codes (its bad arguments are with
// the others' in argumentos_test.cpp); and actualizar --verificar,
// whose verification is held against the servers' own counts.

#include "cli_fixture.h"

#include <QJsonArray>

#include <algorithm>
#include <cctype>

namespace {

using clitest::CliDemo;

QStringList orden(const QString& nombre, std::initializer_list<QString> mas)
{
    QStringList args{nombre, QStringLiteral("--aplicacion"), QStringLiteral("VexaPOS"), QStringLiteral("--origen"),
                     QStringLiteral("1/1")};
    for (const QString& m : mas) args << m;
    return args;
}

class CliComprobar : public CliDemo {
protected:
    // Every statement a server received since the journals were cleared is a
    // SELECT that writes nowhere (no INTO) or a SET: nothing else changes a server.
    void soloLecturas(const std::string& server)
    {
        const auto entradas = sim->server(server).journal().entries();
        EXPECT_FALSE(entradas.empty()) << server;
        for (const auto& e : entradas) {
            if (e.kind != sqlsim::JournalEntry::Kind::Batch && e.kind != sqlsim::JournalEntry::Kind::Linked) continue;
            std::string texto;
            for (char c : e.text) texto += char(std::toupper(static_cast<unsigned char>(c)));
            size_t desde = 0;
            while (desde <= texto.size()) {
                const size_t fin = std::min(texto.find('\n', desde), texto.size());
                const std::string linea = texto.substr(desde, fin - desde);
                desde = fin + 1;
                const size_t empieza = linea.find_first_not_of(" \r\t");
                if (empieza == std::string::npos) continue;
                const std::string s = linea.substr(empieza);
                EXPECT_TRUE((s.rfind("SELECT ", 0) == 0 && s.find(" INTO ") == std::string::npos) || s.rfind("SET ", 0) == 0)
                    << server << " received: " << e.text;
            }
        }
    }

    // TPV02's Marcas gets a column TPV01's lacks: the copy into it will fail.
    void sembrarColumnaDeMas()
    {
        consulta("TPV02", "VexaDis_TPV", "ALTER TABLE Marcas ADD Extra int NULL");
        for (const char* s : {"CENTRAL", "TPV01", "TPV02", "TPV03"}) sim->server(s).journal().clear();
    }

    static const QJsonObject* tabla(const QJsonArray& tablas, const QString& nombre, QJsonObject& guardada)
    {
        for (const QJsonValue& v : tablas)
            if (v.toObject()[QStringLiteral("nombre")].toString() == nombre) {
                guardada = v.toObject();
                return &guardada;
            }
        return nullptr;
    }

    // Each table's rows, as the check gives them, are those the servers hold.
    void filasComoEnLosServidores(const QJsonObject& tramo, const std::string& origen, const std::string& destino)
    {
        const QJsonArray tablas = tramo[QStringLiteral("tablas")].toArray();
        EXPECT_GT(tablas.size(), 10);
        for (const QJsonValue& v : tablas) {
            const QJsonObject t = v.toObject();
            const std::string nombre = t[QStringLiteral("nombre")].toString().toStdString();
            EXPECT_EQ(t[QStringLiteral("filasOrigen")].toInteger(-1), filas(origen, "VexaDis_TPV", nombre)) << nombre;
            if (t[QStringLiteral("seCreara")].toBool()) EXPECT_TRUE(t[QStringLiteral("filasDestino")].isNull()) << nombre;
            else EXPECT_EQ(t[QStringLiteral("filasDestino")].toInteger(-1), filas(destino, "VexaDis_TPV", nombre)) << nombre;
        }
    }
};

class CliComprobarRuta : public CliComprobar, public ::testing::WithParamInterface<bool> {};

TEST_P(CliComprobarRuta, TheCheckSaysWhatTheServersHoldAndChangesNothing)
{
    const bool puente = GetParam();
    sembrarColumnaDeMas();
    const long marcas = filas("TPV02", "VexaDis_TPV", "Marcas");
    for (const char* s : {"CENTRAL", "TPV01", "TPV02"}) sim->server(s).journal().clear();
    const QString informe = carpeta(QStringLiteral("informe.json"));
    QStringList args = orden(QStringLiteral("comprobar"), {QStringLiteral("--destino"), QStringLiteral("12"),
                                                           QStringLiteral("--json"), informe});
    if (puente) args << QStringLiteral("--puente");
    const auto s = ejecutar(args);
    ASSERT_EQ(s.codigo, 1) << s.out.toStdString() << s.err.toStdString();

    soloLecturas("TPV01");
    soloLecturas("TPV02");
    soloLecturas("CENTRAL");
    EXPECT_EQ(filas("TPV02", "VexaDis_TPV", "Marcas"), marcas);
    const auto extra = consulta("TPV02", "VexaDis_TPV", "SELECT COUNT(*) FROM sys.columns WHERE name = 'Extra'");
    ASSERT_FALSE(extra.empty());
    EXPECT_EQ(*extra[0][0], "1");

    const QJsonObject j = jsonDe(informe);
    EXPECT_EQ(j[QStringLiteral("orden")].toString(), QStringLiteral("comprobar"));
    EXPECT_EQ(j[QStringLiteral("codigoSalida")].toInt(), 1);
    const QJsonArray cajas = j[QStringLiteral("cajas")].toArray();
    ASSERT_EQ(cajas.size(), 1);
    const QJsonObject caja = cajas[0].toObject();
    EXPECT_EQ(caja[QStringLiteral("resultado")].toString(), QStringLiteral("con_errores"));
    const QJsonObject c = caja[QStringLiteral("comprobacion")].toObject();
    EXPECT_FALSE(c[QStringLiteral("conErrores")].toBool());
    const QJsonArray tramos = c[QStringLiteral("tramos")].toArray();
    ASSERT_EQ(tramos.size(), puente ? 2 : 1);
    const QJsonObject haciaCaja = tramos.last().toObject();
    EXPECT_EQ(haciaCaja[QStringLiteral("srvDestino")].toString(), QStringLiteral("TPV02"));
    EXPECT_TRUE(haciaCaja[QStringLiteral("baseDestinoExiste")].toBool());
    EXPECT_EQ(haciaCaja[QStringLiteral("fallaran")].toInt(), 1);
    // The bridge's second leg reads the source till's tables: the rows are TPV01's.
    filasComoEnLosServidores(haciaCaja, "TPV01", "TPV02");
    if (puente) {
        for (const QJsonValue& v : tramos[0].toObject()[QStringLiteral("tablas")].toArray()) {
            const QJsonObject t = v.toObject();
            EXPECT_EQ(t[QStringLiteral("filasOrigen")].toInteger(-1),
                      filas("TPV01", "VexaDis_TPV", t[QStringLiteral("nombre")].toString().toStdString()));
        }
    }

    // The table that will fail comes first, and says why.
    const QJsonObject primera = haciaCaja[QStringLiteral("tablas")].toArray()[0].toObject();
    EXPECT_EQ(primera[QStringLiteral("nombre")].toString(), QStringLiteral("Marcas"));
    EXPECT_TRUE(primera[QStringLiteral("fallara")].toBool());
    EXPECT_EQ(primera[QStringLiteral("faltanEnOrigen")].toArray(), QJsonArray{QStringLiteral("Extra")});
    EXPECT_FALSE(primera[QStringLiteral("fallos")].toArray().isEmpty());

    // The lines printed are the box's, and the record keeps them.
    QStringList impresas;
    for (const QString& linea : s.out.split(u'\n'))
        if (!linea.isEmpty() && !linea.startsWith(QStringLiteral("Caja 2/12")) && !linea.startsWith(QStringLiteral("Cajas: ")))
            impresas << linea;
    QStringList caja_;
    for (const QJsonValue& v : caja[QStringLiteral("lineas")].toArray()) caja_ << v.toString();
    EXPECT_EQ(impresas, caja_);
    EXPECT_TRUE(impresas.contains(QStringLiteral("Comprobación terminada; no se ha cambiado nada en los servidores")))
        << s.out.toStdString();
    ASSERT_EQ(registros().size(), 1);
    EXPECT_TRUE(registros()[0].startsWith(QStringLiteral("comprobar_"))) << registros()[0].toStdString();
    EXPECT_EQ(caja[QStringLiteral("registro")].toString(),
              carpeta(QStringLiteral("datos/SoporteTPV/ejecuciones/")) + registros()[0]);
}

INSTANTIATE_TEST_SUITE_P(Rutas, CliComprobarRuta, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Puente" : "Directa"; });

struct CasoSalida {
    const char* nombre;
    bool sembrar;
    QStringList mas;
    int codigo;
};

TEST_F(CliComprobar, ExitCodesSayWhetherTablesWillFail)
{
    const CasoSalida casos[] = {
        {"nothing will fail", false, {QStringLiteral("--destino"), QStringLiteral("12")}, 0},
        {"a table will fail", true, {QStringLiteral("--destino"), QStringLiteral("12")}, 1},
        // Nothing is asked, even of a route that would drop the target (so its tables fit): no --si.
        {"the target would be dropped", false, {QStringLiteral("--destino"), QStringLiteral("12"), QStringLiteral("--eliminar-destino")}, 0},
        // TPV04 does not answer: the check cannot read it; the other till is still checked.
        {"a till cannot be read", false, {QStringLiteral("--destino"), QStringLiteral("2/44,33")}, 2},
    };
    for (const CasoSalida& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        if (caso.sembrar) sembrarColumnaDeMas();
        QStringList args = orden(QStringLiteral("comprobar"), {QStringLiteral("--json"), QStringLiteral("-"),
                                                               QStringLiteral("--silencioso")});
        args << caso.mas;
        const auto s = ejecutar(args);
        EXPECT_EQ(s.codigo, caso.codigo) << s.err.toStdString();
        if (caso.codigo == 2) {
            const QJsonArray cajas = json(s.out)[QStringLiteral("cajas")].toArray();
            ASSERT_EQ(cajas.size(), 2);
            EXPECT_EQ(cajas[0].toObject()[QStringLiteral("resultado")].toString(), QStringLiteral("fallida"));
            EXPECT_EQ(cajas[1].toObject()[QStringLiteral("resultado")].toString(), QStringLiteral("hecho"));
        }
    }
    for (const char* s : {"TPV01", "TPV02", "TPV03"}) soloLecturas(s);
}

TEST_F(CliComprobar, CtrlCStopsTheCheckWithCode130)
{
    // TPV02 holds the check's read of its columns while the check is stopped; the check
    // ends at its next statement.
    sim->server("TPV02").addDelay("FROM INFORMATION_SCHEMA\\.COLUMNS", std::chrono::milliseconds(1500));
    bool enviada = false;
    const auto s = ejecutar(orden(QStringLiteral("comprobar"), {QStringLiteral("--destino"), QStringLiteral("12,33"),
                                                                QStringLiteral("--json"), carpeta(QStringLiteral("i.json"))}),
                            [&](QProcess& p, const QString&) {
                                for (const auto& e : sim->server("TPV02").journal().entries())
                                    if (e.text.find("INFORMATION_SCHEMA.COLUMNS") != std::string::npos) {
                                        ::kill(pid_t(p.processId()), SIGINT);
                                        enviada = true;
                                        return true;
                                    }
                                return false;
                            });
    ASSERT_TRUE(enviada) << s.err.toStdString();
    EXPECT_EQ(s.codigo, 130) << s.out.toStdString() << s.err.toStdString();
    const QJsonArray cajas = jsonDe(carpeta(QStringLiteral("i.json")))[QStringLiteral("cajas")].toArray();
    ASSERT_EQ(cajas.size(), 2);
    EXPECT_EQ(cajas[0].toObject()[QStringLiteral("resultado")].toString(), QStringLiteral("cancelada"));
    EXPECT_EQ(cajas[1].toObject()[QStringLiteral("resultado")].toString(), QStringLiteral("sin_empezar"));
    EXPECT_TRUE(sim->server("TPV03").journal().entries().empty());
}

TEST_F(CliComprobar, VerifiedRunReportsTheCountsTheServersHold)
{
    const QString informe = carpeta(QStringLiteral("informe.json"));
    const auto s = ejecutar(orden(QStringLiteral("actualizar"), {QStringLiteral("--destino"), QStringLiteral("12"),
                                                                 QStringLiteral("--verificar"), QStringLiteral("--json"), informe}));
    ASSERT_EQ(s.codigo, 0) << s.out.toStdString() << s.err.toStdString();
    const QJsonObject caja = jsonDe(informe)[QStringLiteral("cajas")].toArray()[0].toObject();
    const QJsonObject v = caja[QStringLiteral("verificacion")].toObject();
    ASSERT_FALSE(v.isEmpty()) << s.out.toStdString();
    EXPECT_TRUE(v[QStringLiteral("conSuma")].toBool());
    EXPECT_EQ(v[QStringLiteral("distintas")].toInt(), 0);
    const int verificadas = v[QStringLiteral("verificadas")].toInt();
    EXPECT_EQ(v[QStringLiteral("iguales")].toInt(), verificadas);
    EXPECT_EQ(verificadas, caja[QStringLiteral("tablasImportadas")].toInt());
    // The summary's line came through the window's formatter.
    EXPECT_TRUE(s.out.split(u'\n').contains(v[QStringLiteral("linea")].toString())) << s.out.toStdString();
    EXPECT_TRUE(v[QStringLiteral("linea")].toString().startsWith(QStringLiteral("Verificadas %1 tablas: iguales %1, distintas 0").arg(verificadas)));

    const QJsonArray tablas = v[QStringLiteral("tablas")].toArray();
    ASSERT_EQ(tablas.size(), verificadas);
    for (const QJsonValue& x : tablas) {
        const QJsonObject t = x.toObject();
        const std::string nombre = t[QStringLiteral("tabla")].toString().toStdString();
        const QJsonObject origen = t[QStringLiteral("origen")].toObject(), destino = t[QStringLiteral("destino")].toObject();
        EXPECT_EQ(origen[QStringLiteral("filas")].toInteger(-1), filas("TPV01", "VexaDis_TPV", nombre)) << nombre;
        EXPECT_EQ(destino[QStringLiteral("filas")].toInteger(-1), filas("TPV02", "VexaDis_TPV", nombre)) << nombre;
        EXPECT_TRUE(origen[QStringLiteral("sumada")].toBool()) << nombre;
        EXPECT_EQ(origen[QStringLiteral("suma")], destino[QStringLiteral("suma")]) << nombre;
        EXPECT_TRUE(t[QStringLiteral("iguales")].toBool()) << nombre;
        EXPECT_TRUE(t[QStringLiteral("diferencia")].isNull()) << nombre;
    }
}

} // namespace
