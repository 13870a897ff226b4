#include "platform/sistema/sistema.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QFile>
#include <QTranslator>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using namespace platform::ui;

TEST(ScriptedUserInterface, answersInTurnThenTheBoxsFirstButtonAndRecordsEachBox)
{
    ScriptedUserInterface ui({vbNo, vbCancel});

    EXPECT_EQ(ui.MsgBox("uno", vbYesNo + vbExclamation, "Título"), vbNo);
    EXPECT_EQ(ui.MsgBox("dos", vbRetryCancel + vbCritical, {}), vbCancel);
    EXPECT_EQ(ui.MsgBox("tres", vbOKOnly, {}), vbOK);
    EXPECT_EQ(ui.MsgBox("cuatro", vbOKCancel + vbDefaultButton2, {}), vbOK);
    EXPECT_EQ(ui.MsgBox("cinco", vbAbortRetryIgnore + vbCritical, {}), vbAbort);
    EXPECT_EQ(ui.MsgBox("seis", vbYesNoCancel + vbQuestion + vbDefaultButton3, {}), vbYes);
    EXPECT_EQ(ui.MsgBox("siete", vbYesNo, {}), vbYes);
    EXPECT_EQ(ui.MsgBox("ocho", vbRetryCancel, {}), vbRetry);

    ASSERT_EQ(ui.asked.size(), 8u);
    EXPECT_EQ(ui.asked[0].prompt, "uno");
    EXPECT_EQ(ui.asked[0].buttons, vbYesNo + vbExclamation);
    EXPECT_EQ(ui.asked[0].title, "Título");
    EXPECT_EQ(ui.asked[1].title, QString());
}

TEST(ScriptedUserInterface, recordsThePointerAndMessageProcessing)
{
    ScriptedUserInterface ui;
    install(&ui);
    current().setHourglass(true);
    current().DoEvents();
    current().DoEvents();
    current().setHourglass(false);
    install(nullptr);

    EXPECT_FALSE(ui.hourglass);
    EXPECT_EQ(ui.hourglassChanges, (std::vector<bool>{true, false}));
    EXPECT_EQ(ui.doEventsCalls, 2);
    EXPECT_NE(&current(), &ui);
}

struct Estilo {
    const char* caso;
    int style;
    std::vector<QMessageBox::StandardButton> botones;  // in the box's order
    QMessageBox::Icon icono;
    int porDefecto;  // index into botones
    std::vector<int> respuestas;  // the code each button returns
};

const Estilo kEstilos[] = {
    {"okCritical", vbOKOnly + vbCritical, {QMessageBox::Ok}, QMessageBox::Critical, 0, {vbOK}},
    {"okCancelQuestion", vbOKCancel + vbQuestion + vbDefaultButton2, {QMessageBox::Ok, QMessageBox::Cancel},
     QMessageBox::Question, 1, {vbOK, vbCancel}},
    {"abortRetryIgnore", vbAbortRetryIgnore + vbCritical + vbDefaultButton3,
     {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore}, QMessageBox::Critical, 2,
     {vbAbort, vbRetry, vbIgnore}},
    {"yesNoCancelInformation", vbYesNoCancel + vbInformation,
     {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}, QMessageBox::Information, 0, {vbYes, vbNo, vbCancel}},
    {"yesNoExclamation", vbYesNo + vbExclamation + vbDefaultButton2, {QMessageBox::Yes, QMessageBox::No},
     QMessageBox::Warning, 1, {vbYes, vbNo}},
    {"retryCancelNoIcon", vbRetryCancel, {QMessageBox::Retry, QMessageBox::Cancel}, QMessageBox::NoIcon, 0,
     {vbRetry, vbCancel}},
};

class QtMessageBoxTest : public testing::TestWithParam<Estilo> {};

