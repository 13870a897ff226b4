// Secrets out of every text: the values the program holds, wherever they
// stand, and each password form, read as ODBC and T-SQL read them.

#include "platform/ocultar.h"

#include <gtest/gtest.h>

namespace {

TEST(Ocultar, EachPasswordFormIsMaskedWholeAsItsReaderWouldReadIt)
{
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Data Source=X;Password=abc;User ID=u", "Data Source=X;Password=***;User ID=u"},
        {"PWD={ab}}c;d};UID=u", "PWD=***;UID=u"},
        {"Pwd = 'it''s;x' ;UID=u", "Pwd = *** ;UID=u"},
        {"password=\"a\"\"b\";", "password=***;"},
        {"Clave=sin fin", "Clave=***"},
        {"EXEC sp_addlinkedsrvlogin @rmtsrvname=N'TPV1', @rmtuser=N'vexa', @rmtpassword = N'p''w;x', @x=1",
         "EXEC sp_addlinkedsrvlogin @rmtsrvname=N'TPV1', @rmtuser=N'vexa', @rmtpassword = N***, @x=1"},
        {"línea 1\r\nPWD=x\r\nlínea 3", "línea 1\r\nPWD=***\r\nlínea 3"},
        {"Nada que ocultar.", "Nada que ocultar."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ocultar::texto(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST(Ocultar, TheSecretsTheProgramHoldsAreMaskedWhereverTheyAppear)
{
    platform::ocultar::recordar(QStringLiteral("Motor.Pw7€"));
    platform::ocultar::recordar(QStringLiteral("Pw7"));
    const QString texto =
        QStringLiteral("C:\\VexaDBUPDATE.exe TPV1  Tienda VexaPOS.snp vexa Motor.Pw7€\r\nfallo: Motor.Pw7€Motor.Pw7€ y Pw7");
    EXPECT_EQ(platform::ocultar::texto(texto),
              QStringLiteral("C:\\VexaDBUPDATE.exe TPV1  Tienda VexaPOS.snp vexa ***\r\nfallo: ****** y ***"));
}

} // namespace

namespace {

// Zeroing a copy that shares its characters with another text must not change that text.
TEST(Ocultar, BorrarZeroesOnlyTheLastCopy)
{
    QString clave = QStringLiteral("Motor.Pw7");
    QString copia = clave;
    platform::ocultar::borrar(copia);
    EXPECT_TRUE(copia.isEmpty());
    EXPECT_EQ(clave, QStringLiteral("Motor.Pw7"));
    platform::ocultar::borrar(clave);
    EXPECT_TRUE(clave.isEmpty());
}

} // namespace
