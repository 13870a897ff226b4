// soporte-cli: the tool's runs without its windows, for scripts and for many tills at once.
#include "interrupcion.h"
#include "programa.h"

#include "platform/privado.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    platform::privado::protegerProceso();
    // Before any thread starts: Ctrl-C reaches only the thread that watches for it.
    cli::Interrupcion interrupcion;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("SoporteTPV"));
    return cli::ejecutar(app.arguments().mid(1), interrupcion);
}