TEST_P(QtMessageBoxTest, showsTheStyleAndReturnsTheClickedButtonsCode)
{
    const Estilo& e = GetParam();
    for (std::size_t i = 0; i < e.botones.size(); ++i) {
        QString titulo, texto;
        QMessageBox::Icon icono{};
        QMessageBox::StandardButton porDefecto{};
        std::vector<QMessageBox::StandardButton> botones;
        QTimer::singleShot(0, [&] {
            auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(caja, nullptr);
            titulo = caja->windowTitle();
            texto = caja->text();
            icono = caja->icon();
            porDefecto = caja->standardButton(caja->defaultButton());
            for (QAbstractButton* b : caja->buttons())
                botones.push_back(caja->standardButton(b));
            caja->button(e.botones[i])->click();
        });

        const int respuesta = current().MsgBox("Texto de la caja", e.style, {});

        EXPECT_EQ(respuesta, e.respuestas[i]) << i;
        EXPECT_EQ(titulo, platform::sistema::programTitle());
        EXPECT_EQ(texto, "Texto de la caja");
        EXPECT_EQ(icono, e.icono);
        EXPECT_EQ(porDefecto, e.botones[e.porDefecto]);
        std::sort(botones.begin(), botones.end());
        auto esperados = e.botones;
        std::sort(esperados.begin(), esperados.end());
        EXPECT_EQ(botones, esperados);
    }
}

INSTANTIATE_TEST_SUITE_P(, QtMessageBoxTest, testing::ValuesIn(kEstilos),
                         [](const auto& info) { return std::string(info.param.caso); });

TEST(QtMessageBox, aTitleOfItsOwnReplacesTheProgramTitle)
{
    QString titulo;
    QTimer::singleShot(0, [&] {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(caja, nullptr);
        titulo = caja->windowTitle();
        caja->button(QMessageBox::Ok)->click();
    });
    current().MsgBox("x", vbOKOnly + vbExclamation, "Aviso");
    EXPECT_EQ(titulo, "Aviso");
}

// The texts of each style's buttons, in Spanish whatever the system's locale.
struct Botones {
    int style;
    QStringList textos;
};

class QtMessageBoxSpanish : public testing::TestWithParam<Botones> {};

TEST_P(QtMessageBoxSpanish, standardButtonsSpeakSpanish)
{
    QStringList textos;
    QTimer::singleShot(0, [&] {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(caja, nullptr);
        for (QAbstractButton* b : caja->buttons()) textos << b->text().remove(QLatin1Char('&'));
        caja->buttons().front()->click();
    });
    current().MsgBox("x", GetParam().style, {});
    textos.sort();
    QStringList esperados = GetParam().textos;
    esperados.sort();
    EXPECT_EQ(textos, esperados);
}

INSTANTIATE_TEST_SUITE_P(, QtMessageBoxSpanish,
                         testing::Values(Botones{vbOKOnly, {"Aceptar"}}, Botones{vbOKCancel, {"Aceptar", "Cancelar"}},
                                         Botones{vbYesNo, {"Sí", "No"}}, Botones{vbYesNoCancel, {"Sí", "No", "Cancelar"}},
                                         Botones{vbRetryCancel, {"Reintentar", "Cancelar"}}));

// The program carries Qt's Spanish texts itself, so the boxes speak Spanish
// wherever it is put, even where no Qt translations are installed.
TEST(QtSpanishTexts, travelInsideTheProgram)
{
    ASSERT_TRUE(QFile::exists(QStringLiteral(":/traducciones/qtbase_es.qm")));
    QTranslator traductor;
    ASSERT_TRUE(traductor.load(QStringLiteral(":/traducciones/qtbase_es.qm")));
    EXPECT_EQ(traductor.translate("QPlatformTheme", "&Yes"), QStringLiteral("&Sí"));
    EXPECT_EQ(traductor.translate("QPlatformTheme", "&No"), QStringLiteral("&No"));
}

// A window that asks: a result box with more lines than it shows, and a button.
struct Ventana {
    Ventana()
    {
        ventana.setGeometry(150, 120, 500, 300);
        lectura = new QPlainTextEdit(&ventana);
        lectura->setGeometry(10, 10, 300, 120);
        for (int i = 0; i < 100; ++i) lectura->appendPlainText(QStringLiteral("línea %1").arg(i));
        boton = new QPushButton(QStringLiteral("Otro"), &ventana);
        boton->setGeometry(320, 10, 80, 30);
        ventana.show();
        QCoreApplication::processEvents();
    }
    QMessageBox* caja() const
    {
        for (QMessageBox* c : ventana.findChildren<QMessageBox*>())
            if (c->isVisible()) return c;
        return nullptr;
    }
    bool rueda()
    {
        const int antes = lectura->verticalScrollBar()->value();
        QWheelEvent e(QPointF(20, 20), lectura->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(lectura->viewport(), &e);
        return lectura->verticalScrollBar()->value() != antes;
    }
    bool pulsar()
    {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), boton->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(boton, &e);
        const bool abajo = boton->isDown();
        boton->setDown(false);
        return abajo;
    }
    QWidget ventana;
    QPlainTextEdit* lectura;
    QPushButton* boton;
};

