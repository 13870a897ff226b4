// "Verificar datos" in the update window: the run's summary ends with its
// copied tables compared with the source, checksums included.

#include "ventana_fixture.h"

#include <algorithm>

using namespace updatetest;

namespace {

class updateVerificar : public VentanaFixture {};

} // namespace

TEST_F(updateVerificar, VerificarDatosEndsTheSummaryWithTheChecksumsCompared)
{
    frmActualizarCaja& w = abrir();
    control<QCheckBox>(w, "chkVerificar")->setChecked(true);
    actualizar(w, 1, {0});
    const QStringList l = w.textoResultado().split("\r\n", Qt::SkipEmptyParts);
    ASSERT_GE(l.size(), 3);
    EXPECT_EQ(l[l.size() - 2], "Verificadas 2 tablas: iguales 2, distintas 0");
    const auto sumas = [&](const std::string& server) {
        const auto j = journal(server);
        return std::count_if(j.begin(), j.end(), [](const std::string& s) { return s.find("CHECKSUM_AGG(BINARY_CHECKSUM(") != std::string::npos; });
    };
    // One batch on the source for both tables; one statement in each table's last batch on the target.
    EXPECT_EQ(sumas("TPV01"), 1);
    EXPECT_EQ(sumas("TPV02"), 2);
}
