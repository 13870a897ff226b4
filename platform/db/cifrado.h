#pragma once

// How a connection is encrypted: the settings per kind of connection (the
// central server, the tills), what the driver is told, and what came of it.

#include "../empresa/claves.h"

#include <QString>

#include <string>
#include <vector>

namespace platform::db {

enum class ModoCifrado { Requerido, SiEsPosible, No };

struct Cifrado {
    ModoCifrado modo = ModoCifrado::SiEsPosible;
    // A certificate authority's certificates, or a till's own certificate
    // (which pins it); empty: the system's authorities.
    QString certificados;
    bool confiarSinComprobar = false;  // only when a setting says so
};

// Settings "Seguridad/Cifrado<Central|Cajas>" ("requerido", "si-es-posible",
// the default, or "no"), "Seguridad/Certificados<...>" (a file) and
// "Seguridad/ConfiarCertificado<...>" (True trusts any certificate).
Cifrado cifradoDe(bool central);
// "requerido", "si-es-posible", "no"; nullopt-like empty for another text.
// The key of one of these settings (claves::cifrado); que: "Cifrado", "Certificados", "ConfiarCertificado".
inline QString claveCifrado(bool central, const char* que) { return empresa::claves::cifrado(central, que); }
QString nombreModo(ModoCifrado modo);
bool leerModo(const QString& texto, ModoCifrado& modo);

// What a connection ended with.
struct EstadoCifrado {
    bool sesionCifrada = false;
    bool certificadoComprobado = false;  // false too when the session is not encrypted
};

// The line a run's header shows for a server: "Sesión con X: cifrada",
// "... cifrada (certificado no comprobado)", "... sin cifrar".
QString textoCifrado(const QString& servidor, const EstadoCifrado& estado);

// A Windows driver's encryption attributes for one attempt (pure: tested anywhere).
std::string atributosWindows(const QString& driver, const Cifrado& cifrado, bool cifrar);

#ifndef _WIN32
// FreeTDS reads the certificate checks only from its configuration file: a
// section of the program's own file, which the process's FREETDSCONF names
// (a file the user named there before is copied at its head). Returns the
// section's name. Throws platform::Error when the file cannot be written.
struct DestinoFreeTds {
    QString host, port, instance, tdsVersion;
};
QString seccionFreeTds(const DestinoFreeTds& destino, const Cifrado& cifrado, bool cifrar);
QString archivoFreeTds();
#endif

} // namespace platform::db
