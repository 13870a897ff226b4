#include "connection.h"

#include "ado_errors.h"
#include "cifrado.h"
#include "connection_string.h"
#include "driver.h"
#include "driver_choice.h"
#include "odbc_diagnostics.h"
#include "odbc_handles.h"
#include "odbc_text.h"
#include "recordset.h"
#include "statement.h"

#include "../empresa/claves.h"
#include "../empresa/settings.h"
#include "../ocultar.h"

#include <algorithm>

namespace platform::db {

namespace {

const QString kServerName = QStringLiteral("server name");

bool isSettable(const QString& key)
{
    return key == QLatin1String("data source") || key == QLatin1String("initial catalog") ||
           key == QLatin1String("user id") || key == QLatin1String("password");
}

QString serverNameOf(OdbcHandles& handles, int32_t commandTimeout)
{
    OdbcChar name[512] = {};
    SQLSMALLINT bytes = 0;
    if (succeeded(odbcGetInfo(handles.dbc.get(), SQL_SERVER_NAME, name, sizeof name, &bytes)) && bytes > 0) {
        bytes = std::min<SQLSMALLINT>(bytes, SQLSMALLINT(sizeof name - sizeof(OdbcChar)));
        return fromOdbc(name, bytes / qsizetype(sizeof(OdbcChar)));
    }
    StatementResult r = runStatement(handles, commandTimeout, QStringLiteral("SELECT @@SERVERNAME"));
    if (r.rows.empty() || r.rows.front().empty() || r.rows.front().front().isNull())
        return QString();
    return r.rows.front().front().toString();
}

#ifdef _WIN32
// The names of the ODBC drivers installed.
QStringList installedDrivers(SQLHENV env)
{
    QStringList names;
    OdbcChar name[256];
    SQLSMALLINT length = 0;
    for (SQLUSMALLINT direction = SQL_FETCH_FIRST;
         succeeded(odbcDrivers(env, direction, name, SQLSMALLINT(std::size(name)), &length));
         direction = SQL_FETCH_NEXT)
        names << fromOdbc(name, std::clamp<qsizetype>(length, 0, qsizetype(std::size(name)) - 1));
    return names;
}
#endif

} // namespace

std::unique_ptr<OdbcHandles> Connection::connect(const ConnectionSettings& settings, bool cifrar,
                                                 std::vector<DiagRecord>& diags, QString& driver) const
{
    diags.clear();
    auto handles = std::make_unique<OdbcHandles>();
    SQLHANDLE raw = SQL_NULL_HANDLE;
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &raw)))
        throw Error(errors::kProvider, QStringLiteral("No se puede usar el administrador de controladores ODBC."));
    handles->env.reset(raw);
    SQLSetEnvAttr(handles->env.get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);

    // One try through one driver, on a connection handle of its own.
    auto attempt = [&](const QString& nombre) {
        DriverAttempt result;
        SQLHANDLE dbc = SQL_NULL_HANDLE;
        if (!succeeded(SQLAllocHandle(SQL_HANDLE_DBC, handles->env.get(), &dbc))) {
            result.diags = readDiagnostics(SQL_HANDLE_ENV, handles->env.get());
            return result;
        }
        handles->dbc.reset(dbc);
        SQLULEN loginTimeout = SQLULEN(std::max(ConnectionTimeout, 0));
        SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(loginTimeout), 0);
        ConnectionSettings intento = settings;
        intento.cifrar = cifrar;
        std::string text;
        try {
            text = odbcConnectionString(intento, nombre);
        } catch (const UnrepresentableValue& bad) {
            wipe(intento.password);
            throw Error(errors::kProvider, QStringLiteral("No se puede conectar con SQL Server '%1': el valor %2 "
                                                          "tiene caracteres que el controlador no admite.")
                                               .arg(settings.dataSource, QString::fromStdString(bad.key)));
        }
        wipe(intento.password);
        QString unicode = QString::fromStdString(text);
        wipe(text);
        OdbcWideString odbcText = toOdbcWide(unicode);
        wipe(unicode);
        SQLRETURN rc = odbcDriverConnect(dbc, odbcText);
        wipe(odbcText);
        result.connected = succeeded(rc);
        if (!result.connected) result.diags = readDiagnostics(SQL_HANDLE_DBC, dbc);
        return result;
    };

#ifdef _WIN32
    const QString configured = empresa::settings::value(empresa::claves::kControladorOdbc).toString();
    const QStringList installed = installedDrivers(handles->env.get());
    if (auto missing = missingDriverMessage(configured, installed)) {
        driver.clear();
        throw Error(errors::kProvider, *missing);
    }
    DriverOutcome outcome = driverChoices().connect(settings.dataSource, configured, installed, attempt);
#else
    DriverOutcome outcome{QStringLiteral("FreeTDS"), attempt(QString())};
#endif
    driver = outcome.driver;
    if (!outcome.attempt.connected) {
        diags = std::move(outcome.attempt.diags);
        return nullptr;
    }
    handles->connected = true;
    return handles;
}

