#pragma once

// Every key of the settings store, for the program that writes them
// (soporte-config) and the components that read them.

#include <QLatin1String>
#include <QString>

#include <cstdint>

namespace platform::empresa::claves {

// The applications whose connection settings are kept: the central server's
// (read at start-up) and the engine's SQL login.
inline constexpr QLatin1String kAplicacionCentral{"VexaGEST"};
inline constexpr QLatin1String kAplicacionMotor{"VexaGest"};

// One group per application, its name lower-cased, with these values.
inline QString grupoAplicacion(const QString& aplicacion) { return aplicacion.toLower(); }
inline constexpr QLatin1String kBaseDatos{"BaseDatos"};
inline constexpr QLatin1String kCadenaConexion{"CadenaConexion"};  // a secret
inline constexpr QLatin1String kTimeoutConexion{"TimeoutConexion"};
inline constexpr QLatin1String kTimeoutComando{"TimeoutComando"};
inline constexpr QLatin1String kUsuario{"Usuario"};                // a secret
inline constexpr QLatin1String kClave{"Clave"};                    // a secret
inline QString deAplicacion(const QString& grupo, QLatin1String valor) { return grupo + u'/' + valor; }

// A company's parameters ("EsVexaMODA"): one key each.
inline QString parametrosEmpresa(int16_t codEmpresa) { return QStringLiteral("empresa%1/parametros").arg(codEmpresa); }

// The program's own settings.
inline constexpr QLatin1String kControladorOdbc{"Sistema/ControladorODBC"};
inline constexpr QLatin1String kRaizUnidades{"Sistema/RaizUnidades"};
inline constexpr QLatin1String kTiempoLimite{"Motor/TiempoLimite"};
inline constexpr QLatin1String kLimitePing{"Red/LimitePing"};
// Encryption of the connections with the central server or with the tills;
// que: "Cifrado", "Certificados", "ConfiarCertificado".
inline QString cifrado(bool central, const char* que)
{
    return QStringLiteral("Seguridad/%1%2").arg(QLatin1String(que), central ? QStringLiteral("Central") : QStringLiteral("Cajas"));
}

// Values with a built-in default, never shown.
inline constexpr QLatin1String kClaveDescifrado{"ClaveDescifrado"};
inline constexpr QLatin1String kUsuarioReserva{"UsuarioReserva"};
inline constexpr QLatin1String kClaveReserva{"ClaveReserva"};

} // namespace platform::empresa::claves
