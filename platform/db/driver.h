#pragma once

// Which Windows ODBC driver speaks to SQL Server (what it is told about
// encryption: cifrado.h). Internal to the database layer; pure, so it is tested anywhere.

#include <QString>
#include <QStringList>

#include <string>

namespace platform::db {

// Microsoft's drivers for SQL Server, newest first; "SQL Server", the one
// every Windows has, comes after them.
QStringList sqlServerDrivers();

// The driver named by the setting when it is not empty; else the newest of
// sqlServerDrivers() that is installed (names without regard to case); else
// "SQL Server".
QString chooseDriver(const QString& configured, const QStringList& installed);


} // namespace platform::db
