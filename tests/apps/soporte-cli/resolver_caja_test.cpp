// How a CAJA of the command line names a till of TPVS.

#include "argumentos.h"
#include "cajas.h"

#include <gtest/gtest.h>

namespace {

const std::vector<cli::Caja> kCajas = {
    {1, 1, QStringLiteral("TPV01"), QStringLiteral("Centro 1")},
    {1, 7, QStringLiteral("TPV07 "), QStringLiteral("Centro 7")},
    {2, 7, QStringLiteral("NORTE07"), QStringLiteral("Norte 7")},
    {2, 12, QStringLiteral("TPV02"), QStringLiteral("Norte 12")},
};

TEST(ResolverCaja, ShopAndTillATillNumberOnlyOneShopHasOrTheServerName)
{
    struct Caso {
        const char* especificacion;
        int almacen, codigo;
    };
    const Caso casos[] = {
        {"2/7", 2, 7}, {" 1 / 7 ", 1, 7}, {"12", 2, 12}, {"1", 1, 1},
        // A server's name without regard to case, and without the blanks TPVS may keep.
        {"tpv07", 1, 7}, {"NORTE07", 2, 7},
    };
    for (const Caso& c : casos) {
        const cli::Caja& caja = cli::resolverCaja(kCajas, QString::fromUtf8(c.especificacion));
        EXPECT_EQ(caja.almacen, c.almacen) << c.especificacion;
        EXPECT_EQ(caja.codigo, c.codigo) << c.especificacion;
    }
}

TEST(ResolverCaja, ATillNumberOfSeveralShopsOrNoTillAtAllIsABadArgument)
{
    struct Caso {
        const char* especificacion;
        const char* dice;
    };
    const Caso casos[] = {
        {"7", "la caja 7 está en varios almacenes (1/7, 2/7): indique ALMACEN/CAJA"},
        {"3/1", "la caja 3/1 no está en la tabla TPVS"},
        {"1/x", "la caja 1/x no está en la tabla TPVS"},
        {"99", "la caja 99 no está en la tabla TPVS"},
        {"TPV09", "la caja TPV09 no está en la tabla TPVS"},
    };
    for (const Caso& c : casos) {
        try {
            cli::resolverCaja(kCajas, QString::fromUtf8(c.especificacion));
            ADD_FAILURE() << c.especificacion << " resolved";
        } catch (const cli::ErrorDeUso& e) {
            EXPECT_TRUE(e.texto().startsWith(QString::fromUtf8(c.dice))) << e.texto().toStdString();
        }
    }
}

} // namespace
