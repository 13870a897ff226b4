#pragma once

// The ODBC driver each server is reached through. Microsoft's newer drivers
// (ODBC Driver 17 and 18, Native Client 11) refuse SQL Server 2000; only the
// "SQL Server" driver every Windows has still speaks to it. A server that
// refuses the preferred driver is tried once more through "SQL Server", and
// that choice is kept for the server while the program runs. Internal to the
// database layer; called from any thread.

#include "odbc_diagnostics.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace platform::db {

// One try at connecting through a driver: whether it connected, and what the
// driver said when it did not.
struct DriverAttempt {
    bool connected = false;
    std::vector<DiagRecord> diags;
};

struct DriverOutcome {
    QString driver;  // the driver of the last try
    DriverAttempt attempt;
};

// Whether the driver refused to connect because the server is older than it
// supports ("... does not support connections to SQL Server 2000 or earlier
// versions.").
bool refusesServerVersion(const std::vector<DiagRecord>& diags);

// The message for a machine without the driver the settings name, or,
// when they name none, without any of the drivers the program looks for
// (naming them in their order of choice); nothing when it is installed.
std::optional<QString> missingDriverMessage(const QString& configured, const QStringList& installed);

class DriverChoices {
public:
    // The driver the server is tried with first: the one kept for it, else
    // chooseDriver(configured, installed).
    QString preferred(const QString& server, const QString& configured, const QStringList& installed) const;

    // Tries the preferred driver; when it refuses the server's version and
    // "SQL Server" is installed, keeps "SQL Server" for the server and tries
    // it. attempt is called on the caller's thread, without a lock held.
    DriverOutcome connect(const QString& server, const QString& configured, const QStringList& installed,
                          const std::function<DriverAttempt(const QString& driver)>& attempt);

    void forget();

private:
    mutable std::mutex m_mutex;
    std::map<QString, QString> m_kept;  // server (trimmed, lower-cased) -> driver
};

// The program's one set of choices.
DriverChoices& driverChoices();

} // namespace platform::db
