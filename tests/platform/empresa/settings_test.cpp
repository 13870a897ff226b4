#include "empresa_store.h"

#include "platform/error.h"

#include <QFile>

#include <functional>

namespace settings = platform::empresa::settings;

namespace {

using Ajustes = empresatest::StoreTest;

struct Predeterminado {
    const char* clave;
    std::function<QString()> leer;
    const char* valor;
};

TEST_F(Ajustes, BuiltInDefaultsHoldUntilTheStoreOverridesThem)
{
    const Predeterminado casos[] = {
        {"ClaveDescifrado", settings::claveDescifrado, "do strfield = 7 loop"},
        {"UsuarioReserva", settings::usuarioReserva, "vexa"},
        {"ClaveReserva", settings::claveReserva, "1234abcdefg1234"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.clave);
        EXPECT_EQ(c.leer(), QString::fromUtf8(c.valor));
        settings::setValue(QString::fromUtf8(c.clave), QStringLiteral("otro valor"));
        EXPECT_EQ(c.leer(), QStringLiteral("otro valor"));
    }
}

TEST_F(Ajustes, EachFolderIsAStoreOfItsOwn)
{
    settings::setValue(QStringLiteral("vexagest/BaseDatos"), QStringLiteral("VexaDis"));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("SoporteTPV.ini"))));

    QTemporaryDir otra;
    ASSERT_TRUE(otra.isValid());
    settings::useFolder(otra.path());
    EXPECT_FALSE(settings::contains(QStringLiteral("vexagest/BaseDatos")));
    EXPECT_EQ(settings::claveDescifrado(), QStringLiteral("do strfield = 7 loop"));

    settings::useFolder(dir.path());
    EXPECT_EQ(settings::value(QStringLiteral("vexagest/BaseDatos")).toString(), QStringLiteral("VexaDis"));
}

TEST_F(Ajustes, AStoreThatCannotBeWrittenRaisesAFileError)
{
    // A file where the store's folder should be.
    const QString ocupado = dir.filePath(QStringLiteral("ocupado"));
    QFile f(ocupado);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    settings::useFolder(ocupado);
    try {
        settings::setValue(QStringLiteral("vexagest/Clave"), QStringLiteral("valor-que-no-se-muestra"));
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number(), platform::errors::kFileError);
        EXPECT_TRUE(e.description().contains(ocupado)) << e.what();
        EXPECT_FALSE(e.description().contains(QStringLiteral("valor-que-no-se-muestra")));
    }
}

} // namespace