TEST(AskingWindow, aBoxOpensCentredOverTheWindowAndOnlyItsReadableWidgetTakesInput)
{
    Ventana v;
    QWidget* padre = nullptr;
    Qt::WindowModality modalidad = Qt::ApplicationModal;
    QPoint desvio;
    bool desplaza = false, pulsa = true, cierra = true;
    Qt::CursorShape puntero = Qt::WaitCursor;
    current().setHourglass(true);  // as during a run
    QTimer::singleShot(0, [&] {
        QMessageBox* caja = v.caja();
        ASSERT_NE(caja, nullptr);
        puntero = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
        padre = caja->parentWidget();
        modalidad = caja->windowModality();
        desvio = caja->frameGeometry().center() - v.ventana.frameGeometry().center();
        desplaza = v.rueda();
        pulsa = v.pulsar();
        cierra = v.ventana.close();
        caja->button(QMessageBox::No)->click();
    });
    {
        const AskingWindow pregunta(&v.ventana, v.lectura);
        EXPECT_EQ(current().MsgBox("¿Seguir?", vbYesNo + vbQuestion, {}), vbNo);
    }
    // The question shows an arrow; the run's hourglass comes back after it.
    EXPECT_EQ(puntero, Qt::ArrowCursor);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    current().setHourglass(false);
    EXPECT_EQ(padre, &v.ventana);
    EXPECT_EQ(modalidad, Qt::NonModal);
    EXPECT_LE(std::abs(desvio.x()), 2);
    EXPECT_LE(std::abs(desvio.y()), 2);
    EXPECT_TRUE(desplaza);
    EXPECT_FALSE(pulsa);
    EXPECT_FALSE(cierra);
    EXPECT_TRUE(v.ventana.isVisible());
    // Answered, the window takes input again.
    EXPECT_TRUE(v.pulsar());
}

TEST(AskingWindow, withoutAReadableWidgetTheBoxIsModalToItsWindowOnly)
{
    Ventana v;
    QWidget* padre = nullptr;
    Qt::WindowModality modalidad = Qt::NonModal;
    QTimer::singleShot(0, [&] {
        QMessageBox* caja = v.caja();
        ASSERT_NE(caja, nullptr);
        padre = caja->parentWidget();
        modalidad = caja->windowModality();
        caja->button(QMessageBox::Ok)->click();
    });
    const AskingWindow pregunta(&v.ventana);
    EXPECT_EQ(current().MsgBox("Hecho", vbOKOnly, {}), vbOK);
    EXPECT_EQ(padre, &v.ventana);
    EXPECT_EQ(modalidad, Qt::WindowModal);
}

TEST(AskingWindow, theScriptedInterfaceRecordsWhichWindowAskedEachBox)
{
    ScriptedUserInterface ui;
    install(&ui);
    QWidget uno, otro;
    current().MsgBox("sin ventana", vbOKOnly, {});
    {
        const AskingWindow a(&uno);
        current().MsgBox("de uno", vbOKOnly, {});
        {
            const AskingWindow b(&otro);
            current().MsgBox("de otro", vbOKOnly, {});
        }
        current().MsgBox("de uno otra vez", vbOKOnly, {});
    }
    install(nullptr);
    ASSERT_EQ(ui.owners.size(), 4u);
    EXPECT_EQ(ui.owners[0], nullptr);
    EXPECT_EQ(ui.owners[1], &uno);
    EXPECT_EQ(ui.owners[2], &otro);
    EXPECT_EQ(ui.owners[3], &uno);
}

TEST(QtUserInterface, hourglassIsAStateNotAStack)
{
    current().setHourglass(true);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    current().setHourglass(true);
    current().setHourglass(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    current().setHourglass(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(QtUserInterface, doEventsRunsPendingEvents)
{
    bool corrido = false;
    QTimer::singleShot(0, [&] { corrido = true; });
    current().DoEvents();
    EXPECT_TRUE(corrido);
}

} // namespace
