#include "unidades_fixture.h"

#include "platform/error.h"
#include "platform/privado.h"
#include "platform/sistema/sistema.h"

#include <QElapsedTimer>
#include <QThread>

#include <optional>

using platform::sistema::iniciarProceso;
using utiltest::kCarpetaActualizador;
using utiltest::kRutaActualizador;

namespace {

// The stand-in updater on drive D, and a place for its record.
class IniciarProceso : public utiltest::UnidadesFixture {
protected:
    void SetUp() override
    {
        UnidadesFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(salidas.isValid());
        copiarPrograma(QStringLiteral(ACTUALIZADOR_FALSO), carpetaLocal() + QStringLiteral("VexaDBUPDATE.exe"));
        salida = salidas.filePath(QStringLiteral("registro.txt"));
        previa = qEnvironmentVariableIsSet("ACTUALIZADOR_SALIDA") ? std::optional(qgetenv("ACTUALIZADOR_SALIDA")) : std::nullopt;
        qputenv("ACTUALIZADOR_SALIDA", salida.toLocal8Bit());
    }
    void TearDown() override
    {
        if (previa) qputenv("ACTUALIZADOR_SALIDA", *previa);
        else qunsetenv("ACTUALIZADOR_SALIDA");
        UnidadesFixture::TearDown();
    }

    static QString carpetaLocal() { return QStringLiteral("d/Vexa/VexaGest/Comun/VexaDBUPDATE/VexaDBUPDATE_2000/"); }
    static QString programa() { return QLatin1Char('D') + kRutaActualizador; }
    static QString carpeta() { return QLatin1Char('D') + kCarpetaActualizador; }

    // The stand-in's record once it has written it: its directory, then its arguments.
    static std::optional<QStringList> esperarRegistro(const QString& ruta)
    {
        QElapsedTimer reloj;
        reloj.start();
        while (!QFileInfo::exists(ruta)) {
            if (reloj.elapsed() > 20000) return std::nullopt;
            QThread::msleep(20);
        }
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
        QStringList lineas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
        return lineas;
    }

    QString carpetaReal() const { return QFileInfo(local(carpetaLocal())).canonicalFilePath(); }

    QTemporaryDir salidas;
    QString salida;
    std::optional<QByteArray> previa;
};

struct Arranque {
    const char* nombre;
    QString linea;  // after the program's path
    QStringList argumentos;
};

class IniciarProcesoArgumentos : public IniciarProceso, public ::testing::WithParamInterface<Arranque> {};

TEST_P(IniciarProcesoArgumentos, startsTheProgramInItsFolderWithTheSplitArguments)
{
    iniciarProceso(programa() + GetParam().linea, carpeta());

    const std::optional<QStringList> registro = esperarRegistro(salida);
    ASSERT_TRUE(registro) << "the updater left no record";
    ASSERT_FALSE(registro->isEmpty());
    EXPECT_EQ(registro->first(), carpetaReal());
    EXPECT_EQ(registro->mid(1), GetParam().argumentos);
    // The line holds the password: its record is not for other users.
    EXPECT_EQ(platform::privado::modo(salida), 0600u);
}

INSTANTIATE_TEST_SUITE_P(Tabla, IniciarProcesoArgumentos, ::testing::Values(
    // An empty snapshot file leaves two blanks; a database name with a blank arrives as two arguments.
    Arranque{"updaterLine", QStringLiteral(" 127.0.0.1,1433  Base Datos  vexa s3cr3t"),
             {"127.0.0.1,1433", "Base", "Datos", "vexa", "s3cr3t"}},
    // No shell sees the line.
    Arranque{"shellCharacters", QStringLiteral(" $HOME;echo *|x 'q' \"a b\" `id`"),
             {"$HOME;echo", "*|x", "'q'", "a b", "`id`"}}),
    [](const ::testing::TestParamInfo<Arranque>& i) { return std::string(i.param.nombre); });

TEST_F(IniciarProceso, aProgramNamedWithoutAFolderIsTakenFromTheGivenFolder)
{
    iniciarProceso(QStringLiteral("VexaDBUPDATE.exe uno"), carpeta());
    const std::optional<QStringList> registro = esperarRegistro(salida);
    ASSERT_TRUE(registro) << "the updater left no record";
    EXPECT_EQ(*registro, (QStringList{carpetaReal(), QStringLiteral("uno")}));
}

TEST_F(IniciarProceso, theStandInWritesBesideItselfWithoutAnOutputFile)
{
    qunsetenv("ACTUALIZADOR_SALIDA");
    iniciarProceso(programa() + QStringLiteral(" uno"), carpeta());
    const std::optional<QStringList> registro = esperarRegistro(local(carpetaLocal() + QStringLiteral("actualizador.txt")));
    ASSERT_TRUE(registro) << "the updater left no record in its folder";
    EXPECT_EQ(*registro, (QStringList{carpetaReal(), QStringLiteral("uno")}));
}

TEST_F(IniciarProceso, theStartedProcessIsSeenRunningThenEnded)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "the stand-in waits on nothing there";
#else
    // A program of the system by its full path, as a process that runs a while.
    const qint64 pid = iniciarProceso(QStringLiteral("/bin/sleep 1"), carpeta());
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(platform::sistema::procesoTerminado(pid));
    QElapsedTimer espera;
    espera.start();
    while (!platform::sistema::procesoTerminado(pid) && espera.elapsed() < 10000) QThread::msleep(20);
    EXPECT_TRUE(platform::sistema::procesoTerminado(pid));
#endif
}

