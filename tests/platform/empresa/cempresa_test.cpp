#include "empresa_store.h"

#include "platform/db/connection.h"
#include "platform/empresa/cempresa.h"
#include "platform/error.h"

namespace settings = platform::empresa::settings;
using platform::Variant;
using platform::empresa::cEmpresa;

namespace {

class Empresa : public empresatest::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        settings::setValue(QStringLiteral("empresa1/parametros/EsVexaMODA"), QStringLiteral("True"));
        settings::setValue(QStringLiteral("empresa1/parametros/Moneda"), QStringLiteral("EUR"));
        settings::setValue(QStringLiteral("empresa2/parametros/EsVexaMODA"), QStringLiteral("False"));
        settings::setValue(QStringLiteral("empresa2/parametros/SoloDeLaDos"), QStringLiteral("x"));
    }

    // As the tool windows make it: code, connection, Cargar.
    cEmpresa cargada(int16_t codigo)
    {
        cEmpresa e;
        e.Cod_Empresa = codigo;
        e.Conexion = std::make_shared<platform::db::Connection>();
        e.Cargar();
        return e;
    }
};

TEST_F(Empresa, ParametersAreTextsFoundWithoutRegardToCaseAndNullWhenAbsent)
{
    const cEmpresa e = cargada(1);
    const struct {
        const char* nombre;
        Variant esperado;
    } casos[] = {
        {"EsVexaMODA", Variant(QStringLiteral("True"))},  // a text, read as a Boolean by the caller
        {"esvexamoda", Variant(QStringLiteral("True"))},
        {"MONEDA", Variant(QStringLiteral("EUR"))},
        {"SoloDeLaDos", Variant::null()},  // another company's
        {"NoExiste", Variant::null()},
        {"", Variant::null()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const Variant v = e.Parametro(QString::fromUtf8(c.nombre));
        EXPECT_EQ(v.kind(), c.esperado.kind());
        EXPECT_EQ(v.value().toString(), c.esperado.value().toString());
    }
    EXPECT_EQ(cargada(2).Parametro(QStringLiteral("EsVexaMODA")).value().toString(), QStringLiteral("False"));
    EXPECT_TRUE(cargada(3).Parametro(QStringLiteral("EsVexaMODA")).isNull());
}

TEST_F(Empresa, CargarReadsTheStoreAfresh)
{
    cEmpresa e = cargada(1);
    EXPECT_TRUE(e.Parametro(QStringLiteral("Nuevo")).isNull());
    settings::remove(QStringLiteral("empresa1/parametros/Moneda"));
    settings::setValue(QStringLiteral("empresa1/parametros/Nuevo"), QStringLiteral("1"));
    e.Cargar();
    EXPECT_TRUE(e.Parametro(QStringLiteral("Moneda")).isNull());
    EXPECT_EQ(e.Parametro(QStringLiteral("Nuevo")).value().toString(), QStringLiteral("1"));
}

TEST_F(Empresa, CargarNeedsTheConnectionFirst)
{
    cEmpresa e;
    e.Cod_Empresa = 1;
    try {
        e.Cargar();
        FAIL() << "no error";
    } catch (const platform::Error& err) {
        EXPECT_EQ(err.number(), platform::errors::kObjectNotSet);
        EXPECT_TRUE(err.description().contains(QStringLiteral("Conexion"))) << err.what();
    }
    EXPECT_TRUE(e.Parametro(QStringLiteral("EsVexaMODA")).isNull());
}

} // namespace
