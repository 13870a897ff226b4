#include "driver_choice.h"

#include "driver.h"

namespace platform::db {

namespace {

const QString kSqlServer = QStringLiteral("SQL Server");

QString key(const QString& server) { return server.trimmed().toLower(); }

bool installed(const QStringList& names, const QString& driver)
{
    for (const QString& name : names)
        if (name.trimmed().compare(driver, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

bool refusesServerVersion(const std::vector<DiagRecord>& diags)
{
    for (const DiagRecord& d : diags)
        if (d.message.contains(QLatin1String("does not support connections to SQL Server"), Qt::CaseInsensitive))
            return true;
    return false;
}

std::optional<QString> missingDriverMessage(const QString& configured, const QStringList& names)
{
    if (!configured.trimmed().isEmpty()) {
        if (installed(names, configured.trimmed()))
            return std::nullopt;
        return QStringLiteral("No está instalado el controlador ODBC \"%1\" que nombra la configuración "
                              "(soporte-config controlador).")
            .arg(configured.trimmed());
    }
    QStringList wanted = sqlServerDrivers();
    wanted << kSqlServer;
    for (const QString& driver : wanted)
        if (installed(names, driver))
            return std::nullopt;
    QStringList quoted;
    for (const QString& driver : wanted)
        quoted << QLatin1Char('"') + driver + QLatin1Char('"');
    const QString last = quoted.takeLast();
    return QStringLiteral("No hay instalado ningún controlador ODBC de SQL Server. El programa busca, por este "
                          "orden, %1 y %2.")
        .arg(quoted.join(QStringLiteral(", ")), last);
}

QString DriverChoices::preferred(const QString& server, const QString& configured, const QStringList& names) const
{
    {
        std::lock_guard lock(m_mutex);
        if (auto it = m_kept.find(key(server)); it != m_kept.end())
            return it->second;
    }
    return chooseDriver(configured, names);
}

DriverOutcome DriverChoices::connect(const QString& server, const QString& configured, const QStringList& names,
                                     const std::function<DriverAttempt(const QString& driver)>& attempt)
{
    DriverOutcome out;
    out.driver = preferred(server, configured, names);
    out.attempt = attempt(out.driver);
    if (out.attempt.connected || out.driver.compare(kSqlServer, Qt::CaseInsensitive) == 0 ||
        !refusesServerVersion(out.attempt.diags) || !installed(names, kSqlServer))
        return out;
    // The refusal tells the server's age whatever the second try brings (a
    // wrong login, say), so the choice is kept either way.
    {
        std::lock_guard lock(m_mutex);
        m_kept[key(server)] = kSqlServer;
    }
    return {kSqlServer, attempt(kSqlServer)};
}

void DriverChoices::forget()
{
    std::lock_guard lock(m_mutex);
    m_kept.clear();
}

DriverChoices& driverChoices()
{
    static DriverChoices choices;
    return choices;
}

} // namespace platform::db
