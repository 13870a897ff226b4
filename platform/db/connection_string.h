#pragma once

// Connection settings: ADO's connection string syntax in, the ODBC driver's
// connection string out. Internal to the database layer.

#include "cifrado.h"

#include <QString>

#include <map>
#include <string>

namespace platform::db {

struct ConnectionSettings {
    QString dataSource;
    QString initialCatalog;
    QString userId;
    QString password;
    Cifrado cifrado;
    bool cifrar = true;  // this attempt asks for an encrypted session (when the mode allows)
};

// The lower-case name a key stands for: ADO's synonyms ("Server", "Address",
// "Database", "UID", "User", "PWD" ...) give "data source", "initial catalog",
// "user id" or "password"; any other key is given lower-cased.
QString canonicalKey(const QString& key);

// "Provider=sqloledb;Data Source=x;..." as canonical keys and values. Keys
// without regard to case; values may be quoted with "" or '' (a doubled quote
// inside stands for itself); the last of repeated keys wins.
std::map<QString, QString> parseAdoConnectionString(const QString& text);

// A value the driver's connection string syntax cannot carry (FreeTDS: a
// value with both ";" and "};").
struct UnrepresentableValue {
    std::string key;
};

// "key=value;" in UTF-8, with the value braced when the driver would misread
// it. Throws UnrepresentableValue.
std::string odbcAttribute(const std::string& key, const QString& value);

// The string for SQLDriverConnect, in UTF-8. It holds the password: never log it.
// On Windows, driver names the ODBC driver (see driver.h; empty: "SQL Server");
// elsewhere FreeTDS is always the driver, and unless encryption is off the
// server is a section of the program's FreeTDS file (cifrado.h), which holds
// the certificate checks. Throws UnrepresentableValue.
std::string odbcConnectionString(const ConnectionSettings& settings, const QString& driver = {});

} // namespace platform::db
