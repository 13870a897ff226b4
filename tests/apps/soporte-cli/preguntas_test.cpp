// Without --si, a run whose options lead to a confirmation is refused before
// anything is changed, with exit code 3 and the question's text.

#include "cli_fixture.h"

#include <QJsonArray>

namespace {

using clitest::CliDemo;

TEST_F(CliDemo, AConfirmationWithoutSiIsRefusedBeforeAnythingChanges)
{
    struct Caso {
        QStringList args;
        QStringList preguntas;  // each question's first line
    };
    const Caso casos[] = {
        {{QStringLiteral("actualizar"), QStringLiteral("--aplicacion"), QStringLiteral("VexaPOS"), QStringLiteral("--origen"),
          QStringLiteral("1/1"), QStringLiteral("--destino"), QStringLiteral("12,33"), QStringLiteral("--eliminar-destino")},
         {QStringLiteral("Se va a intentar eliminar la base de datos: TPV02.dbo.VexaDis_TPV"),
          QStringLiteral("Se va a intentar eliminar la base de datos: TPV03.dbo.VexaDis_TPV")}},
        {{QStringLiteral("reparar"), QStringLiteral("--servidor"), QStringLiteral("TPV03"), QStringLiteral("--base"),
          QStringLiteral("VexaDis_TPV_Old")},
         {QStringLiteral("Se va a eliminar la base de datos origen: VexaDis_TPV_Old"),
          QStringLiteral("Desea eliminar la base de datos: VexaDis_TPV_Old_Temp")}},
    };
    for (const Caso& c : casos) {
        const QString informe = carpeta(QStringLiteral("pregunta.json"));
        const auto s = ejecutar(c.args + QStringList{QStringLiteral("--json"), informe});
        EXPECT_EQ(s.codigo, 3) << s.err.toStdString();
        for (const QString& p : c.preguntas) EXPECT_TRUE(s.err.contains(p)) << s.err.toStdString();
        const QJsonObject j = jsonDe(informe);
        EXPECT_EQ(j[QStringLiteral("resultado")].toString(), QStringLiteral("pregunta"));
        EXPECT_EQ(j[QStringLiteral("codigoSalida")].toInt(), 3);
        const QJsonArray preguntas = j[QStringLiteral("preguntas")].toArray();
        ASSERT_EQ(preguntas.size(), c.preguntas.size());
        for (int i = 0; i < preguntas.size(); ++i)
            EXPECT_TRUE(preguntas[i].toString().startsWith(c.preguntas[i])) << preguntas[i].toString().toStdString();
    }
    // No till was connected to, let alone changed.
    for (const char* caja : {"TPV01", "TPV02", "TPV03"}) EXPECT_TRUE(sim->server(caja).journal().entries().empty()) << caja;
    EXPECT_TRUE(registros().isEmpty());
}

} // namespace
