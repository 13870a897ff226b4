// Database users and roles: who may own an object on 2000, the procedures that
// make them, and sysusers.

#include "executor.h"

#include "server.h"
#include "view_builder.h"
#include "../core/text.h"

namespace sqlsim {

namespace {

struct FixedPrincipal {
    const char* name;
    int16_t uid;
    bool role;
};

// As every database of SQL Server 2000 lists them.
constexpr FixedPrincipal kFixed[] = {
    {"public", 0, true}, {"dbo", 1, false}, {"guest", 2, false}, {"INFORMATION_SCHEMA", 3, false},
    {"system_function_schema", 4, false}, {"db_owner", 16384, true}, {"db_accessadmin", 16385, true},
    {"db_securityadmin", 16386, true}, {"db_ddladmin", 16387, true}, {"db_backupoperator", 16389, true},
    {"db_datareader", 16390, true}, {"db_datawriter", 16391, true}, {"db_denydatareader", 16392, true},
    {"db_denydatawriter", 16393, true}};

std::string argText(const Value& v) { return v.isNull() ? std::string() : v.asString(); }

} // namespace

bool Database::hasUser(std::string_view name) const
{
    for (const auto& f : kFixed)
        if (equalStrings(f.name, name, collation)) return true;
    for (const auto& u : users)
        if (equalStrings(u.name, name, collation)) return true;
    return false;
}

// A login's security id: 0x01 for sa, else 16 bytes made from its name.
std::string loginSid(const std::string& login)
{
    if (iequalsAscii(login, "sa")) return std::string(1, '\x01');
    uint64_t h = 1469598103934665603ull;
    std::string sid;
    for (int round = 0; round < 2; ++round) {
        for (char ch : asciiLower(login)) h = (h ^ uint8_t(ch)) * 1099511628211ull;
        for (int i = 0; i < 8; ++i) sid.push_back(char((h >> (8 * i)) & 0xff));
    }
    return sid;
}

std::optional<std::string> loginOfSid(const VirtualServer& s, const std::string& sid)
{
    for (const auto& l : s.config().logins)
        if (loginSid(l.user) == sid) return l.user;
    return std::nullopt;
}

void Executor::checkOwner(const Database& db, const std::string& schema)
{
    if (server().is2000()) {
        if (!db.hasUser(schema))
            throw SqlError(2760, "Specified owner name '" + schema + "' either does not exist or you do not have permission to use it.",
                           16, 1);
    } else if (!db.hasSchema(schema)) {
        throw missingSchema(schema);
    }
}

int32_t Executor::grantDbAccess(const std::vector<Value>& a)
{
    Database& db = currentDatabase();
    checkWritable(db);
    const std::string login = argText(a[0]);
    const std::string name = a[1].isNull() ? login : argText(a[1]);
    bool known = false;
    for (const auto& l : server().config().logins) known = known || equalStrings(l.user, login, server().config().collation);
    if (!known) {
        if (server().is2000()) throw SqlError(15007, "The login '" + login + "' does not exist.", 16, 1);
        throw SqlError(15007, "'" + login + "' is not a valid login or you do not have permission.", 16, 1);
    }
    if (db.hasUser(name)) throw SqlError(15023, "User or role '" + name + "' already exists in the current database.", 16, 1);
    for (const auto& u : db.users)
        if (!u.role && equalStrings(u.login, login, server().config().collation))
            throw SqlError(15063, "The login already has an account under a different user name.", 16, 1);
    db.users.push_back({name, login, false});
    return 0;
}

int32_t Executor::addRole(const std::vector<Value>& a)
{
    Database& db = currentDatabase();
    checkWritable(db);
    const std::string name = argText(a[0]);
    if (db.hasUser(name)) throw SqlError(15023, "User or role '" + name + "' already exists in the current database.", 16, 1);
    db.users.push_back({name, std::string(), true});
    return 0;
}

std::optional<Relation> Executor::userView(Database& db, const std::string& schema, const std::string& name)
{
    CollationId c = db.collation;
    const bool compat = equalStrings(name, "sysusers", c) &&
                        (equalStrings(schema, "dbo", c) || (!server().is2000() && equalStrings(schema, "sys", c)));
    if (!compat) return std::nullopt;
    ViewBuilder v(c);
    v.col("uid", SqlType::of(TypeKind::SmallInt));
    v.col("name", sysname(c), false);
    v.col("sid", SqlType{TypeKind::VarBinary, 85});
    v.col("issqluser", SqlType::of(TypeKind::Int));
    v.col("issqlrole", SqlType::of(TypeKind::Int));
    v.col("hasdbaccess", SqlType::of(TypeKind::Int));
    auto add = [&](int16_t uid, const std::string& n, const std::optional<std::string>& sid, bool role) {
        v.rel.rows.push_back({Value::integer(uid, TypeKind::SmallInt), v.str(n),
                              sid ? Value::binary(*sid) : Value::null(SqlType{TypeKind::VarBinary, 85}),
                              Value::integer(role ? 0 : 1), Value::integer(role ? 1 : 0), Value::integer(role || n == "guest" ? 0 : 1)});
    };
    for (const auto& f : kFixed)
        add(f.uid, f.name, std::string(f.name) == "dbo" ? std::optional<std::string>(loginSid("sa")) : std::nullopt, f.role);
    for (size_t i = 0; i < db.users.size(); ++i) {
        const auto& u = db.users[i];
        add(int16_t(5 + i), u.name, u.role ? std::nullopt : std::optional<std::string>(loginSid(u.login)), u.role);
    }
    return std::move(v.rel);
}

// USER_ID: the uid sysusers gives that name; NULL when none has it.
std::optional<int16_t> userId(const Database& db, const std::string& name)
{
    for (const auto& f : kFixed)
        if (equalStrings(f.name, name, db.collation)) return f.uid;
    for (size_t i = 0; i < db.users.size(); ++i)
        if (equalStrings(db.users[i].name, name, db.collation)) return int16_t(5 + i);
    return std::nullopt;
}

} // namespace sqlsim
