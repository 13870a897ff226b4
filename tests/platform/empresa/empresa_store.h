#pragma once

// A settings store of the test's own in a temporary folder, and a runner of
// the settings program built beside the test binary.

#include "platform/empresa/settings.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace empresatest {

class StoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::empresa::settings::useFolder(dir.path());
    }
    void TearDown() override { platform::empresa::settings::useFolder(std::nullopt); }

    QTemporaryDir dir;
};

struct Ejecucion {
    int exitCode = -1;
    std::string out, err;
    std::string both() const { return out + err; }
};

// The settings program, as the build names it to its suite.
inline std::optional<QString> settingsProgram()
{
#ifdef SOPORTE_CONFIG_PROGRAM
    std::error_code ec;
    if (std::filesystem::is_regular_file(SOPORTE_CONFIG_PROGRAM, ec)) return QStringLiteral(SOPORTE_CONFIG_PROGRAM);
#endif
    return std::nullopt;
}

// The environment the settings program runs in: the user's own keychain is
// never touched, its secrets go to the protected file.
inline QProcessEnvironment programEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SOPORTE_LLAVERO"), QStringLiteral("no"));
    return env;
}

// Runs the settings program with `args`; `input` is its standard input. exitCode -1: it did not run to its end.
inline Ejecucion runProgram(const QStringList& args, const std::string& input = {},
                      const QProcessEnvironment& env = programEnvironment())
{
    Ejecucion r;
    const auto program = settingsProgram();
    if (!program) return r;
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(*program, args);
    if (!p.waitForStarted(30000)) return r;
    p.write(input.data(), qint64(input.size()));
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
}

class ProgramTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (!settingsProgram()) GTEST_SKIP() << "soporte-config is not built beside the tests";
    }

    Ejecucion run(QStringList args, const std::string& input = {})
    {
        args.prepend(dir.path());
        args.prepend(QStringLiteral("--dir"));
        return runProgram(args, input);
    }
};

} // namespace empresatest
