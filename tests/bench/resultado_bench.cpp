// The result box of a long run: 10,000 lines appended one by one, as the tool
// windows write them, against the same lines written by setting the box's
// whole text each time. Each way runs in a child process of its own, so its
// peak memory is its own; time is wall-clock, messages run after every line.

#include "engine/corridas/formato.h"
#include "windows/resultado.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kLineas = 10000;
// Setting the whole text is quadratic: past this time the rest is left out
// and the figure says how many lines it wrote.
constexpr qint64 kLimiteMs = 300000;
// The cost of a line at the start of the run and at its end.
constexpr int kTramo = 1000;

QString nombre(int i) { return QStringLiteral("Tabla_%1").arg(i, 5, 10, QLatin1Char('0')); }
QString detalle(int i) { return QString::number(i * 7 % 1000) + QStringLiteral("  Registros importados"); }

struct Resultado {
    int lineas = 0;
    qint64 ms = 0;
    qint64 primerTramoMs = 0;
    qint64 ultimoTramoMs = 0;
};

Resultado escribir(bool anadir)
{
    int argc = 1;
    char nombrePrograma[] = "resultado_bench";
    char* argv[] = {nombrePrograma, nullptr};
    QApplication app(argc, argv);
    QPlainTextEdit caja;
    caja.setReadOnly(true);
    caja.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    caja.resize(800, 400);
    caja.show();
    app.processEvents();

    Resultado r;
    QString texto;
    QElapsedTimer reloj;
    qint64 inicioUltimo = -1;
    reloj.start();
    for (int i = 0; i < kLineas; ++i) {
        if (anadir) {
            texto += ventanas::anadirLinea(caja, nombre(i), detalle(i));
        } else {
            texto += corridas::textoLinea(nombre(i), detalle(i));
            caja.setPlainText(QString(texto).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            caja.moveCursor(QTextCursor::End);
            caja.ensureCursorVisible();
        }
        app.processEvents();
        r.lineas = i + 1;
        if (r.lineas == kTramo) r.primerTramoMs = reloj.elapsed();
        if (r.lineas == kLineas - kTramo) inicioUltimo = reloj.elapsed();
        if (reloj.elapsed() > kLimiteMs) break;
    }
    r.ms = reloj.elapsed();
    if (r.lineas == kLineas) r.ultimoTramoMs = r.ms - inicioUltimo;
    return r;
}

// Runs one way in a child; returns its figures and its peak resident memory in KiB.
bool medir(bool anadir, Resultado& r, long& picoKiB)
{
    int tubo[2];
    if (pipe(tubo) != 0) return false;
    const pid_t hijo = fork();
    if (hijo < 0) return false;
    if (hijo == 0) {
        close(tubo[0]);
        const Resultado propio = escribir(anadir);
        const ssize_t n = write(tubo[1], &propio, sizeof propio);
        _exit(n == sizeof propio ? 0 : 1);
    }
    close(tubo[1]);
    const bool leido = read(tubo[0], &r, sizeof r) == sizeof r;
    close(tubo[0]);
    int estado = 0;
    rusage uso {};
    if (wait4(hijo, &estado, 0, &uso) != hijo || !WIFEXITED(estado) || WEXITSTATUS(estado) != 0) return false;
    picoKiB = uso.ru_maxrss;
    return leido;
}

} // namespace

int main()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Resultado a, t;
    long picoA = 0, picoT = 0;
    if (!medir(true, a, picoA) || !medir(false, t, picoT)) {
        std::fprintf(stderr, "resultado_bench: a child failed\n");
        return 1;
    }
    std::printf("result box, %d lines of 71 characters, messages run after each line:\n", kLineas);
    const auto fila = [](const char* forma, const Resultado& r, long pico) {
        std::printf("  %-24s %5d lines in %8.3f s, peak memory %ld KiB; ms a line: first %d %.3f, last %d %s%s\n", forma,
                    r.lineas, r.ms / 1000.0, pico, kTramo, double(r.primerTramoMs) / kTramo, kTramo,
                    r.ultimoTramoMs ? QByteArray::number(double(r.ultimoTramoMs) / kTramo, 'f', 3).constData() : "-",
                    r.lineas < kLineas ? " (stopped at the time limit)" : "");
    };
    fila("appending each line:", a, picoA);
    fila("setting the whole text:", t, picoT);
    if (a.ms > 0 && a.lineas == t.lineas)
        std::printf("  whole text / appending:   %.1f times the time\n", double(t.ms) / double(a.ms));
    return 0;
}