Connection::Connection() : m_handles(std::make_unique<OdbcHandles>()) {}

// The password and the connection string go with the connection, zeroed.
Connection::~Connection()
{
    for (auto& [key, value] : m_properties)
        if (key == QLatin1String("password")) ocultar::borrar(value);
    ocultar::borrar(ConnectionString);
}

void Connection::setProperty(const QString& name, const QString& value)
{
    QString key = canonicalKey(name);
    if (!isSettable(key))
        throw ado::itemNotFound();
    m_properties[key] = value;
}

QString Connection::property(const QString& name) const
{
    QString key = canonicalKey(name);
    if (key == kServerName) {
        if (State() != adStateOpen)
            throw ado::itemNotFound();
        return m_serverName;
    }
    if (!isSettable(key))
        throw ado::itemNotFound();
    if (auto it = m_properties.find(key); it != m_properties.end())
        return it->second;
    auto fromString = parseAdoConnectionString(ConnectionString);
    auto it = fromString.find(key);
    return it == fromString.end() ? QString() : it->second;
}

void Connection::Open(const QString& connectionString, const QString& userId, const QString& password,
                      int32_t /*options*/)
{
    if (State() == adStateOpen)
        throw ado::objectOpen();
    if (!connectionString.isEmpty())
        ConnectionString = connectionString;

    // The connection string first, then the properties set one by one, then
    // the arguments.
    std::map<QString, QString> values = parseAdoConnectionString(ConnectionString);
    for (const auto& [key, value] : m_properties)
        values[key] = value;
    ConnectionSettings settings;
    settings.dataSource = values[QStringLiteral("data source")];
    settings.initialCatalog = values[QStringLiteral("initial catalog")];
    settings.userId = userId.isEmpty() ? values[QStringLiteral("user id")] : userId;
    settings.password = password.isEmpty() ? values[QStringLiteral("password")] : password;

    ocultar::recordar(settings.password);
    settings.cifrado = cifradoDe(EsCentral);

    // An encrypted session first; when that is refused for no reason the
    // server gives (it offers no encryption, or its certificate fails the
    // check) and the mode allows, once more without asking for it: a server
    // without encryption then takes the login, one whose certificate fails is
    // refused again.
    std::vector<DiagRecord> diags;
    const bool pedirCifrado = settings.cifrado.modo != ModoCifrado::No;
    // The driver each try went through is kept at once, so that a refusal can name it.
    std::unique_ptr<OdbcHandles> handles = connect(settings, pedirCifrado, diags, m_driver);
    bool cifrada = handles && pedirCifrado;
    if (!handles && pedirCifrado && refusedWithoutReason(diags)) {
        if (settings.cifrado.modo == ModoCifrado::Requerido) {
            wipe(settings.password);
            throw Error(errors::kProvider,
                        QStringLiteral("No se puede conectar con SQL Server '%1': la conexión debe ir cifrada, y el "
                                       "servidor no ofrece cifrado o su certificado no es de confianza.")
                            .arg(settings.dataSource));
        }
        handles = connect(settings, false, diags, m_driver);
        if (!handles && refusedWithoutReason(diags)) {
            wipe(settings.password);
            throw Error(errors::kProvider, QStringLiteral("No se puede conectar con SQL Server '%1': su certificado no "
                                                          "es de confianza.")
                                               .arg(settings.dataSource));
        }
    }
    if (!handles) {
        const Error e = connectionError(diags, settings.dataSource, settings.password);
        wipe(settings.password);
        throw e;
    }
    wipe(settings.password);
    m_cifrado = {cifrada, cifrada && !settings.cifrado.confiarSinComprobar};

    m_serverName = serverNameOf(*handles, CommandTimeout);
    m_handles = std::move(handles);
}

std::unique_ptr<Recordset> Connection::Execute(const QString& commandText, int32_t* recordsAffected,
                                               int32_t /*options*/)
{
    if (State() != adStateOpen)
        throw ado::objectClosed();
    StatementResult r = runStatement(*m_handles, CommandTimeout, commandText);
    if (recordsAffected)
        *recordsAffected = r.recordsAffected;
    auto rs = std::make_unique<Recordset>();
    if (r.hasRows)
        rs->load(std::move(r.names), std::move(r.rows));
    return rs;
}

BatchAnswer Connection::ExecuteBatch(const QString& commandText)
{
    if (State() != adStateOpen)
        throw ado::objectClosed();
    return runBatch(*m_handles, CommandTimeout, commandText);
}

void Connection::Close()
{
    if (State() != adStateOpen)
        throw ado::objectClosed();
    m_handles->release();
    m_serverName.clear();
    m_cifrado = {};
}

QString Connection::Driver() const { return m_driver; }
EstadoCifrado Connection::Cifrado() const { return m_cifrado; }

int32_t Connection::State() const { return m_handles && m_handles->connected ? adStateOpen : adStateClosed; }

OdbcHandles& Connection::handles() { return *m_handles; }

} // namespace platform::db
