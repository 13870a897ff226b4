#pragma once

// Drive letters mapped to folders of a temporary root, through a settings store
// of the test's own.

#include "platform/empresa/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace utiltest {

inline const QString kRutaActualizador =
    QStringLiteral(":\\Vexa\\VexaGest\\Comun\\VexaDBUPDATE\\VexaDBUPDATE_2000\\VexaDBUPDATE.exe");
inline const QString kCarpetaActualizador = QStringLiteral(":\\Vexa\\VexaGest\\Comun\\VexaDBUPDATE\\VexaDBUPDATE_2000\\");

class UnidadesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifdef Q_OS_WIN
        GTEST_SKIP() << "drive letters are not mapped on Windows";
#endif
        ASSERT_TRUE(ajustes.isValid() && raiz.isValid());
        platform::empresa::settings::useFolder(ajustes.path());
        platform::empresa::settings::setValue(QStringLiteral("Sistema/RaizUnidades"), raiz.path());
    }
    void TearDown() override { platform::empresa::settings::useFolder(std::nullopt); }

    // The local path of a relative path under the root: local("d/Vexa").
    QString local(const QString& relativa) const { return raiz.path() + QLatin1Char('/') + relativa; }

    // Writes a file at a path under the root, making its folders.
    void crearArchivo(const QString& relativa, const QByteArray& contenido = "x") const
    {
        const QString ruta = local(relativa);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(ruta).path()));
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }

    // Puts a copy of a program at a path under the root, runnable.
    void copiarPrograma(const QString& origen, const QString& relativa) const
    {
        const QString ruta = local(relativa);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(ruta).path()));
        ASSERT_TRUE(QFile::copy(origen, ruta));
        QFile(ruta).setPermissions(QFile::permissions(ruta) | QFile::ExeOwner | QFile::ReadOwner);
    }

    QTemporaryDir ajustes;
    QTemporaryDir raiz;
};

} // namespace utiltest
