#include "driver.h"

namespace platform::db {

namespace {

const QString kDriver18 = QStringLiteral("ODBC Driver 18 for SQL Server");
const QString kDriver17 = QStringLiteral("ODBC Driver 17 for SQL Server");
const QString kNativeClient11 = QStringLiteral("SQL Server Native Client 11.0");
const QString kSqlServer = QStringLiteral("SQL Server");

bool same(const QString& a, const QString& b) { return a.trimmed().compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

QStringList sqlServerDrivers() { return {kDriver18, kDriver17, kNativeClient11}; }

QString chooseDriver(const QString& configured, const QStringList& installed)
{
    if (!configured.trimmed().isEmpty())
        return configured.trimmed();
    for (const QString& driver : sqlServerDrivers())
        for (const QString& name : installed)
            if (same(name, driver))
                return driver;
    return kSqlServer;
}

} // namespace platform::db
