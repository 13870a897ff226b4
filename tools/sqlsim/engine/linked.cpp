#include "collecting_sink.h"
#include "engine_lock.h"
#include "executor.h"
#include "server.h"
#include "session.h"

namespace sqlsim {

Relation Executor::remoteSource(const ast::ObjectName& name, const std::string& alias, bool borrow)
{
    VirtualServer& local = server();
    const std::string& srvName = name.server->text;
    LinkedServer* ls = local.findLinkedServer(srvName);
    if (!ls) {
        if (local.is2000())
            throw SqlError(7202, "Could not find server '" + srvName +
                                     "' in sysservers. Execute sp_addlinkedserver to add the server to sysservers.", 11, 1);
        throw SqlError(7202, "Could not find server '" + srvName + "' in sys.servers. Verify that the correct server name was "
                             "specified. If necessary, execute the stored procedure sp_addlinkedserver to add the server "
                             "to sys.servers.", 11, 1);
    }
    if (!ls->dataAccess) throw SqlError(7411, "Server '" + ls->name + "' is not configured for DATA ACCESS.", 16, 1);
    beforeDistributedRead(*ls);
    // Kept as it is now: this server's catalog may change while the other one is awaited.
    const LinkedServer link = *ls;

    std::string provider = local.providerName();
    VirtualServer* remote = local.directory()->resolve(link.dataSource);
    if (!remote) {
        SqlMessage m;
        m.number = 7412;
        m.severity = 0;
        m.state = 1;
        m.text = "OLE DB provider \"" + provider + "\" for linked server \"" + link.name +
                 "\" returned message \"Login timeout expired\".";
        m.line = statementLine();
        info(m.number, m.text);
        throw SqlError(53, "Named Pipes Provider: Could not open a connection to SQL Server [53]. ", 16, 1);
    }

    // The login mapping for this login, else the one for every login; by
    // default a login connects as itself.
    const LinkedLogin* mapping = nullptr;
    for (const auto& l : local.linkedLogins()) {
        if (!equalStrings(l.server, link.name, local.config().collation)) continue;
        if (l.localLogin && equalStrings(*l.localLogin, m_session.user(), local.config().collation)) {
            mapping = &l;
            break;
        }
        if (!l.localLogin && !mapping) mapping = &l;
    }
    std::string user = m_session.user(), password = m_session.password();
    if (mapping && !mapping->useSelf) {
        user = mapping->remoteUser.value_or("");
        password = mapping->remotePassword.value_or("");
    }

    std::string dbName = name.database && !name.database->text.empty() ? name.database->text : "";
    JournalEntry entry;
    entry.kind = JournalEntry::Kind::Linked;
    entry.login = user;
    entry.database = dbName;
    entry.text = "[" + dbName + "].[" + (name.schema && !name.schema->text.empty() ? name.schema->text : "dbo") + "].[" +
                 name.object.text + "]";
    uint64_t seq = remote->journal().add(entry);
    // The other server's statements stop while its table is read.
    auto remoteLock = std::make_unique<EngineGuard>(remote->engineLock(), EngineGuard::Alongside{});
    auto fail = [&](const SqlError& e) {
        remote->journal().complete(seq, false, std::nullopt, e.number(), e.text());
        throw e;
    };
    if (!remote->checkPassword(user, password)) fail(SqlError(18456, "Login failed for user '" + user + "'.", 14, 1));
    const Login* login = remote->findLogin(user);
    if (dbName.empty()) dbName = login->defaultDatabase;
    Database* db = remote->findDatabase(dbName);
    auto missing = [&] {
        return SqlError(7314, "The OLE DB provider \"" + provider + "\" for linked server \"" + link.name +
                                  "\" does not contain the table \"\"" + dbName + "\".\"" +
                                  (name.schema && !name.schema->text.empty() ? name.schema->text : "dbo") + "\".\"" +
                                  name.object.text + "\"\". The table either does not exist or the current user does not "
                                  "have permissions on that table.", 16, 1);
    };
    if (!db) fail(missing());
    if (!db->readable())
        fail(SqlError(926, "Database '" + db->name + "' cannot be opened. It has been marked SUSPECT by recovery. See the "
                           "SQL Server errorlog for more information.", 14, 1));

    Session remoteSession(*remote, user, password, db->name);
    CollectingSink quiet;
    Executor ex(remoteSession, quiet);
    ast::ObjectName localName = name;
    localName.server.reset();
    localName.database = ast::Ident{db->name, true};
    Relation rel;
    ex.m_borrowRows = borrow;
    try {
        rel = ex.readNamed(localName, alias.empty() ? name.object.text : alias);
    } catch (const SqlError& e) {
        if (e.number() == 208) fail(missing());
        fail(e);
    }
    const std::vector<Row>* inPlace = ex.m_borrowedRows;
    remote->journal().complete(seq, true, int64_t(inPlace ? inPlace->size() : rel.rows.size()), 0, "");
    if (inPlace) {
        m_borrowedRows = inPlace;
        m_borrowedServers.push_back(std::move(remoteLock));
    }
    // Rows read through a provider carry no IDENTITY property.
    rel.baseTable = nullptr;
    for (auto& c : rel.columns) c.identity = false;
    return rel;
}

} // namespace sqlsim
