#include "executor.h"


#include "catalog_procedures.h"
#include "server.h"
#include "session.h"
#include "../core/text.h"

#include <cctype>
#include <functional>
#include <map>
#include <set>

namespace sqlsim {

namespace {

struct Procedure {
    std::vector<std::string> params;  // in order, with @
    size_t required;
    std::function<void(Executor&, std::vector<Value>&, const std::vector<RpcParam>&)> body;
};

std::string textOf(const Value& v) { return v.isNull() ? std::string() : v.type.isCharacter() ? v.asString() : toSqlText(v); }

bool truthy(const Value& v, const std::string& proc)
{
    std::string s = asciiLower(textOf(v));
    if (s == "true" || s == "on" || s == "1") return true;
    if (s == "false" || s == "off" || s == "0") return false;
    throw SqlError(15600, "An invalid parameter or option was specified for procedure '" + proc + "'.", 15, 1);
}

void noServer(const std::string& name)
{
    throw SqlError(15015, "The server '" + name + "' does not exist. Use sp_helpserver to show available servers.", 16, 1);
}

void addLinkedServer(Executor& ex, std::vector<Value>& a, const std::vector<RpcParam>&)
{
    VirtualServer& s = ex.server();
    if (a[0].isNull()) throw SqlError(15600, "An invalid parameter or option was specified for procedure 'sp_addlinkedserver'.", 15, 1);
    std::string name = textOf(a[0]);
    if (s.findLinkedServer(name)) throw SqlError(15028, "The server '" + name + "' already exists.", 16, 1);
    LinkedServer ls;
    int16_t id = 0;
    for (const auto& l : s.linkedServers()) id = std::max(id, l.srvid);
    ls.srvid = int16_t(id + 1);
    ls.name = name;
    ls.product = a[1].isNull() ? "SQL Server" : textOf(a[1]);
    ls.provider = a[2].isNull() ? s.providerName() : textOf(a[2]);
    ls.dataSource = a[3].isNull() ? name : textOf(a[3]);
    ls.dataAccess = true;
    s.linkedServers().push_back(ls);
    LinkedLogin self;
    self.server = name;
    self.useSelf = true;
    s.linkedLogins().push_back(self);
}

void addLinkedLogin(Executor& ex, std::vector<Value>& a, const std::vector<RpcParam>&)
{
    VirtualServer& s = ex.server();
    std::string name = textOf(a[0]);
    LinkedServer* ls = s.findLinkedServer(name);
    if (!ls) noServer(name);
    bool useSelf = a[1].isNull() ? true : truthy(a[1], "sp_addlinkedsrvlogin");
    std::optional<std::string> local;
    if (!a[2].isNull()) {
        local = textOf(a[2]);
        if (!s.findLogin(*local)) throw SqlError(15007, "'" + *local + "' is not a valid login or you do not have permission.", 16, 1);
    }
    LinkedLogin mapping;
    mapping.server = ls->name;
    mapping.localLogin = local;
    mapping.useSelf = useSelf;
    if (!useSelf) {
        if (!a[3].isNull()) mapping.remoteUser = textOf(a[3]);
        if (!a[4].isNull()) mapping.remotePassword = textOf(a[4]);
    }
    auto& logins = s.linkedLogins();
    for (auto& l : logins)
        if (equalStrings(l.server, ls->name, s.config().collation) &&
            l.localLogin.has_value() == local.has_value() &&
            (!local || equalStrings(*l.localLogin, *local, s.config().collation))) {
            l = mapping;
            return;
        }
    logins.push_back(mapping);
}

void dropLinkedLogin(Executor& ex, std::vector<Value>& a, const std::vector<RpcParam>&)
{
    VirtualServer& s = ex.server();
    std::string name = textOf(a[0]);
    if (!s.findLinkedServer(name)) noServer(name);
    auto& logins = s.linkedLogins();
    for (auto it = logins.begin(); it != logins.end(); ++it)
        if (equalStrings(it->server, name, s.config().collation) && it->localLogin.has_value() == !a[1].isNull() &&
            (a[1].isNull() || equalStrings(*it->localLogin, textOf(a[1]), s.config().collation))) {
            logins.erase(it);
            return;
        }
    throw SqlError(15466, "An error occurred during decryption.", 16, 1);
}

void dropServer(Executor& ex, std::vector<Value>& a, const std::vector<RpcParam>&)
{
    VirtualServer& s = ex.server();
    std::string name = textOf(a[0]);
    auto& servers = s.linkedServers();
    for (auto it = servers.begin(); it != servers.end(); ++it)
        if (equalStrings(it->name, name, s.config().collation)) {
            servers.erase(it);
            auto& logins = s.linkedLogins();
            for (auto l = logins.begin(); l != logins.end();)
                l = equalStrings(l->server, name, s.config().collation) ? logins.erase(l) : l + 1;
            return;
        }
    noServer(name);
}

void serverOption(Executor& ex, std::vector<Value>& a, const std::vector<RpcParam>&)
{
    VirtualServer& s = ex.server();
    std::string name = textOf(a[0]);
    LinkedServer* ls = s.findLinkedServer(name);
    if (!ls) noServer(name);
    std::string opt = asciiLower(textOf(a[1]));
    bool on = truthy(a[2], "sp_serveroption");
    if (opt == "data access") ls->dataAccess = on;
    else if (opt == "rpc out") ls->rpcOut = on;
    else if (opt != "rpc" && opt != "collation compatible" && opt != "lazy schema validation" && opt != "use remote collation")
        throw SqlError(15600, "An invalid parameter or option was specified for procedure 'sp_serveroption'.", 15, 1);
}

void configure(Executor& ex, std::vector<Value>& a, const std::vector<RpcParam>&)
{
    auto& opts = ex.server().configOptions();
    if (a[0].isNull()) {
        Relation rel;
        for (const char* n : {"name", "minimum", "maximum", "config_value", "run_value"}) {
            RelColumn c;
            c.name = n;
            c.type = std::string(n) == "name" ? SqlType::nvarchar(35, ex.currentCollation()) : SqlType::of(TypeKind::Int);
            rel.columns.push_back(c);
        }
        for (const auto& [name, v] : opts)
            rel.rows.push_back({Value::string(name, TypeKind::NVarChar, ex.currentCollation()), Value::integer(0),
                                Value::integer(1), Value::integer(v.first), Value::integer(v.second)});
        ex.sendResult(rel);
        return;
    }
    std::string name = asciiLower(textOf(a[0]));
    auto it = opts.find(name);
    if (it == opts.end())
        throw SqlError(15123, "The configuration option '" + textOf(a[0]) + "' does not exist, or it may be an advanced option.", 16, 1);
    if (a[1].isNull()) return;
    int value = int(convertValue(a[1], SqlType::of(TypeKind::Int)).asInt64());
    int old = it->second.first;
    it->second.first = value;
    ex.info(15457, "Configuration option '" + it->first + "' changed from " + std::to_string(old) + " to " +
                       std::to_string(value) + ". Run the RECONFIGURE statement to install.");
}

struct ExecuteSqlCall {
    std::vector<Executor::ProcedureOutcome::Output> outputs;  // each OUTPUT parameter's final value
    int32_t status = 0;
    bool statementFailed = false;                   // the error came from the statement, not the call
};

bool isStatementName(const std::string& n) { return iequalsAscii(n, "@stmt") || iequalsAscii(n, "@statement"); }
bool isParamsName(const std::string& n) { return iequalsAscii(n, "@params"); }

// @params as DECLARE takes it: each declaration without its OUTPUT (or OUT) mark.
std::string declarationsOf(const std::string& params, std::vector<bool>& outputs)
{
    std::vector<std::string> parts;
    std::string part;
    int depth = 0;
    for (char c : params) {
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c == ',' && depth == 0) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    std::string out;
    for (std::string& d : parts) {
        size_t end = d.find_last_not_of(" \t\r\n");
        d = end == std::string::npos ? "" : d.substr(0, end + 1);
        outputs.push_back(false);
        for (const char* mark : {"OUTPUT", "OUT"}) {
            size_t n = std::string(mark).size();
            if (d.size() > n && iequalsAscii(d.substr(d.size() - n), mark) &&
                std::isspace(static_cast<unsigned char>(d[d.size() - n - 1]))) {
                d.resize(d.size() - n);
                outputs.back() = true;
                break;
            }
        }
        out += (out.empty() ? "" : ",") + d;
    }
    return out;
}

// A parameter of an @params list as it was written there.
std::string declaredName(const std::string& params, const std::string& key)
{
    for (size_t at = params.find('@'); at != std::string::npos; at = params.find('@', at + 1)) {
        size_t end = at + 1;
        while (end < params.size() && (std::isalnum(static_cast<unsigned char>(params[end])) || params[end] == '_' ||
                                        params[end] == '@' || params[end] == '#' || params[end] == '$'))
            ++end;
        if (iequalsAscii(params.substr(at, end - at), key)) return params.substr(at, end - at);
    }
    return key;
}

// The statement and the parameter list come first, by position or by name
// (@stmt or @statement, @params); the declared parameters follow, by name or
// in the order @params declares them.
void executeSql(Executor& ex, std::vector<Value>& a, const std::vector<RpcParam>& given, ExecuteSqlCall& call)
{
    if (a[0].isNull() || !a[0].type.isUnicode())
        throw SqlError(214, "Procedure expects parameter '@statement' of type 'ntext/nchar/nvarchar'.", 16, 2);
    Session& s = ex.session();
    auto saved = s.variables;
    s.variables.clear();
    try {
        std::vector<std::string> names;
        std::vector<bool> declaredOutput;
        std::set<std::string> outputNames;  // the keys of those declared OUTPUT
        if (!a[1].isNull() && !textOf(a[1]).empty()) {
            auto decl = ast::parseBatch("DECLARE " + declarationsOf(textOf(a[1]), declaredOutput), ex.currentCollation(),
                                        ex.dialect());
            for (const auto& st : decl)
                if (st->kind == ast::StmtKind::Declare)
                    for (const auto& v : static_cast<const ast::DeclareStatement&>(*st).variables) {
                        if (names.size() < declaredOutput.size() && declaredOutput[names.size()])
                            outputNames.insert(asciiUpper(v.name));
                        names.push_back(asciiUpper(v.name));
                        s.variables[asciiUpper(v.name)] = Value::null(v.type);
                    }
        }
        size_t position = 0;
        std::vector<std::pair<size_t, std::string>> outputs;
        for (size_t i = 0; i < given.size(); ++i) {
            const std::string& n = given[i].name;
            if (n.empty() ? i < 2 : isStatementName(n) || isParamsName(n))
                continue;
            std::string key = n.empty() ? (position < names.size() ? names[position] : "") : asciiUpper(n);
            ++position;
            auto it = s.variables.find(key);
            if (it == s.variables.end())
                throw SqlError(8145, n + " is not a parameter for procedure sp_executesql.", 16, 1);
            if (given[i].output && !outputNames.count(key)) throw ex.outputNotDeclared(declaredName(textOf(a[1]), key));
            it->second = coerce(given[i].value, it->second.type, s.dateFormat);
            if (given[i].output)
                outputs.emplace_back(i, key);
        }
        call.statementFailed = true;
        auto statements = ast::parseBatch(textOf(a[0]), ex.currentCollation(), ex.dialect());
        ex.compileBody(statements);
        Executor::NestLevel nest(ex, 2);
        Executor::IdentityScope identityScope(ex);
        Executor::TempTableScope tempTables(ex);
        int tranCount = s.tranCount;
        for (const auto& st : statements) {
            try {
                ex.run(*st);
            } catch (const ReturnSignal&) {
                break;
            } catch (SqlError& e) {
                e.msg.line = st->line;  // the line within the statement text
                // An error that ends only its statement is reported here and
                // the statements after it run, as in a batch.
                if (!ex.reportStatementError(e)) continue;
                throw;
            }
        }
        call.statementFailed = false;
        if (s.tranCount != tranCount) throw ex.transactionCountChanged(tranCount);
        for (const auto& [index, key] : outputs) call.outputs.push_back({index, given[index].name, s.variables[key]});
    } catch (...) {
        s.variables = saved;
        throw;
    }
    s.variables = saved;
}

// Procedures whose arguments go on past their own parameters: the
// statement's parameters follow.
bool takesStatementArguments(const std::string& proc)
{
    return proc == "sp_executesql" || proc == "sp_execute" || proc == "sp_prepexec";
}

SqlError unknownHandle(int64_t handle)
{
    return SqlError(8179, "Could not find prepared statement with handle " + std::to_string(handle) + ".", 16, 4);
}

// A statement text that is one query whose rows go to the client.
bool returnsRows(const std::vector<ast::StatementPtr>& statements)
{
    if (statements.size() != 1 || statements[0]->kind != ast::StmtKind::Select) return false;
    const ast::SelectStmt& sel = *static_cast<const ast::SelectStatement&>(*statements[0]).select;
    return !sel.into && !(sel.items.size() > 0 && sel.items.front().assignVariable.has_value());
}

// sp_prepare, sp_prepexec, sp_execute and sp_unprepare over the session's
// prepared statements. The statement runs as sp_executesql runs it, its
// parameters after the prepared call's own.
void runPrepared(Executor& ex, const std::string& proc, std::vector<Value>& a, const std::vector<RpcParam>& given,
                 ExecuteSqlCall& call)
{
    Session& s = ex.session();
    auto handleOf = [&](const Value& v) {
        if (v.isNull()) throw unknownHandle(0);
        return int32_t(convertValue(v, SqlType::of(TypeKind::Int)).asInt64());
    };
    if (proc == "sp_unprepare") {
        int32_t h = handleOf(a[0]);
        if (!s.prepared.erase(h)) throw unknownHandle(h);
        return;
    }
    Session::Prepared prepared;
    int32_t handle = 0;
    size_t first = 1;  // where the statement's own arguments start
    if (proc == "sp_execute") {
        handle = handleOf(a[0]);
        auto it = s.prepared.find(handle);
        if (it == s.prepared.end()) throw unknownHandle(handle);
        prepared = it->second;
    } else {
        if (a[2].isNull() || !a[2].type.isUnicode())
            throw SqlError(214, "Procedure expects parameter '@statement' of type 'ntext/nchar/nvarchar'.", 16, 2);
        prepared.statement = a[2];
        prepared.params = a[1].isNull() ? Value::string("", TypeKind::NVarChar, ex.currentCollation()) : a[1];
        // Its syntax is checked as it is prepared.
        auto statements = ast::parseBatch(textOf(prepared.statement), ex.currentCollation(), ex.dialect());
        handle = s.nextPreparedHandle++;
        s.prepared[handle] = prepared;
        if (!given.empty() && given[0].output) call.outputs.push_back({0, given[0].name, Value::integer(handle)});
        if (proc == "sp_prepare") {
            // A query's columns come back as it is prepared, as SET FMTONLY ON describes them.
            if (returnsRows(statements)) {
                std::vector<Value> describeArgs = {prepared.statement, prepared.params};
                ExecuteSqlCall described;
                struct FormatOnly {
                    bool& flag;
                    bool saved;
                    ~FormatOnly() { flag = saved; }
                } formatOnly{s.fmtOnly, s.fmtOnly};
                s.fmtOnly = true;
                executeSql(ex, describeArgs, std::vector<RpcParam>(2), described);
            }
            return;
        }
        first = 3;
    }
    std::vector<Value> statementArgs = {prepared.statement, prepared.params};
    std::vector<RpcParam> statementGiven(2);
    for (size_t i = first; i < given.size(); ++i) statementGiven.push_back(given[i]);
    ExecuteSqlCall inner;
    try {
        executeSql(ex, statementArgs, statementGiven, inner);
    } catch (...) {
        call.statementFailed = inner.statementFailed;
        throw;
    }
    for (auto& o : inner.outputs) {
        o.argument = o.argument - 2 + first;
        call.outputs.push_back(std::move(o));
    }
}

const std::map<std::string, Procedure>& procedures()
{
    static const std::map<std::string, Procedure> all = {
        {"sp_addlinkedserver", {{"@server", "@srvproduct", "@provider", "@datasrc", "@location", "@provstr", "@catalog"}, 1, addLinkedServer}},
        {"sp_addlinkedsrvlogin", {{"@rmtsrvname", "@useself", "@locallogin", "@rmtuser", "@rmtpassword"}, 1, addLinkedLogin}},
        {"sp_droplinkedsrvlogin", {{"@rmtsrvname", "@locallogin"}, 2, dropLinkedLogin}},
        {"sp_dropserver", {{"@server", "@droplogins"}, 1, dropServer}},
        {"sp_serveroption", {{"@server", "@optname", "@optvalue"}, 3, serverOption}},
        {"sp_configure", {{"@configname", "@configvalue"}, 0, configure}},
        {"sp_tables", {{"@table_name", "@table_owner", "@table_qualifier", "@table_type", "@fUsePattern"}, 0, tablesProcedure}},
        {"sp_pkeys", {{"@table_name", "@table_owner", "@table_qualifier"}, 1, primaryKeysProcedure}},
        {"sp_fkeys", {{"@pktable_name", "@pktable_owner", "@pktable_qualifier", "@fktable_name", "@fktable_owner",
                       "@fktable_qualifier"}, 0, foreignKeysProcedure}},
        {"sp_columns", {{"@table_name", "@table_owner", "@table_qualifier", "@column_name", "@ODBCVer", "@fUsePattern"},
                        1, columnsProcedure}},
        {"sp_datatype_info", {{"@data_type", "@ODBCVer"}, 0, datatypeInfoProcedure}},
        {"sp_datatype_info_90", {{"@data_type", "@ODBCVer"}, 0, datatypeInfo90Procedure}},
        {"sp_datatype_info_100", {{"@data_type", "@ODBCVer"}, 0, datatypeInfo100Procedure}},
        {"sp_server_info", {{"@attribute_id"}, 0, serverInfoProcedure}},
        // Run by runProcedure itself.
        {"sp_executesql", {{"@stmt", "@params"}, 1, nullptr}},
        {"sp_prepare", {{"@handle", "@params", "@stmt", "@options"}, 3, nullptr}},
        {"sp_prepexec", {{"@handle", "@params", "@stmt"}, 3, nullptr}},
        {"sp_execute", {{"@handle"}, 1, nullptr}},
        {"sp_unprepare", {{"@handle"}, 1, nullptr}},
        {"sp_getapplock", {{"@Resource", "@LockMode", "@LockOwner", "@LockTimeout", "@DbPrincipal"}, 2,
                           [](Executor& ex, std::vector<Value>& a, const std::vector<RpcParam>& p) {
                               ex.setReturnStatus(ex.getAppLock(a, p));
                           }}},
        {"sp_grantdbaccess", {{"@loginame", "@name_in_db"}, 1,
                              [](Executor& ex, std::vector<Value>& a, const std::vector<RpcParam>&) {
                                  ex.setReturnStatus(ex.grantDbAccess(a));
                              }}},
        {"sp_addrole", {{"@rolename", "@ownername"}, 1,
                        [](Executor& ex, std::vector<Value>& a, const std::vector<RpcParam>&) { ex.setReturnStatus(ex.addRole(a)); }}},
        {"sp_releaseapplock", {{"@Resource", "@LockOwner", "@DbPrincipal"}, 1,
                               [](Executor& ex, std::vector<Value>& a, const std::vector<RpcParam>& p) {
                                   ex.setReturnStatus(ex.releaseAppLock(a, p));
                               }}},
    };
    return all;
}

} // namespace

void Executor::runExec(const ast::ExecStatement& st)
{
    if (st.dynamicSql) {
        Scope empty;
        Value v = eval(*st.dynamicSql, empty);
        auto inner = ast::parseBatch(v.isNull() ? "" : textOf(v), currentCollation(), dialect());
        compileBody(inner);
        NestLevel nest(*this, 1);
        IdentityScope identityScope(*this);
        TempTableScope tempTables(*this);
        try {
            for (const auto& st : inner) run(*st);
        } catch (const ReturnSignal&) {
        }
        return;
    }
    std::vector<RpcParam> params;
    Scope empty;
    for (const auto& a : st.args) {
        RpcParam p;
        p.name = a.name;
        p.output = a.output;
        p.useDefault = !a.value;
        if (a.value) p.value = eval(*a.value, empty);
        params.push_back(p);
    }
    StoredProcedure* user = findUserProcedure(st.procedure);
    if (!user) {
        if (!st.returnVariable.empty()) declaredVariable(st.returnVariable);  // 137 before the call
        runProcedure(writtenName(st.procedure), params, true);
        if (!st.returnVariable.empty()) {
            Value& var = declaredVariable(st.returnVariable);
            var = coerce(Value::integer(m_returnStatus), var.type, m_session.dateFormat);
        }
        return;
    }
    ProcedureOutcome out;
    try {
        out = runStoredProcedure(*user, params);
    } catch (SqlError& e) {
        if (e.msg.procName.empty()) e.msg.procName = user->name;
        throw;
    }
    // OUTPUT arguments written as variables take the parameters' values.
    for (const auto& o : out.outputs) {
        const auto& arg = st.args[o.argument];
        if (!arg.value || arg.value->kind != ast::ExprKind::Variable) continue;
        Value& var = declaredVariable(arg.value->name);
        var = coerce(o.value, var.type, m_session.dateFormat);
    }
    if (!st.returnVariable.empty()) {
        Value& var = declaredVariable(st.returnVariable);
        var = coerce(Value::integer(out.status), var.type, m_session.dateFormat);
    }
    m_sink.returnStatus(out.status);
    m_sink.done(ResultSink::DoneKind::DoneProc, 0, 0xE0, std::nullopt);
}

void Executor::runProcedure(const std::string& name, const std::vector<RpcParam>& params, bool inBatch)
{
    ExecuteSqlCall call;
    m_returnStatus = 0;
    auto finish = [&](bool ok) {
        m_returnStatus = ok ? call.status : 1;
        m_sink.returnStatus(m_returnStatus);
        for (const auto& o : call.outputs) m_sink.returnValue(uint16_t(o.argument), o.name, o.value);
        m_sink.done(ResultSink::DoneKind::DoneProc, ok ? 0 : ResultSink::kDoneError, 0xE0, std::nullopt);
    };
    // Over RPC the call itself is the procedure its statements run in.
    struct Depth {
        int& depth;
        bool counted;
        Depth(int& d, bool c) : depth(d), counted(c) { if (counted) ++depth; }
        ~Depth() { if (counted) --depth; }
    } depth(m_procDepth, !inBatch);
    try {
        const Procedure* proc = nullptr;
        std::string procName;
        for (const auto& [n, p] : procedures())
            if (equalStrings(n, name, server().config().collation)) {
                proc = &p;
                procName = n;
            }
        if (!proc) {
            ast::ObjectName written;
            auto parts = splitName(name);
            written.object = ast::Ident{parts.back(), true};
            if (parts.size() >= 2) written.schema = ast::Ident{parts[parts.size() - 2], true};
            if (parts.size() >= 3) written.database = ast::Ident{parts[parts.size() - 3], true};
            written.parts = int(parts.size());
            if (StoredProcedure* user = parts.size() <= 3 ? findUserProcedure(written) : nullptr) {
                try {
                    ProcedureOutcome out = runStoredProcedure(*user, params);
                    call.status = out.status;
                    call.outputs = std::move(out.outputs);
                } catch (SqlError& e) {
                    if (e.msg.procName.empty()) e.msg.procName = user->name;
                    call.statementFailed = true;
                    throw;
                }
                finish(true);
                return;
            }
            // Procedures every release has that sqlsim does not run, and the
            // ones later releases added for their own clients.
            for (const char* known : {"sp_special_columns", "sp_statistics", "sp_stored_procedures",
                                      "sp_sproc_columns", "sp_help", "sp_helptext", "sp_who", "sp_cursoropen",
                                      "sp_cursorprepare", "sp_cursorprepexec", "sp_cursorexecute"})
                if (equalStrings(known, name, server().config().collation))
                    throw errors::notSupported("the procedure " + std::string(known));
            for (const auto& [known, major] : {std::pair{"sp_columns_90", 9}, {"sp_columns_100", 10}})
                if (server().majorVersion() >= major && equalStrings(known, name, server().config().collation))
                    throw errors::notSupported("the procedure " + std::string(known));
            throw SqlError(2812, "Could not find stored procedure '" + name + "'.", 16, 62);
        }
        size_t limit = takesStatementArguments(procName) ? SIZE_MAX : proc->params.size();
        if (params.size() > limit)
            throw SqlError(8144, "Procedure or function " + procName + " has too many arguments specified.", 16, 2);
        std::vector<Value> bound(proc->params.size());
        std::vector<bool> given(proc->params.size(), false);
        for (size_t i = 0; i < params.size(); ++i) {
            const auto& p = params[i];
            if (p.name.empty()) {
                if (i < bound.size()) {
                    bound[i] = p.value;
                    given[i] = true;
                }
                continue;
            }
            std::string pname = p.name[0] == '@' ? p.name : "@" + p.name;
            if (procName == "sp_executesql" && isStatementName(pname)) pname = "@stmt";
            bool found = false;
            for (size_t k = 0; k < proc->params.size(); ++k)
                if (iequalsAscii(proc->params[k], pname)) {
                    bound[k] = p.value;
                    given[k] = true;
                    found = true;
                }
            if (!found && !takesStatementArguments(procName))
                throw SqlError(8145, pname + " is not a parameter for procedure " + procName + ".", 16, 1);
        }
        for (size_t k = 0; k < proc->required; ++k)
            if (!given[k])
                throw SqlError(201, "Procedure or function '" + procName + "' expects parameter '" + proc->params[k] +
                                        "', which was not supplied.", 16, 4);
        if (procName == "sp_executesql") {
            Depth inner(m_procDepth, inBatch);
            executeSql(*this, bound, params, call);
        } else if (!proc->body) {
            Depth inner(m_procDepth, inBatch);
            runPrepared(*this, procName, bound, params, call);
        }
        else {
            // A built-in procedure sets its return status, if any, as it runs.
            Depth inner(m_procDepth, inBatch);
            m_returnStatus = 0;
            proc->body(*this, bound, params);
            call.status = m_returnStatus;
        }
        finish(true);
    } catch (const SqlError& e) {
        if (inBatch) throw;
        SqlMessage m = e.msg;
        if (!call.statementFailed) m.procName = name;
        m_sink.message(m, true);
        if (m_session.xactAbort || e.number() == 1205) abortTransaction();
        finish(false);
    } catch (const Cancelled&) {
        if (inBatch) throw;
        if (m_session.xactAbort) abortTransaction();
    }
}

} // namespace sqlsim
