#include "menu/frmtools.h"
#include "platform/privado.h"
#include "platform/ui/ui.h"
#include "startup/modprincipal.h"

#include <QApplication>
#include <QEvent>

int main(int argc, char* argv[])
{
    platform::privado::protegerProceso();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("SoporteTPV"));
    platform::ui::loadSpanishTranslations(app);

    // A failed start has shown its message box already; the process ends at once.
    if (!modPrincipal::Main(mostrarFrmTools))
        return 1;
    const int codigo = app.exec();
    // The closed windows go here, before the application: each waits for the threads it started.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return codigo;
}
