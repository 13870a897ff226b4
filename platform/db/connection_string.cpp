#include "connection_string.h"

#include "driver.h"
#include "freetds_conf.h"

#include <optional>

#ifndef FREETDS_ODBC_DRIVER
#define FREETDS_ODBC_DRIVER ""
#endif

namespace platform::db {

#ifndef _WIN32
namespace {

// The protocol version asked of every SQL Server. A server that speaks an
// older one (SQL Server 2000: 7.1) answers with its own and FreeTDS follows it.
// FreeTDS's "auto" is avoided: against a server that accepts the TCP
// connection but never answers it falls back to Sybase's protocol and then
// waits without end, whatever the login time-out.
const char* kTdsVersion = "7.4";

struct ServerAddress {
    QString host;
    QString port;      // empty: the driver's default
    QString instance;  // empty: the default instance
};

// "host", "host,port", "host\instance" as sqloledb reads a data source.
ServerAddress parseDataSource(const QString& dataSource)
{
    ServerAddress a;
    QString text = dataSource.trimmed();
    qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        a.port = text.mid(comma + 1).trimmed();
        text = text.left(comma).trimmed();
    }
    qsizetype slash = text.indexOf(QLatin1Char('\\'));
    if (slash >= 0) {
        a.instance = text.mid(slash + 1).trimmed();
        text = text.left(slash).trimmed();
    }
    if (text == QLatin1String(".") || text.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0)
        text = QStringLiteral("localhost");
    a.host = text;
    return a;
}

bool isAutoVersion(const QString& version)
{
    return version.trimmed().isEmpty() || version.trimmed().compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0;
}

} // namespace
#endif

QString canonicalKey(const QString& key)
{
    QString k = key.simplified().toLower();
    if (k == QLatin1String("server") || k == QLatin1String("address") || k == QLatin1String("addr") ||
        k == QLatin1String("network address") || k == QLatin1String("data source"))
        return QStringLiteral("data source");
    if (k == QLatin1String("database") || k == QLatin1String("initial catalog"))
        return QStringLiteral("initial catalog");
    if (k == QLatin1String("uid") || k == QLatin1String("user") || k == QLatin1String("user id"))
        return QStringLiteral("user id");
    if (k == QLatin1String("pwd") || k == QLatin1String("password"))
        return QStringLiteral("password");
    return k;
}

std::map<QString, QString> parseAdoConnectionString(const QString& text)
{
    std::map<QString, QString> out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && (text.at(i).isSpace() || text.at(i) == QLatin1Char(';')))
            ++i;
        if (i >= n)
            break;
        qsizetype eq = text.indexOf(QLatin1Char('='), i);
        qsizetype semi = text.indexOf(QLatin1Char(';'), i);
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // A part without "=" says nothing; skip it.
            i = semi < 0 ? n : semi + 1;
            continue;
        }
        QString key = canonicalKey(text.mid(i, eq - i));
        i = eq + 1;
        while (i < n && text.at(i).isSpace() && text.at(i) != QLatin1Char(';'))
            ++i;
        QString value;
        if (i < n && (text.at(i) == QLatin1Char('"') || text.at(i) == QLatin1Char('\''))) {
            const QChar quote = text.at(i++);
            while (i < n) {
                if (text.at(i) == quote) {
                    if (i + 1 < n && text.at(i + 1) == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text.at(i++);
            }
            qsizetype end = text.indexOf(QLatin1Char(';'), i);
            i = end < 0 ? n : end + 1;
        } else {
            qsizetype end = text.indexOf(QLatin1Char(';'), i);
            value = text.mid(i, end < 0 ? -1 : end - i).trimmed();
            i = end < 0 ? n : end + 1;
        }
        if (!key.isEmpty())
            out[key] = value;
    }
    return out;
}

std::string odbcAttribute(const std::string& key, const QString& value)
{
#ifdef _WIN32
    std::string v = value.toStdString();
    bool braced = v.find_first_of(";{}") != std::string::npos ||
                  (!v.empty() && (v.front() == ' ' || v.back() == ' '));
    if (!braced)
        return key + "=" + v + ";";
    std::string out = key + "={";
    for (char c : v) {
        out += c;
        if (c == '}')
            out += '}';
    }
    return out + "};";
#else
    // FreeTDS ends a braced value at the first "};" and does not undo a
    // doubled "}", so braces go only around a value with ";" (or a leading
    // "{"), as they are.
    std::string v = value.toStdString();
    bool braced = v.find(';') != std::string::npos || (!v.empty() && v.front() == '{');
    if (!braced)
        return key + "=" + v + ";";
    if (v.find("};") != std::string::npos)
        throw UnrepresentableValue{key};
    return key + "={" + v + "};";
#endif
}

std::string odbcConnectionString(const ConnectionSettings& s, [[maybe_unused]] const QString& driver)
{
    std::string out;
#ifdef _WIN32
    // Driver names hold no braces.
    out = "DRIVER={" + (driver.isEmpty() ? std::string("SQL Server") : driver.toStdString()) + "};";
    out += odbcAttribute("SERVER", s.dataSource.trimmed());
    out += atributosWindows(driver, s.cifrado, s.cifrar && s.cifrado.modo != ModoCifrado::No);
#else
    const std::string freetds = FREETDS_ODBC_DRIVER;
    out = freetds.empty() ? std::string("DRIVER={FreeTDS};") : odbcAttribute("DRIVER", QString::fromStdString(freetds));
    ServerAddress address = parseDataSource(s.dataSource);
    bool askVersion = true;
    std::optional<FreeTdsSection> section;
    if (address.port.isEmpty() && address.instance.isEmpty())
        section = findFreeTdsSection(address.host);
    if (s.cifrado.modo != ModoCifrado::No) {
        DestinoFreeTds destino{address.host, address.port, address.instance, QString::fromLatin1(kTdsVersion)};
        if (section) {
            destino = {section->host.isEmpty() ? section->name : section->host, section->port, QString(),
                       isAutoVersion(section->tdsVersion) ? destino.tdsVersion : section->tdsVersion};
        }
        out += odbcAttribute("SERVERNAME", seccionFreeTds(destino, s.cifrado, s.cifrar));
        askVersion = false;
    } else if (section) {
        out += odbcAttribute("SERVERNAME", section->name);
        // A version the section names is the administrator's choice.
        askVersion = isAutoVersion(section->tdsVersion);
    } else if (!address.instance.isEmpty() && address.port.isEmpty()) {
        out += odbcAttribute("SERVER", address.host + QLatin1Char('\\') + address.instance);
    } else {
        out += odbcAttribute("SERVER", address.host);
        if (!address.port.isEmpty())
            out += odbcAttribute("PORT", address.port);
    }
#endif
    if (!s.initialCatalog.isEmpty())
        out += odbcAttribute("DATABASE", s.initialCatalog);
    out += odbcAttribute("UID", s.userId);
    out += odbcAttribute("PWD", s.password);
#ifndef _WIN32
    out += "ClientCharset=UTF-8;";
    if (askVersion)
        out += std::string("TDS_Version=") + kTdsVersion + ";";
    if (s.cifrado.modo == ModoCifrado::No)
        out += "Encryption=off;";
#endif
    return out;
}

} // namespace platform::db
