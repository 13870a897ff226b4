// Application locks as sp_getapplock, sp_releaseapplock and APPLOCK_MODE
// answer them: a lock lives in the session's current database, is named by
// its principal and a resource compared byte for byte, and belongs to the
// session's transaction or to the session.

#include "executor.h"

#include "engine_lock.h"
#include "server.h"
#include "session.h"
#include "../core/text.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace sqlsim {

namespace {

enum Mode : unsigned { IntentShared = 1, Shared = 2, Update = 4, IntentExclusive = 8, Exclusive = 16 };

const std::pair<const char*, Mode> kModes[] = {{"IntentShared", IntentShared}, {"Shared", Shared}, {"Update", Update},
                                               {"IntentExclusive", IntentExclusive}, {"Exclusive", Exclusive}};

// The modes another owner may hold beside each mode.
unsigned compatibleWith(Mode m)
{
    switch (m) {
    case IntentShared: return IntentShared | Shared | Update | IntentExclusive;
    case Shared: return IntentShared | Shared | Update;
    case Update: return IntentShared | Shared;
    case IntentExclusive: return IntentShared | IntentExclusive;
    case Exclusive: return 0;
    }
    return 0;
}

std::string textOf(const Value& v) { return v.isNull() ? std::string() : v.type.isCharacter() ? v.asString() : toSqlText(v); }

std::string rtrim(std::string s)
{
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::optional<Mode> modeNamed(const std::string& name)
{
    for (const auto& [n, m] : kModes)
        if (iequalsAscii(n, rtrim(name))) return m;
    return std::nullopt;
}

// Whether the parameter was given, by name or in its place.
bool given(const std::vector<RpcParam>& params, size_t position, const char* name)
{
    if (params.size() > position && params[position].name.empty()) return true;
    for (const auto& p : params)
        if (!p.name.empty() && iequalsAscii(p.name[0] == '@' ? p.name : "@" + p.name, name)) return true;
    return false;
}

// 2000's procedures have no @DbPrincipal, the last parameter of later releases.
void refuseLaterPrincipal(const VirtualServer& srv, const std::vector<RpcParam>& params, size_t position, const std::string& proc)
{
    if (!srv.is2000() || !given(params, position, "@DbPrincipal")) return;
    if (params.size() > position && params[position].name.empty())
        throw SqlError(8144, "Procedure or function " + proc + " has too many arguments specified.", 16, 2);
    throw SqlError(8145, "@DbPrincipal is not a parameter for procedure " + proc + ".", 16, 1);
}

// The resource as the lock manager names it: up to 255 characters.
std::string resourceOf(const Value& v)
{
    std::string resource = textOf(v);
    return utf8Length(resource) > 255 ? utf8Substr(resource, 0, 255) : resource;
}

// The sessions that hold a lock on what `wait` asks for, in a mode it cannot share.
std::vector<const Session*> blockersOf(const VirtualServer& srv, const Session* waiter, const Session::AppLockWait& wait)
{
    std::vector<const Session*> out;
    for (const auto& l : const_cast<VirtualServer&>(srv).appLocks())
        if (l.dbid == wait.dbid && l.resource == wait.resource && iequalsAscii(l.principal, wait.principal) &&
            l.session != waiter && (l.modes & ~compatibleWith(Mode(wait.mode))) != 0)
            out.push_back(l.session);
    return out;
}

// Whether the sessions that block `me` wait, one through another, for a lock `me` holds.
bool waitsOnItself(const VirtualServer& srv, const Session* me)
{
    std::vector<const Session*> seen, next = blockersOf(srv, me, *me->appLockWait);
    while (!next.empty()) {
        const Session* s = next.back();
        next.pop_back();
        if (s == me) return true;
        if (std::find(seen.begin(), seen.end(), s) != seen.end() || !s->appLockWait) continue;
        seen.push_back(s);
        for (const Session* b : blockersOf(srv, s, *s->appLockWait)) next.push_back(b);
    }
    return false;
}

} // namespace

int32_t Executor::getAppLock(const std::vector<Value>& a, const std::vector<RpcParam>& params)
{
    VirtualServer& srv = server();
    refuseLaterPrincipal(srv, params, 4, "sp_getapplock");
    const std::string owner = a[2].isNull() ? "Transaction" : rtrim(textOf(a[2]));
    const std::string principal = a[4].isNull() ? "public" : rtrim(textOf(a[4]));
    auto mode = a[1].isNull() ? std::nullopt : modeNamed(textOf(a[1]));
    if (!mode) {
        info(15625, "Option '" + textOf(a[1]) + "' not recognized for '@LockMode' parameter.");
        return -999;
    }
    const bool transaction = iequalsAscii(owner, "Transaction");
    if (!transaction && !iequalsAscii(owner, "Session")) {
        info(15625, "Option '" + owner + "' not recognized for '@LockOwner' parameter.");
        return -999;
    }
    if (transaction && m_session.tranCount == 0) {
        info(15626, "You attempted to acquire a transactional application lock without an active transaction.");
        return -999;
    }
    const int64_t timeout = a[3].isNull() ? m_session.lockTimeoutMs : a[3].asInt64();
    if (timeout < -1) {
        sendError(SqlError(1227, "An invalid application lock time-out was passed to xp_userlock.", 16, 2));
        return -999;
    }
    if (a[0].isNull()) {
        sendError(SqlError(1224, "An invalid application lock resource was passed to xp_userlock.", 16, 5));
        return -999;
    }
    if (!iequalsAscii(principal, "public") && !iequalsAscii(principal, "dbo")) {
        sendError(SqlError(1202, "The database-principal '" + principal + "' does not exist or user is not a member.", 16, 1));
        return -999;
    }
    // Compared as it is, whatever the collation.
    const std::string resource = resourceOf(a[0]);
    const int16_t dbid = currentDatabase().dbid;
    auto same = [&](const VirtualServer::AppLock& l) {
        return l.dbid == dbid && l.resource == resource && iequalsAscii(l.principal, principal);
    };
    auto blocked = [&] {
        for (const auto& l : srv.appLocks())
            if (same(l) && l.session != &m_session && (l.modes & ~compatibleWith(*mode)) != 0) return true;
        return false;
    };

    int32_t code = 0;
    if (blocked()) {
        // Only the outermost statement of this thread may let go of the engine.
        if (timeout == 0 || EngineGuard::depth() != 1) return -1;
        const auto start = std::chrono::steady_clock::now();
        m_session.appLockWait = Session::AppLockWait{dbid, principal, resource, unsigned(*mode)};
        struct StopWaiting {
            Session& s;
            ~StopWaiting() { s.appLockWait.reset(); }
        } stopWaiting{m_session};
        while (blocked()) {
            // Two requests that wait on each other: the one that finds the
            // cycle is the victim, and is not granted; what it holds stays.
            if (waitsOnItself(srv, &m_session)) return -3;
            if (timeout > 0 && std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(timeout)) return -1;
            if (m_sink.cancelRequested()) throw Cancelled{};
            EngineGuard::unlockAll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            EngineGuard::relockAll();
        }
        code = 1;
    }
    for (auto& l : srv.appLocks())
        if (same(l) && l.session == &m_session && l.transaction == transaction) {
            l.modes |= *mode;
            ++l.count;
            return code;
        }
    srv.appLocks().push_back({dbid, principal, resource, &m_session, transaction, unsigned(*mode), 1});
    if (!transaction) m_session.tookAppLocks = true;
    return code;
}

int32_t Executor::releaseAppLock(const std::vector<Value>& a, const std::vector<RpcParam>& params)
{
    VirtualServer& srv = server();
    refuseLaterPrincipal(srv, params, 2, "sp_releaseapplock");
    const std::string owner = a[1].isNull() ? "Transaction" : rtrim(textOf(a[1]));
    const std::string principal = a[2].isNull() ? "public" : rtrim(textOf(a[2]));
    const bool transaction = iequalsAscii(owner, "Transaction");
    if (!transaction && !iequalsAscii(owner, "Session")) {
        info(15625, "Option '" + owner + "' not recognized for '@LockOwner' parameter.");
        return -999;
    }
    if (a[0].isNull()) {
        sendError(SqlError(1224, "An invalid application lock resource was passed to xp_userlock.", 16, 5));
        return -999;
    }
    const std::string resource = resourceOf(a[0]);
    const int16_t dbid = currentDatabase().dbid;
    auto& locks = srv.appLocks();
    for (auto it = locks.begin(); it != locks.end(); ++it)
        if (it->dbid == dbid && it->resource == resource && iequalsAscii(it->principal, principal) &&
            it->session == &m_session && it->transaction == transaction) {
            if (--it->count == 0) locks.erase(it);
            return 0;
        }
    sendError(SqlError(1223, "Cannot release the application lock (Database Principal: '" + principal + "', Resource: '" +
                                 resource + "') because it is not currently held.",
                       16, 1));
    return -999;
}

Value Executor::applockMode(const Value& principal, const Value& resource, const Value& owner)
{
    const SqlType result = SqlType::nvarchar(32, currentCollation());
    auto answer = [&](const char* s) { return Value::string(s, TypeKind::NVarChar, currentCollation()); };
    if (principal.isNull() || resource.isNull() || owner.isNull()) return Value::null(result);
    const bool transaction = iequalsAscii(rtrim(textOf(owner)), "Transaction");
    const int16_t dbid = currentDatabase().dbid;
    unsigned modes = 0;
    for (const auto& l : server().appLocks())
        if (l.dbid == dbid && l.resource == textOf(resource) && iequalsAscii(l.principal, rtrim(textOf(principal))) &&
            l.session == &m_session && l.transaction == transaction)
            modes |= l.modes;
    if (modes & Exclusive) return answer("Exclusive");
    if ((modes & Update) && (modes & IntentExclusive)) return answer("UpdateIntentExclusive");
    if ((modes & Shared) && (modes & IntentExclusive)) return answer("SharedIntentExclusive");
    if (modes & Update) return answer("Update");
    if (modes & IntentExclusive) return answer("IntentExclusive");
    if (modes & Shared) return answer("Shared");
    if (modes & IntentShared) return answer("IntentShared");
    return answer("NoLock");
}

} // namespace sqlsim
