#include "fuentes.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QWidget>

namespace ventanas {

namespace {

// Qt lists generic names such as "Monospace" as fixed-width whatever they resolve to: the drawn font decides.
bool esFija(const QString& familia)
{
    return QFontDatabase::isFixedPitch(familia) && QFontInfo(QFont(familia)).fixedPitch();
}

QString primeraInstalada(const QStringList& candidatas, bool fija)
{
    const QStringList instaladas = QFontDatabase::families();
    for (const QString& familia : candidatas) {
        if (instaladas.contains(familia, Qt::CaseInsensitive) && (!fija || esFija(familia)))
            return familia;
    }
    return {};
}

QString familiaFija()
{
    // Courier New first, then families drawn to its metrics, then other common ones.
    const QString elegida = primeraInstalada({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                                              QStringLiteral("Cousine"), QStringLiteral("DejaVu Sans Mono"),
                                              QStringLiteral("Noto Sans Mono"), QStringLiteral("Noto Mono"),
                                              QStringLiteral("FreeMono"), QStringLiteral("Nimbus Mono PS")},
                                             true);
    if (!elegida.isEmpty()) return elegida;
    const QFont sistema = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontInfo(sistema).fixedPitch()) return QFontInfo(sistema).family();
    for (const QString& familia : QFontDatabase::families()) {
        if (esFija(familia) && !QFontDatabase::isPrivateFamily(familia)) return familia;
    }
    return sistema.family();
}

} // namespace

QFont letraVentana()
{
    QFont letra = QApplication::font();
    const QString familia = primeraInstalada({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"),
                                              QStringLiteral("Bitstream Vera Sans"), QStringLiteral("Liberation Sans"),
                                              QStringLiteral("Noto Sans"), QStringLiteral("Arial")},
                                             false);
    if (!familia.isEmpty()) letra.setFamilies({familia});
    return letra;
}

QFont letraFija()
{
    const QString familia = familiaFija();
    QFont letra(familia);
    letra.setStyleHint(QFont::TypeWriter);
    letra.setFixedPitch(true);
    letra.setPointSizeF(8.25);
    return letra;
}

void aplicarLetras(QWidget& ventana, std::initializer_list<QWidget*> listas)
{
    ventana.setFont(letraVentana());
    const QFont fija = letraFija();
    for (QWidget* lista : listas) lista->setFont(fija);
}

} // namespace ventanas
