// The secret store: the keychain first, the protected file where no keychain
// answers, and the settings holding only where each secret is.
#include "empresa_store.h"

#include "platform/empresa/cconfiguracion.h"
#include "platform/empresa/cdescifrador.h"
#include "platform/empresa/migracion.h"
#include "platform/empresa/secretos.h"
#include "platform/error.h"
#include "platform/privado.h"

#include <QFile>

#include <map>

namespace settings = platform::empresa::settings;
namespace secretos = platform::empresa::secretos;
using Respuesta = secretos::Llavero::Respuesta;

namespace {

// A keychain in memory that can stop answering, as a session without its
// keychain daemon does.
class LlaveroDePrueba final : public secretos::Llavero {
public:
    bool responde = true;
    std::map<QString, QString> cuentas;

    Respuesta leer(const QString& cuenta, QString& valor) override
    {
        if (!responde) return Respuesta::SinLlavero;
        auto it = cuentas.find(cuenta);
        if (it == cuentas.end()) return Respuesta::NoEsta;
        valor = it->second;
        return Respuesta::Hecho;
    }
    Respuesta escribir(const QString& cuenta, const QString& valor) override
    {
        if (!responde) return Respuesta::SinLlavero;
        cuentas[cuenta] = valor;
        return Respuesta::Hecho;
    }
    Respuesta borrar(const QString& cuenta) override
    {
        if (!responde) return Respuesta::SinLlavero;
        return cuentas.erase(cuenta) ? Respuesta::Hecho : Respuesta::NoEsta;
    }
};

class Secretos : public empresatest::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        secretos::usarLlavero(&llavero);
    }
    void TearDown() override
    {
        secretos::usarLlavero(nullptr);
        StoreTest::TearDown();
    }

    static QString leido(const char* clave)
    {
        return platform::empresa::cDescifrador().Descifrar(settings::value(QString::fromUtf8(clave)).toString(),
                                                           settings::claveDescifrado());
    }

    bool archivoNombra(const char* texto) const
    {
        QFile f(secretos::archivoSecretos());
        return f.open(QIODevice::ReadOnly) && f.readAll().contains(texto);
    }

    LlaveroDePrueba llavero;
};

TEST_F(Secretos, TheKeychainKeepsThemAndTheSettingsSayWhere)
{
    platform::empresa::guardarSecreto(QStringLiteral("vexagest/Clave"), QStringLiteral("contraseña€𝄞"));
    EXPECT_EQ(settings::value(QStringLiteral("vexagest/Clave")).toString(), QStringLiteral("llavero:vexagest/Clave"));
    ASSERT_EQ(llavero.cuentas.size(), 1u);
    EXPECT_EQ(llavero.cuentas.begin()->second, QStringLiteral("contraseña€𝄞"));
    EXPECT_EQ(leido("vexagest/Clave"), QStringLiteral("contraseña€𝄞"));
    EXPECT_FALSE(QFile::exists(secretos::archivoSecretos()));
    EXPECT_EQ(secretos::dondeEsta(settings::value(QStringLiteral("vexagest/Clave")).toString()),
              QStringLiteral("en el llavero del sistema"));
}

TEST_F(Secretos, AKeychainThatStopsAnsweringIsSaidNotGuessed)
{
    platform::empresa::guardarSecreto(QStringLiteral("vexagest/Clave"), QStringLiteral("Motor.Pw7"));
    llavero.responde = false;
    try {
        leido("vexagest/Clave");
        FAIL() << "read without a keychain";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.description(),
                  QStringLiteral("El secreto vexagest/Clave está en el llavero del sistema, que no responde."));
    }
}

TEST_F(Secretos, WithoutKeychainAPrivateFileUnderTheInstallationsOwnKey)
{
    llavero.responde = false;
    platform::empresa::guardarSecreto(QStringLiteral("vexagest/Clave"), QStringLiteral("Motor.Pw7"));
    EXPECT_EQ(settings::value(QStringLiteral("vexagest/Clave")).toString(), QStringLiteral("archivo:vexagest/Clave"));
    EXPECT_EQ(leido("vexagest/Clave"), QStringLiteral("Motor.Pw7"));
    EXPECT_FALSE(archivoNombra("Motor.Pw7"));
    EXPECT_EQ(platform::privado::modo(dir.path()), 0700u);
    EXPECT_EQ(platform::privado::modo(secretos::archivoSecretos()), 0600u);
    EXPECT_EQ(platform::privado::modo(secretos::archivoLlave()), 0600u);

    // The keychain back: the next write moves the secret there and the file forgets it.
    llavero.responde = true;
    platform::empresa::guardarSecreto(QStringLiteral("vexagest/Clave"), QStringLiteral("Motor.Pw8"));
    EXPECT_EQ(settings::value(QStringLiteral("vexagest/Clave")).toString(), QStringLiteral("llavero:vexagest/Clave"));
    EXPECT_FALSE(archivoNombra("vexagest/Clave"));
    EXPECT_EQ(leido("vexagest/Clave"), QStringLiteral("Motor.Pw8"));
}

TEST_F(Secretos, MigrationMovesTheOldFormToTheKeychain)
{
    const QString clave = settings::claveDescifrado();
    settings::setValue(QStringLiteral("vexagest/Usuario"), platform::empresa::Cifrar(QStringLiteral("josé"), clave));
    settings::setValue(QStringLiteral("vexagest/Clave"), platform::empresa::Cifrar(QStringLiteral("Motor.Pw7"), clave));
    settings::setValue(QStringLiteral("vexagest/BaseDatos"), QStringLiteral("VexaDis"));

    EXPECT_EQ(platform::empresa::migrarSecretos(),
              QStringList({QStringLiteral("vexagest/Clave"), QStringLiteral("vexagest/Usuario")}));
    EXPECT_EQ(settings::value(QStringLiteral("vexagest/Usuario")).toString(), QStringLiteral("llavero:vexagest/Usuario"));
    EXPECT_EQ(leido("vexagest/Usuario"), QStringLiteral("josé"));
    EXPECT_EQ(leido("vexagest/Clave"), QStringLiteral("Motor.Pw7"));
    EXPECT_EQ(settings::value(QStringLiteral("vexagest/BaseDatos")).toString(), QStringLiteral("VexaDis"));
    EXPECT_TRUE(platform::empresa::migrarSecretos().isEmpty());
}

TEST_F(Secretos, TheSettingsFileAndItsFolderAreTheUsersAlone)
{
    settings::setValue(QStringLiteral("vexagest/BaseDatos"), QStringLiteral("VexaDis"));
    EXPECT_EQ(platform::privado::modo(dir.path()), 0700u);
    EXPECT_EQ(platform::privado::modo(dir.filePath(QStringLiteral("SoporteTPV.ini"))), 0600u);
}

} // namespace
