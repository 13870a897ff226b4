#include "ocultar.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <mutex>
#include <vector>

namespace platform::ocultar {

namespace {

const QString kMascara = QStringLiteral("***");

struct Huella {
    qsizetype largo;
    QChar primero;
    QByteArray hash;
};

struct Recordados {
    std::mutex mutex;
    QByteArray sal;
    std::vector<Huella> huellas;  // longest first, so a secret inside another is masked with it
};

Recordados& recordados()
{
    static Recordados r;
    return r;
}

QByteArray hashDe(const QByteArray& sal, QStringView texto)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(sal);
    h.addData(QByteArrayView(reinterpret_cast<const char*>(texto.utf16()), texto.size() * 2));
    return h.result();
}

// The value that starts at i, read as ODBC reads it: "{...}" with "}}" for
// a brace inside, '...' or "..." with a doubled quote inside, or plain up to
// ";" or the end of the line. Returns where the value ends.
qsizetype finDelValor(const QString& t, qsizetype i)
{
    const qsizetype n = t.size();
    if (i < n && t[i] == u'{') {
        for (++i; i < n; ++i) {
            if (t[i] != u'}') continue;
            if (i + 1 < n && t[i + 1] == u'}') {
                ++i;
                continue;
            }
            return i + 1;
        }
        return n;
    }
    if (i < n && (t[i] == u'\'' || t[i] == u'"')) {
        const QChar comilla = t[i];
        for (++i; i < n; ++i) {
            if (t[i] != comilla) continue;
            if (i + 1 < n && t[i + 1] == comilla) {
                ++i;
                continue;
            }
            return i + 1;
        }
        return n;
    }
    while (i < n && t[i] != u';' && t[i] != u'\r' && t[i] != u'\n') ++i;
    return i;
}

QString formas(QString t)
{
    // Password=..., Pwd=..., Clave=... and @rmtpassword = N'...'.
    static const QRegularExpression clave(
        QStringLiteral("(\\b(?:password|pwd|clave)\\s*=\\s*|@rmtpassword\\s*=\\s*N?(?='))"),
        QRegularExpression::CaseInsensitiveOption);
    qsizetype desde = 0;
    for (;;) {
        const QRegularExpressionMatch m = clave.match(t, desde);
        if (!m.hasMatch()) break;
        const qsizetype inicio = m.capturedEnd();
        const qsizetype fin = finDelValor(t, inicio);
        t.replace(inicio, fin - inicio, kMascara);
        desde = inicio + kMascara.size();
    }
    return t;
}

} // namespace

void recordar(const QString& secreto)
{
    // A one-letter value would mask half of every text.
    if (secreto.size() < 3) return;
    Recordados& r = recordados();
    std::lock_guard lock(r.mutex);
    if (r.sal.isEmpty()) {
        r.sal.resize(32);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(r.sal.data()), 8);
    }
    Huella h{secreto.size(), secreto[0], hashDe(r.sal, secreto)};
    for (const Huella& otra : r.huellas)
        if (otra.largo == h.largo && otra.hash == h.hash) return;
    auto donde = r.huellas.begin();
    while (donde != r.huellas.end() && donde->largo >= h.largo) ++donde;
    r.huellas.insert(donde, std::move(h));
}

void borrar(QString& s)
{
    if (s.isDetached()) {
        volatile char16_t* p = reinterpret_cast<char16_t*>(s.data());
        for (qsizetype i = 0; i < s.size(); ++i) p[i] = 0;
    }
    s = QString();
}

QString texto(QString t)
{
    {
        Recordados& r = recordados();
        std::lock_guard lock(r.mutex);
        for (const Huella& h : r.huellas) {
            for (qsizetype i = 0; i + h.largo <= t.size();) {
                if (t[i] == h.primero && hashDe(r.sal, QStringView(t).mid(i, h.largo)) == h.hash) {
                    t.replace(i, h.largo, kMascara);
                    i += kMascara.size();
                } else {
                    ++i;
                }
            }
        }
    }
    return formas(std::move(t));
}

} // namespace platform::ocultar
