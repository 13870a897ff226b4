// The repair's comparison before each drop with "Verificar datos": the
// checksums of both copies compared as well as their rows.

#include "reparar_fixture.h"

#include <QDeadlineTimer>

#include <thread>

using namespace enginetest;
using namespace platform::ui;

TEST_F(Reparar, WithVerificarDatosTheDropQuestionsSayTheDataAreTheSame)
{
    instalarActualizador();
    ui.answers = {vbYes, vbYes};
    auto e = reparador("TPV05");
    e->setVerificarDatos(true);
    e->RepararBD();
    ASSERT_EQ(ui.asked.size(), 2u);
    EXPECT_TRUE(ui.asked[0].prompt.endsWith(
        "Comprobado: 3 tablas y 3 filas, las mismas en VexaMODA y en VexaMODA_Temp, con los mismos datos (CHECKSUM_AGG)."))
        << ui.asked[0].prompt.toStdString();
    for (const auto& err : events.errors) ADD_FAILURE() << err.first << ": " << err.second;
    const auto j = f.journal("TPV05");
    EXPECT_NE(std::find_if(j.begin(), j.end(),
                           [](const std::string& s) {
                               return s.rfind("SELECT 0, COUNT(*), CHECKSUM_AGG(BINARY_CHECKSUM(Codigo, Descripcion)) FROM "
                                              "[VexaMODA].dbo.[Articulos] UNION ALL",
                                              0) == 0;
                           }),
              j.end());
}

TEST_F(Reparar, WithVerificarDatosACopyWhoseRowsChangedIsNotDropped)
{
    auto e = reparador("TPV05");
    e->setVerificarDatos(true);
    // Once the scratch copy is about to be counted, one of its rows changes.
    f.sim->server("TPV05").addDelay("CHECKSUM_AGG.* FROM \\[VexaMODA_Temp\\]\\.dbo\\.\\[Articulos\\]", std::chrono::milliseconds(800));
    std::thread otro([&] {
        QDeadlineTimer plazo(20000);
        const auto llego = [&] {
            for (const auto& s : f.journal("TPV05"))
                if (s.find("CHECKSUM_AGG") != std::string::npos && s.find("[VexaMODA_Temp].dbo.[Articulos]") != std::string::npos)
                    return true;
            return false;
        };
        while (!llego() && !plazo.hasExpired()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        auto c = f.connect("TPV05", "VexaMODA_Temp");
        EXPECT_TRUE(c.exec("UPDATE Articulos SET Descripcion = 'Camiseta' WHERE Codigo = 1").ok);
    });
    e->RepararBD();
    otro.join();

    EXPECT_TRUE(ui.asked.empty());
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].first, "Comprobar Articulos");
    EXPECT_EQ(events.errors[0].second.rfind("datos distintos: CHECKSUM_AGG(BINARY_CHECKSUM(Codigo, Descripcion)) ", 0), 0u)
        << events.errors[0].second;
    EXPECT_EQ(e->EstadoFinal(), kDetenidaEnEmergencia);
    for (const auto& st : f.journal("TPV05")) EXPECT_EQ(st.find("DROP DATABASE"), std::string::npos) << st;
}
