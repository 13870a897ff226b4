// soporte-cli cajas on the demo: every till of TPVS, by shop and till, and
// whether each answers (TPV04 is switched off).

#include "cli_fixture.h"

#include <QJsonArray>

namespace {

using clitest::CliDemo;

TEST_F(CliDemo, CajasListsEveryTillWithWhetherItAnswers)
{
    const auto s = ejecutar({QStringLiteral("cajas"), QStringLiteral("--json"), carpeta(QStringLiteral("cajas.json"))});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    const QStringList lineas = s.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lineas.size(), 5) << s.out.toStdString();
    EXPECT_TRUE(lineas[0].startsWith(QStringLiteral("ALMACEN/CAJA")));
    // Shop 1's tills, then shop 2's, each by its till number.
    const QStringList esperadas = {QStringLiteral("1/1 TPV01 Conectada"), QStringLiteral("1/33 TPV03 Conectada"),
                                   QStringLiteral("2/12 TPV02 Conectada"), QStringLiteral("2/44 TPV04 No Conectada")};
    for (int i = 0; i < 4; ++i) {
        const QStringList campos = lineas[i + 1].split(u' ', Qt::SkipEmptyParts);
        const QString estado = lineas[i + 1].endsWith(QStringLiteral("No Conectada")) ? QStringLiteral("No Conectada")
                                                                                      : QStringLiteral("Conectada");
        EXPECT_EQ(campos[0] + u' ' + campos[1] + u' ' + estado, esperadas[i]) << lineas[i + 1].toStdString();
    }

    const QJsonObject informe = jsonDe(carpeta(QStringLiteral("cajas.json")));
    EXPECT_EQ(informe[QStringLiteral("orden")].toString(), QStringLiteral("cajas"));
    EXPECT_EQ(informe[QStringLiteral("central")].toObject()[QStringLiteral("base")].toString(), QStringLiteral("VexaDis"));
    const QJsonArray cajas = informe[QStringLiteral("cajas")].toArray();
    ASSERT_EQ(cajas.size(), 4);
    const QJsonObject tpv04 = cajas[3].toObject();
    EXPECT_EQ(tpv04[QStringLiteral("servidor")].toString(), QStringLiteral("TPV04"));
    EXPECT_EQ(tpv04[QStringLiteral("almacen")].toInt(), 2);
    EXPECT_EQ(tpv04[QStringLiteral("codigo")].toInt(), 44);
    EXPECT_FALSE(tpv04[QStringLiteral("responde")].toBool());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(cajas[i].toObject()[QStringLiteral("responde")].toBool()) << i;
}

} // namespace
