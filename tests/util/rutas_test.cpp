#include "platform/sistema/unidades_fixture.h"

#include "platform/sistema/sistema.h"
#include "util/clsutil.h"

using platform::sistema::existeArchivo;
using platform::sistema::rutaLocal;
using utiltest::kRutaActualizador;

namespace {

class Rutas : public utiltest::UnidadesFixture {};

TEST_F(Rutas, mapsDriveLettersUnderTheRootAndTurnsBackslashes)
{
    struct Caso { QString windows; QString relativa; };
    const Caso casos[] = {
        {QStringLiteral("D:\\Vexa\\VexaDBUPDATE.exe"), QStringLiteral("d/Vexa/VexaDBUPDATE.exe")},
        {QStringLiteral("c:\\a\\b\\"), QStringLiteral("c/a/b/")},
        {QStringLiteral("E:"), QStringLiteral("e")},
        {QStringLiteral("F:carpeta\\x.txt"), QStringLiteral("f/carpeta/x.txt")},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(rutaLocal(c.windows), local(c.relativa)) << c.windows.toStdString();
}

TEST_F(Rutas, leavesPathsWithoutADriveInPlace)
{
    EXPECT_EQ(rutaLocal(QStringLiteral("sub\\dir\\a.txt")), QStringLiteral("sub/dir/a.txt"));
    EXPECT_EQ(rutaLocal(QStringLiteral("\\\\srv\\share\\a")), QStringLiteral("//srv/share/a"));
    EXPECT_EQ(rutaLocal(QStringLiteral("/ya/local")), QStringLiteral("/ya/local"));
    EXPECT_EQ(rutaLocal(QString()), QString());
}

TEST_F(Rutas, rootDefaultsToMntAndTakesNoDoubleSlash)
{
    platform::empresa::settings::remove(QStringLiteral("Sistema/RaizUnidades"));
    EXPECT_EQ(rutaLocal(QStringLiteral("D:\\a")), QStringLiteral("/mnt/d/a"));

    platform::empresa::settings::setValue(QStringLiteral("Sistema/RaizUnidades"), raiz.path() + QStringLiteral("/"));
    EXPECT_EQ(rutaLocal(QStringLiteral("D:\\a")), local(QStringLiteral("d/a")));
}

TEST_F(Rutas, onlyANormalFileExists)
{
    crearArchivo(QStringLiteral("d/Vexa/archivo.exe"));
    ASSERT_TRUE(QDir().mkpath(local(QStringLiteral("d/Vexa/carpeta.exe"))));
    crearArchivo(QStringLiteral("e"));  // a "drive" that is a file

    EXPECT_TRUE(existeArchivo(QStringLiteral("D:\\Vexa\\archivo.exe")));
    EXPECT_FALSE(existeArchivo(QStringLiteral("D:\\Vexa\\carpeta.exe")));
    EXPECT_FALSE(existeArchivo(QStringLiteral("D:\\Vexa\\falta.exe")));
    EXPECT_FALSE(existeArchivo(QStringLiteral("E:\\Vexa\\archivo.exe")));
    EXPECT_FALSE(existeArchivo(QStringLiteral("F:\\Vexa\\archivo.exe")));  // no such drive
    EXPECT_FALSE(existeArchivo(QString()));
}

class BuscarActualizador : public utiltest::UnidadesFixture {
protected:
    void instalarEn(char unidad) { crearArchivo(QChar(unidad) + kRutaActualizador.mid(1).replace(QLatin1Char('\\'), QLatin1Char('/'))); }
    QString rutaEn(char unidad) { return QChar(unidad).toUpper() + kRutaActualizador; }
    clsUtil util;
};

TEST_F(BuscarActualizador, theFirstDriveHoldingItWins)
{
    instalarEn('d');
    instalarEn('e');
    EXPECT_EQ(util.ObtenerPath_VexaDBUPDATE(), rutaEn('d'));
}

TEST_F(BuscarActualizador, passesOverDrivesWithoutIt)
{
    ASSERT_TRUE(QDir().mkpath(local(QStringLiteral("d"))));  // an empty drive
    crearArchivo(QStringLiteral("c"));                       // a drive that is a file, not a folder
    instalarEn('e');
    EXPECT_EQ(util.ObtenerPath_VexaDBUPDATE(), rutaEn('e'));
}

TEST_F(BuscarActualizador, aFolderOfThatNameIsNotTheUpdater)
{
    ASSERT_TRUE(QDir().mkpath(local(QStringLiteral("c/Vexa/VexaGest/Comun/VexaDBUPDATE/VexaDBUPDATE_2000/VexaDBUPDATE.exe"))));
    instalarEn('f');
    EXPECT_EQ(util.ObtenerPath_VexaDBUPDATE(), rutaEn('f'));
}

TEST_F(BuscarActualizador, givesEmptyWhenNoDriveHoldsIt)
{
    instalarEn('g');  // beyond F: never searched
    EXPECT_EQ(util.ObtenerPath_VexaDBUPDATE(), QString());
}

} // namespace
