#pragma once

// Which Windows ODBC driver speaks to SQL Server, and what it is told about
// encryption. Internal to the database layer; pure, so it is tested anywhere.

#include <QString>
#include <QStringList>

#include <string>

namespace platform::db {

// The setting that names the driver (for instance "ODBC Driver 17 for SQL Server").
inline constexpr const char* kDriverSetting = "Sistema/ControladorODBC";

// Microsoft's drivers for SQL Server, newest first; "SQL Server", the one
// every Windows has, comes after them.
QStringList sqlServerDrivers();

// The driver named by the setting when it is not empty; else the newest of
// sqlServerDrivers() that is installed (names without regard to case); else
// "SQL Server".
QString chooseDriver(const QString& configured, const QStringList& installed);

// The connection string's encryption attributes for the driver, so that a
// till's self-signed certificate is accepted: Driver 18, which encrypts and
// validates by default, encrypts only when the server asks
// ("Encrypt=Optional") and then trusts its certificate; Driver 17 and Native
// Client 11 trust it too; "SQL Server" and unknown drivers are told nothing.
std::string encryptionAttributes(const QString& driver);

} // namespace platform::db
