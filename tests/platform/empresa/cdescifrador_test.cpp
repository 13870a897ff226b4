#include "platform/empresa/cdescifrador.h"
#include "platform/error.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <functional>

using platform::empresa::cDescifrador;
using platform::empresa::Cifrar;

namespace {

const QString kClave = QStringLiteral("do strfield = 7 loop");
const QString kTexto = QStringLiteral("Provider=sqloledb;Data Source=CENTRAL;User ID=sa;Password=Pw.de.prueba;");

TEST(Cifrado, RoundTripsAnyText)
{
    const QString textos[] = {
        QString(),
        QStringLiteral("sa"),
        QStringLiteral("contraseña ñÑ € 日本"),
        kTexto,
        QString(4000, u'x'),
    };
    for (const QString& texto : textos) {
        SCOPED_TRACE(texto.left(20).toStdString());
        const QString cifrado = Cifrar(texto, kClave);
        EXPECT_TRUE(cifrado.startsWith(QStringLiteral("sb1:")));
        // A text of a letter or two turns up in any long base64 string by
        // chance ("sa" about once in seventy); longer ones must not.
        if (texto.size() >= 6) {
            EXPECT_FALSE(cifrado.contains(texto));
        }
        EXPECT_EQ(cDescifrador().Descifrar(cifrado, kClave), texto);
    }
}

TEST(Cifrado, TheSameTextEnciphersDifferentlyEachTime)
{
    EXPECT_NE(Cifrar(kTexto, kClave), Cifrar(kTexto, kClave));
}

// The stored value with one byte of its decoded form changed.
QString alterado(const QString& cifrado, qsizetype posicion)
{
    QByteArray bytes = QByteArray::fromBase64(cifrado.mid(4).toLatin1());
    if (posicion < 0) posicion += bytes.size();
    bytes[posicion] = char(bytes[posicion] ^ 0x01);
    return QStringLiteral("sb1:") + QString::fromLatin1(bytes.toBase64());
}

struct Rechazado {
    const char* caso;
    std::function<QString(const QString& bueno)> valor;
    QString clave;
};

TEST(Cifrado, RefusesValuesThatAreMalformedAlteredOrUnderAnotherKey)
{
    const QString bueno = Cifrar(kTexto, kClave);
    const Rechazado casos[] = {
        {"empty", [](const QString&) { return QString(); }, kClave},
        {"the plain text", [](const QString&) { return kTexto; }, kClave},
        {"no prefix", [](const QString& b) { return b.mid(4); }, kClave},
        {"prefix only", [](const QString&) { return QStringLiteral("sb1:"); }, kClave},
        {"not base64", [](const QString& b) { return b.left(10) + QStringLiteral("!*") + b.mid(10); }, kClave},
        {"shorter than nonce and tag", [](const QString&) { return QStringLiteral("sb1:AAAA"); }, kClave},
        {"nonce altered", [](const QString& b) { return alterado(b, 0); }, kClave},
        {"ciphertext altered", [](const QString& b) { return alterado(b, 40); }, kClave},
        {"last byte altered", [](const QString& b) { return alterado(b, -1); }, kClave},
        {"truncated", [](const QString& b) {
             QByteArray bytes = QByteArray::fromBase64(b.mid(4).toLatin1());
             bytes.chop(1);
             return QStringLiteral("sb1:") + QString::fromLatin1(bytes.toBase64());
         }, kClave},
        {"another key", [](const QString& b) { return b; }, QStringLiteral("do strfield = 8 loop")},
        {"empty key", [](const QString& b) { return b; }, QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString valor = c.valor(bueno);
        try {
            cDescifrador().Descifrar(valor, c.clave);
            ADD_FAILURE() << "accepted";
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.number(), platform::errors::kInvalidCall);
            EXPECT_TRUE(e.description().startsWith(QStringLiteral("El valor cifrado de la configuración no ")))
                << e.what();
            // Nothing of the value, the text or the key in the description.
            EXPECT_FALSE(!valor.isEmpty() && e.description().contains(valor.left(12)));
            EXPECT_FALSE(e.description().contains(QStringLiteral("Pw.de.prueba")));
            EXPECT_FALSE(e.description().contains(QStringLiteral("strfield")));
        }
    }
}

} // namespace
