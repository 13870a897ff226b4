#include "menu/frmtools.h"
#include "platform/ui/ui.h"
#include "windows/repair/frmdbemergency.h"
#include "windows/update/frmactualizarcaja.h"

#include <QApplication>
#include <QScreen>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "soporte_version.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Boton {
    const char* nombre;
    const char* texto;
    QRect lugar;  // twips / 15
};

const Boton kBotones[] = {
    {"Command1", "Crear BD. TPV  desde Otra Caja", QRect(17, 7, 370, 36)},
    {"Command2", "Reparar Base de datos Sospechosa", QRect(17, 47, 370, 36)},
};

QPushButton* boton(QWidget& menu, const char* nombre)
{
    return menu.findChild<QPushButton*>(nombre);
}

TEST(frmTools, formAndButtonsAreAsDesigned)
{
    frmTools menu;
    EXPECT_EQ(menu.objectName(), "frmTools");
    EXPECT_EQ(menu.windowTitle(), QStringLiteral("Herramientas Soporte ") + kSoporteVersion);
    EXPECT_EQ(menu.size(), QSize(401, 141));

    for (const Boton& b : kBotones) {
        QPushButton* control = boton(menu, b.nombre);
        ASSERT_NE(control, nullptr) << b.nombre;
        EXPECT_EQ(control->text(), b.texto);
        EXPECT_EQ(control->geometry(), b.lugar) << b.nombre;
        EXPECT_EQ(control->font().family(), "Verdana");
        EXPECT_EQ(control->font().pointSize(), 9);
    }
    EXPECT_EQ(boton(menu, "Command1")->nextInFocusChain(), boton(menu, "Command2"));
}

TEST(frmTools, eachClickOpensANewIndependentToolWindowAndTheMenuStaysUsable)
{
    // Without a central connection the windows' loading reports its failure in a box.
    platform::ui::ScriptedUserInterface ui;
    platform::ui::install(&ui);
    auto menu = std::make_unique<frmTools>();
    menu->setConexionServidor(nullptr);
    menu->show();
    const auto antes = QApplication::topLevelWidgets();

    for (const Boton& b : kBotones) {
        boton(*menu, b.nombre)->click();
        boton(*menu, b.nombre)->click();
    }

    std::vector<QPointer<QWidget>> abiertas;
    int actualizar = 0, reparar = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (antes.contains(w) || !w->isVisible()) continue;
        abiertas.emplace_back(w);
        if (qobject_cast<frmActualizarCaja*>(w)) ++actualizar;
        if (qobject_cast<frmDBEmergency*>(w)) ++reparar;
    }
    EXPECT_EQ(actualizar, 2);
    EXPECT_EQ(reparar, 2);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(menu->isEnabled());

    // Closing the menu leaves the tool windows open.
    menu->close();
    for (const auto& w : abiertas) EXPECT_TRUE(w && w->isVisible());
    for (const auto& w : abiertas)
        if (w) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::ui::install(nullptr);
}

// Wherever the menu stands, a tool window opens over it and wholly on the screen.
TEST(frmTools, toolWindowsOpenOverTheMenuWhollyOnTheScreen)
{
    platform::ui::ScriptedUserInterface ui;
    platform::ui::install(&ui);
    const QRect pantalla = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QPoint esquina : {pantalla.center() - QPoint(200, 70), pantalla.bottomRight() - QPoint(420, 160), pantalla.topLeft()}) {
        frmTools menu;
        menu.move(esquina);
        menu.show();
        QCoreApplication::processEvents();
        for (const Boton& b : kBotones) {
            const auto antes = QApplication::topLevelWidgets();
            boton(menu, b.nombre)->click();
            QCoreApplication::processEvents();
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (antes.contains(w) || !w->isVisible()) continue;
                EXPECT_TRUE(pantalla.contains(w->frameGeometry())) << b.nombre << " at " << esquina.x() << "," << esquina.y();
                EXPECT_TRUE(w->frameGeometry().contains(menu.frameGeometry().center())) << b.nombre;
                w->close();
            }
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::ui::install(nullptr);
}

// Windows opened while others are open step down the screen, each title bar in sight.
TEST(frmTools, toolWindowsOpenedWhileOthersAreOpenCascade)
{
    platform::ui::ScriptedUserInterface ui;
    platform::ui::install(&ui);
    const QRect pantalla = QGuiApplication::primaryScreen()->availableGeometry();
    frmTools menu;
    menu.move(pantalla.center() - QPoint(200, 200));
    menu.show();
    QCoreApplication::processEvents();
    std::vector<QPointer<QWidget>> abiertas;
    for (const char* nombre : {"Command2", "Command2", "Command1"}) {
        const auto antes = QApplication::topLevelWidgets();
        boton(menu, nombre)->click();
        QCoreApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!antes.contains(w) && w->isVisible()) abiertas.emplace_back(w);
    }
    ASSERT_EQ(abiertas.size(), 3u);
    for (size_t i = 1; i < abiertas.size(); ++i) {
        EXPECT_NE(abiertas[i]->pos(), abiertas[i - 1]->pos()) << i;
        EXPECT_TRUE(pantalla.contains(abiertas[i]->frameGeometry())) << i;
    }
    // The two repair windows, of one size: the second a title bar's step below the first.
    EXPECT_EQ(abiertas[1]->frameGeometry().top() - abiertas[0]->frameGeometry().top(), 28);
    // Once they are closed, the next opens where the first did.
    const int primera = abiertas[0]->frameGeometry().top();
    for (const auto& w : abiertas) w->close();
    const auto antes = QApplication::topLevelWidgets();
    boton(menu, "Command2")->click();
    QCoreApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!antes.contains(w) && w->isVisible()) {
            EXPECT_EQ(w->frameGeometry().top(), primera);
            EXPECT_TRUE(w->frameGeometry().contains(menu.frameGeometry().center()));
            w->close();
        }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::ui::install(nullptr);
}

TEST(frmTools, shownMenuIsModelessOwnerlessAndGoesAwayWhenClosed)
{
    mostrarFrmTools(nullptr);

    QPointer<frmTools> menu;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* m = qobject_cast<frmTools*>(w); m && m->isVisible())
            menu = m;
    }
    ASSERT_FALSE(menu.isNull());
    EXPECT_EQ(menu->parentWidget(), nullptr);
    EXPECT_EQ(menu->windowModality(), Qt::NonModal);

    menu->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(menu.isNull());
}

// A tool window may outlive the menu: only the last window to close ends the
// event loop. The steps run inside the real loop, each on a later timer, so a
// quit after the first close would end the loop before the second step.
TEST(frmTools, closingTheMenuWhileAnotherWindowIsOpenDoesNotEndTheProcess)
{
    ASSERT_TRUE(QApplication::quitOnLastWindowClosed());
    mostrarFrmTools(nullptr);
    QWidget herramienta;
    herramienta.show();

    bool herramientaSigue = false, agotado = false;
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<frmTools*>(w))
                w->close();
        }
    });
    QObject prueba;  // ends the timers that have not fired with the test
    QTimer::singleShot(100, &prueba, [&] {
        herramientaSigue = herramienta.isVisible();
        herramienta.close();
    });
    QTimer::singleShot(60000, &prueba, [&] {
        agotado = true;
        QCoreApplication::exit(2);
    });

    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(herramientaSigue);
    EXPECT_FALSE(agotado);
}

} // namespace
