#include "platform/sistema/sistema.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::sistema::dividirLineaComandos;

namespace {

struct Caso {
    const char* linea;
    QStringList argumentos;
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.linea; }

class DividirLineaComandos : public ::testing::TestWithParam<Caso> {};

TEST_P(DividirLineaComandos, splitsAsWindowsDoes)
{
    const auto texto = [](const QStringList& l) {
        std::vector<std::string> v;
        for (const QString& s : l) v.push_back(s.toStdString());
        return v;
    };
    EXPECT_EQ(texto(dividirLineaComandos(QString::fromUtf8(GetParam().linea))), texto(GetParam().argumentos));
}

INSTANTIATE_TEST_SUITE_P(Tabla, DividirLineaComandos, ::testing::Values(
    Caso{"", {}},
    Caso{"prog", {"prog"}},
    Caso{"prog a b", {"prog", "a", "b"}},
    Caso{"prog  a   b  ", {"prog", "a", "b"}},
    Caso{"prog\ta\t b", {"prog", "a", "b"}},
    Caso{"prog \"a b\" c", {"prog", "a b", "c"}},
    Caso{"prog \"\" c", {"prog", "", "c"}},
    Caso{"prog a\"b c\"d", {"prog", "ab cd"}},
    Caso{"prog \"a b", {"prog", "a b"}},
    Caso{"prog a\\b\\\\c\\", {"prog", "a\\b\\\\c\\"}},
    Caso{"prog a\\\"b", {"prog", "a\"b"}},
    Caso{"prog a\\\\\"b c\"", {"prog", "a\\b c"}},
    Caso{"prog a\\\\\\\"b", {"prog", "a\\\"b"}},
    // Two quotes inside a quoted part give a quote and end the part; a third opens one again.
    Caso{"prog \"a\"\"b\" c", {"prog", "a\"b c"}},
    Caso{"prog \"a\"\"\"b\" c", {"prog", "a\"b", "c"}},
    Caso{"prog \"\"\"", {"prog", "\""}},
    // The program's name takes no escapes and ends at the first blank unless quoted.
    Caso{"C:\\a\\\"b c", {"C:\\a\\\"b", "c"}},
    Caso{"\"C:\\Program Files\\x.exe\" a", {"C:\\Program Files\\x.exe", "a"}},
    Caso{"\"C:\\x.exe\"a b", {"C:\\x.exe", "a", "b"}},
    // The updater's line: an empty snapshot leaves two blanks, a blank in a name splits it.
    Caso{"D:\\U\\VexaDBUPDATE.exe SRV,1433  Base Datos  vexa clave",
         {"D:\\U\\VexaDBUPDATE.exe", "SRV,1433", "Base", "Datos", "vexa", "clave"}}));

} // namespace