struct Fallo {
    const char* nombre;
    QString programa;
    QString carpeta;
    int32_t numero;
    QString descripcion;
};

class IniciarProcesoFallos : public IniciarProceso, public ::testing::WithParamInterface<Fallo> {};

TEST_P(IniciarProcesoFallos, failsWithoutShowingTheCommandLine)
{
    crearArchivo(carpetaLocal() + QStringLiteral("NoEjecutable.exe"), "texto");
    const QString linea = GetParam().programa + QStringLiteral(" SRV  Base VexaPOS.snp vexa s3cr3t");
    try {
        iniciarProceso(linea, GetParam().carpeta);
        FAIL() << "no error raised";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number(), GetParam().numero);
        EXPECT_EQ(e.description(), GetParam().descripcion);
        EXPECT_FALSE(e.description().contains(QStringLiteral("s3cr3t")));
    }
    EXPECT_FALSE(QFileInfo::exists(salida));
}

const QString kRuta76 = QStringLiteral("No se encuentra la ruta de acceso.");
const QString kArchivo53 = QStringLiteral("No se encuentra el archivo.");

INSTANTIATE_TEST_SUITE_P(Tabla, IniciarProcesoFallos, ::testing::Values(
    Fallo{"emptyFolder", QStringLiteral("D") + kRutaActualizador, QString(), 76, kRuta76},
    Fallo{"missingFolder", QStringLiteral("D") + kRutaActualizador, QStringLiteral("D:\\NoExiste\\"), 76, kRuta76},
    Fallo{"folderOnAMissingDrive", QStringLiteral("D") + kRutaActualizador, QStringLiteral("F:\\"), 76, kRuta76},
    Fallo{"missingProgram", QStringLiteral("D") + kCarpetaActualizador + QStringLiteral("Falta.exe"),
          QStringLiteral("D") + kCarpetaActualizador, 53, kArchivo53},
    Fallo{"programIsAFolder", QStringLiteral("D:\\Vexa"), QStringLiteral("D") + kCarpetaActualizador, 53, kArchivo53},
    Fallo{"programCannotRun", QStringLiteral("D") + kCarpetaActualizador + QStringLiteral("NoEjecutable.exe"),
          QStringLiteral("D") + kCarpetaActualizador, 5, QStringLiteral("Llamada a procedimiento o argumento no válidos.")}),
    [](const ::testing::TestParamInfo<Fallo>& i) { return std::string(i.param.nombre); });

} // namespace
