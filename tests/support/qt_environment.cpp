// One QApplication for the whole suite, made before the first test and gone
// after the last; window tests need it and the offscreen platform. Linked
// into each suite that shows windows.
#include "platform/ui/ui.h"

#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>

namespace {

class QtEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
        QApplication::setApplicationName(QStringLiteral("SoporteTPV"));
        // Nothing a test writes reaches the user's own application-data folder.
        QStandardPaths::setTestModeEnabled(true);
        // As the program does at start-up; the suites check the Spanish texts.
        platform::ui::loadSpanishTranslations(*m_app);
    }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[6] = "tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
};

[[maybe_unused]] testing::Environment* const kQtEnvironment = testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace
