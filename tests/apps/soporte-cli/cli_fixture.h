#pragma once

// soporte-cli run as a user runs it, against the demo's servers: its own
// settings folder written by soporte-config, its freetds.conf (TPV04 on a
// port where nothing listens), the stand-in updater on drive D, and the
// program copied into a folder of the test's, where its failure log goes.
// The program's clock is held at the servers' moment through libfaketime.

#include "sim/simulator.h"
#include "support/demo.h"
#include "support/odbc_client.h"
#include "support/relojes.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace clitest {

struct Salida {
    int codigo = -1;
    QString out, err;
};

class CliDemo : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        sim = sqlsim::Simulator::fromConfigFile(testsupport::demoConfig(),
                                                testsupport::relojServidor(testsupport::momentoPrueba()));
        // The program is copied, so that its failure log goes to a folder of the test's.
        ASSERT_TRUE(QDir().mkpath(carpeta(QStringLiteral("programa"))));
        programa = carpeta(QStringLiteral("programa/soporte-cli"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(SOPORTE_CLI_PROGRAM), programa));

        QFile conf(carpeta(QStringLiteral("freetds.conf")));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        for (const auto& name : sim->names())
            conf.write(("[" + name + "]\n\thost = 127.0.0.1\n\tport = " + std::to_string(sim->port(name)) +
                        "\n\ttds version = 7.4\n").c_str());
        conf.write(("[TPV04]\n\thost = 127.0.0.1\n\tport = " + std::to_string(puertoCerrado()) + "\n").c_str());
        conf.close();

        testsupport::instalarActualizadorFalso(carpeta(QStringLiteral("unidades")).toStdString());
        const std::string sa = testsupport::demoPassword("CENTRAL", "sa");
        const std::string vexa = testsupport::demoPassword("CENTRAL", "vexa");
        configurar({"aplicacion", "VexaGEST", "--base-datos", "VexaDis", "--cadena-conexion-stdin", "--timeout-conexion",
                    "15", "--timeout-comando", "30"},
                   "Provider=sqloledb;Data Source=CENTRAL;Initial Catalog=VexaDis;User ID=sa;Password=" + sa + ";");
        configurar({"login", "VexaGest", "--usuario", "vexa", "--clave-stdin"}, vexa);
        configurar({"parametro", "1", "EsVexaMODA", "False"});
        configurar({"unidades", carpeta(QStringLiteral("unidades"))});
    }

    QString carpeta(const QString& nombre) const { return dir.filePath(nombre); }

    // A port the kernel gave and took back: nothing listens on it.
    static int puertoCerrado()
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof a;
        ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &largo);
        ::close(s);
        return ntohs(a.sin_port);
    }

    QProcessEnvironment entorno() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FREETDSCONF"), carpeta(QStringLiteral("freetds.conf")));
        env.insert(QStringLiteral("SOPORTE_SETTINGS_DIR"), carpeta(QStringLiteral("ajustes")));
        env.insert(QStringLiteral("SOPORTE_LLAVERO"), QStringLiteral("no"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), carpeta(QStringLiteral("datos")));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("ACTUALIZADOR_SALIDA"), carpeta(QStringLiteral("actualizador.txt")));
#ifdef FAKETIME_LIBRARY
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FAKETIME_LIBRARY));
        env.insert(QStringLiteral("FAKETIME"), QStringLiteral("@") + QString::fromLatin1(testsupport::kMomentoPrueba));
        env.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
        env.insert(QStringLiteral("FAKETIME_NO_CACHE"), QStringLiteral("1"));
#endif
        return env;
    }

    void configurar(const QStringList& args, const std::string& entrada = {})
    {
        QProcess p;
        QProcessEnvironment env = entorno();
        env.remove(QStringLiteral("LD_PRELOAD"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(SOPORTE_CONFIG_PROGRAM), QStringList{QStringLiteral("--dir"), carpeta(QStringLiteral("ajustes"))} + args);
        ASSERT_TRUE(p.waitForStarted());
        p.write(entrada.c_str());
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(30000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }

    // Runs the program to its end; mientras, when given, is called every 50 ms
    // with the process and its error output so far until it answers true.
    Salida ejecutar(const QStringList& args, const std::function<bool(QProcess&, const QString&)>& mientras = {},
                    int limiteMs = 120000)
    {
        QProcess p;
        p.setProcessEnvironment(entorno());
        p.start(programa, args);
        EXPECT_TRUE(p.waitForStarted());
        QByteArray err;
        bool hecho = !mientras;
        const auto inicio = std::chrono::steady_clock::now();
        while (!p.waitForFinished(50)) {
            err += p.readAllStandardError();
            if (!hecho) hecho = mientras(p, QString::fromUtf8(err));
            if (std::chrono::steady_clock::now() - inicio > std::chrono::milliseconds(limiteMs)) {
                p.kill();
                p.waitForFinished();
                ADD_FAILURE() << "soporte-cli did not end";
                break;
            }
        }
        err += p.readAllStandardError();
        Salida s;
        s.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        s.out = QString::fromUtf8(p.readAllStandardOutput());
        s.err = QString::fromUtf8(err);
        return s;
    }

    static QJsonObject json(const QString& texto)
    {
        QJsonParseError error{};
        const QJsonDocument d = QJsonDocument::fromJson(texto.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << texto.toStdString();
        return d.object();
    }

    QJsonObject jsonDe(const QString& fichero) const
    {
        QFile f(fichero);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << fichero.toStdString();
        return json(QString::fromUtf8(f.readAll()));
    }

    std::vector<testsupport::Row> consulta(const std::string& server, const std::string& db, const std::string& sql)
    {
        auto c = testsupport::OdbcConnection::open("127.0.0.1", sim->port(server), "sa",
                                                   testsupport::demoPassword(server, "sa"), db, "7.4");
        auto r = c.exec(sql);
        EXPECT_TRUE(r.ok) << sql << "\n" << testsupport::describe(r.diags);
        return r.rows;
    }

    long filas(const std::string& server, const std::string& db, const std::string& tabla)
    {
        const auto r = consulta(server, db, "SELECT COUNT(*) FROM [" + tabla + "]");
        return r.empty() || !r[0][0] ? -1 : std::stol(*r[0][0]);
    }

    // The saved runs' files.
    QStringList registros() const
    {
        return QDir(carpeta(QStringLiteral("datos/SoporteTPV/ejecuciones"))).entryList(QDir::Files, QDir::Name);
    }

    QTemporaryDir dir;
    std::unique_ptr<sqlsim::Simulator> sim;
    QString programa;
};

} // namespace clitest
