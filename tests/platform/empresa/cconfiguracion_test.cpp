#include "empresa_store.h"

#include "platform/empresa/cconfiguracion.h"
#include "platform/empresa/cdescifrador.h"
#include "platform/error.h"

#include <QFile>

namespace settings = platform::empresa::settings;
using platform::empresa::cConfiguracion;

namespace {

class Configuracion : public empresatest::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        cadena = platform::empresa::Cifrar(QStringLiteral("Data Source=CENTRAL;Password=Pw.de.prueba;"),
                                           settings::claveDescifrado());
        escribir(QStringLiteral("vexagest"));
    }

    void escribir(const QString& grupo)
    {
        settings::setValue(grupo + QStringLiteral("/BaseDatos"), QStringLiteral("VexaDis"));
        settings::setValue(grupo + QStringLiteral("/CadenaConexion"), cadena);
        settings::setValue(grupo + QStringLiteral("/TimeoutConexion"), 15);
        settings::setValue(grupo + QStringLiteral("/TimeoutComando"), 30);
    }

    // The error LeerConfiguracion raises for "VexaGEST".
    platform::Error errorAlLeer()
    {
        cConfiguracion c;
        c.Inicializar(QStringLiteral("VexaGEST"));
        try {
            c.LeerConfiguracion();
        } catch (const platform::Error& e) {
            return e;
        }
        ADD_FAILURE() << "LeerConfiguracion raised nothing";
        return platform::Error(0, {});
    }

    QString cadena;
};

TEST_F(Configuracion, ReadsTheStoredValuesWhateverTheCaseOfTheName)
{
    for (const char* nombre : {"VexaGEST", "VexaGest", "vexagest", "VEXAGEST"}) {
        SCOPED_TRACE(nombre);
        cConfiguracion c;
        c.Inicializar(QString::fromUtf8(nombre));
        c.LeerConfiguracion();
        EXPECT_EQ(c.BaseDatos(), QStringLiteral("VexaDis"));
        EXPECT_EQ(c.CadenaConexion(), cadena);  // still enciphered
        EXPECT_EQ(c.TimeoutConexion(), 15);
        EXPECT_EQ(c.TimeoutComando(), 30);
        EXPECT_EQ(c.Usuario(), QString());  // optional, not stored
        EXPECT_EQ(c.Clave(), QString());
    }
}

TEST_F(Configuracion, FindsAGroupWrittenByHandInAnotherCase)
{
    settings::remove(QStringLiteral("vexagest"));
    escribir(QStringLiteral("VexaGEST"));
    settings::setValue(QStringLiteral("VexaGEST/Usuario"), QStringLiteral("sb1:usuario"));
    cConfiguracion c;
    c.Inicializar(QStringLiteral("VexaGest"));
    c.LeerConfiguracion();
    EXPECT_EQ(c.BaseDatos(), QStringLiteral("VexaDis"));
    EXPECT_EQ(c.Usuario(), QStringLiteral("sb1:usuario"));
}

TEST_F(Configuracion, NothingIsReadBeforeLeerConfiguracion)
{
    cConfiguracion c;
    c.Inicializar(QStringLiteral("VexaGEST"));
    EXPECT_EQ(c.BaseDatos(), QString());
    EXPECT_EQ(c.CadenaConexion(), QString());
    EXPECT_EQ(c.TimeoutConexion(), 0);
    EXPECT_EQ(c.TimeoutComando(), 0);
}

TEST_F(Configuracion, TimeOutsAreIntegersPassedThroughUnchanged)
{
    const struct {
        QVariant guardado;
        int16_t leido;
    } casos[] = {{0, 0}, {QStringLiteral("0"), 0}, {QStringLiteral(" 45 "), 45}, {32767, 32767},
                 {QStringLiteral("-32768"), -32768}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.guardado.toString().toStdString());
        settings::setValue(QStringLiteral("vexagest/TimeoutConexion"), c.guardado);
        settings::setValue(QStringLiteral("vexagest/TimeoutComando"), c.guardado);
        cConfiguracion conf;
        conf.Inicializar(QStringLiteral("VexaGEST"));
        conf.LeerConfiguracion();
        EXPECT_EQ(conf.TimeoutConexion(), c.leido);
        EXPECT_EQ(conf.TimeoutComando(), c.leido);
    }
}

TEST_F(Configuracion, ATimeOutThatIsNotAnIntegerIsRefused)
{
    const struct {
        QVariant guardado;
        int32_t numero;
    } casos[] = {{32768, platform::errors::kOverflow},
                 {QStringLiteral("-32769"), platform::errors::kOverflow},
                 {QStringLiteral("99999999999999999999"), platform::errors::kOverflow},
                 {QStringLiteral("quince"), platform::errors::kTypeMismatch},
                 {QStringLiteral("1.5"), platform::errors::kTypeMismatch},
                 {QString(), platform::errors::kTypeMismatch}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.guardado.toString().toStdString());
        settings::setValue(QStringLiteral("vexagest/TimeoutComando"), c.guardado);
        const platform::Error e = errorAlLeer();
        EXPECT_EQ(e.number(), c.numero);
        EXPECT_TRUE(e.description().contains(QStringLiteral("TimeoutComando"))) << e.what();
    }
}

TEST_F(Configuracion, MissingSettingsRaiseFromLeerConfiguracion)
{
    cConfiguracion leida;
    leida.Inicializar(QStringLiteral("VexaGEST"));
    leida.LeerConfiguracion();
    ASSERT_EQ(leida.BaseDatos(), QStringLiteral("VexaDis"));

    for (const char* clave : {"BaseDatos", "CadenaConexion", "TimeoutConexion", "TimeoutComando"}) {
        SCOPED_TRACE(clave);
        settings::remove(QStringLiteral("vexagest/") + QString::fromUtf8(clave));
        const platform::Error e = errorAlLeer();
        EXPECT_EQ(e.number(), platform::errors::kInvalidCall);
        EXPECT_EQ(e.description(), QStringLiteral("Falta el valor %1 en la configuración de la aplicación VexaGEST.")
                                       .arg(QString::fromUtf8(clave)));
        escribir(QStringLiteral("vexagest"));
    }

    settings::remove(QStringLiteral("vexagest"));
    settings::setValue(QStringLiteral("vexapos/BaseDatos"), QStringLiteral("VexaDis_TPV"));
    const platform::Error e = errorAlLeer();
    EXPECT_EQ(e.number(), platform::errors::kInvalidCall);
    EXPECT_EQ(e.description(), QStringLiteral("No se encuentra la configuración de la aplicación VexaGEST."));

    // What an earlier read gave does not survive a failed one.
    EXPECT_THROW(leida.LeerConfiguracion(), platform::Error);
    EXPECT_EQ(leida.BaseDatos(), QString());
    EXPECT_EQ(leida.CadenaConexion(), QString());
    EXPECT_EQ(leida.TimeoutComando(), 0);
}

TEST_F(Configuracion, AnEmptyStoreRaisesAndSoDoesReadingWithoutAName)
{
    QFile::remove(dir.filePath(QStringLiteral("SoporteTPV.ini")));
    EXPECT_EQ(errorAlLeer().number(), platform::errors::kInvalidCall);

    cConfiguracion sinNombre;
    EXPECT_THROW(sinNombre.LeerConfiguracion(), platform::Error);
}

} // namespace
