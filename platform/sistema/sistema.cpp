#include "sistema.h"

#include <QCoreApplication>

#include <mutex>

namespace platform::sistema {

namespace {
std::mutex g_clockMutex;
std::function<QDateTime()> g_clock;
std::optional<QString> g_programFolder;
} // namespace

QDateTime Now()
{
    std::function<QDateTime()> clock;
    {
        std::lock_guard lock(g_clockMutex);
        clock = g_clock;
    }
    return clock ? clock() : QDateTime::currentDateTime();
}

void setClock(std::optional<QDateTime> fixed)
{
    if (fixed)
        setClock([moment = *fixed] { return moment; });
    else
        setClock(std::function<QDateTime()>());
}

void setClock(std::function<QDateTime()> clock)
{
    std::lock_guard lock(g_clockMutex);
    g_clock = std::move(clock);
}

QString programFolder()
{
    return g_programFolder ? *g_programFolder : QCoreApplication::applicationDirPath();
}

void setProgramFolder(std::optional<QString> folder)
{
    g_programFolder = std::move(folder);
}

// A fixed title rather than the application name, so that a box reads the same
// in the program and under a test executable.
QString programTitle()
{
    return QStringLiteral("SoporteTPV");
}

} // namespace platform::sistema
