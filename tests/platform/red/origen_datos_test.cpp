// A till's host as FreeTDS knows it: a section of its configuration names
// the server's host and port.

#include "platform/red/origen_datos.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(OrigenDatos, ABareNameThatIsAFreeTdsSectionIsWhereTheSectionSays)
{
    QTemporaryDir dir;
    QFile conf(dir.filePath(QStringLiteral("freetds.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("[global]\n\ttds version = 7.4\n[TPV07]\n\thost = 127.0.0.9\n\tport = 50007\n");
    conf.close();
    const QByteArray saved = qgetenv("FREETDSCONF");
    qputenv("FREETDSCONF", conf.fileName().toLocal8Bit());

    auto seccion = platform::red::analizarOrigenDatos(QStringLiteral("tpv07"));
    auto otro = platform::red::analizarOrigenDatos(QStringLiteral("TPV08"));
    auto conPuerto = platform::red::analizarOrigenDatos(QStringLiteral("TPV07,1500"));

    if (saved.isEmpty()) qunsetenv("FREETDSCONF");
    else qputenv("FREETDSCONF", saved);
    ASSERT_TRUE(seccion && otro && conPuerto);
    EXPECT_EQ(seccion->host, QStringLiteral("127.0.0.9"));
    EXPECT_EQ(seccion->puerto, 50007);
    EXPECT_EQ(otro->host, QStringLiteral("TPV08"));  // not a section: a host name, port 1433
    EXPECT_EQ(otro->puerto, 1433);
    EXPECT_EQ(conPuerto->host, QStringLiteral("TPV07"));  // an explicit port is the data source as written
    EXPECT_EQ(conPuerto->puerto, 1500);
}
