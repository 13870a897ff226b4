#include "executor.h"

#include "server.h"
#include "session.h"
#include "../core/text.h"

namespace sqlsim {

namespace {

SqlError dropMissing(bool is2000, const std::string& name)
{
    if (is2000)
        return SqlError(3701, "Cannot drop the procedure '" + name + "', because it does not exist in the system catalog.",
                        11, 1);
    return SqlError(3701, "Cannot drop the procedure '" + name + "', because it does not exist or you do not have permission.",
                    11, 1);
}

} // namespace

StoredProcedure* Executor::findUserProcedure(const ast::ObjectName& name)
{
    if (name.server) return nullptr;
    Database* db = name.database && !name.database->text.empty() ? server().findDatabase(name.database->text)
                                                                 : &currentDatabase();
    if (!db || !db->readable()) return nullptr;
    return db->findProcedure(schemaOf(name), name.object.text);
}

void Executor::runCreateProcedure(const ast::CreateProcedureStatement& st)
{
    if (st.procedure.server)
        throw SqlError(117, "The object name '" + writtenName(st.procedure) +
                                "' contains more than the maximum number of prefixes. The maximum is 2.", 15, 1);
    if (st.procedure.database && !st.procedure.database->text.empty() &&
        !equalStrings(st.procedure.database->text, currentDatabase().name, server().config().collation))
        throw SqlError(166, "'" + std::string(st.alter ? "ALTER" : "CREATE") +
                                " PROCEDURE' does not allow specifying the database name as a prefix to the object name.",
                       15, 1);
    Database& db = currentDatabase();
    checkWritable(db);
    std::string schema = schemaOf(st.procedure);
    checkOwner(db, schema);
    const std::string& name = st.procedure.object.text;
    StoredProcedure* existing = db.findProcedure(schema, name);
    if (st.alter && !existing) throw errors::invalidObject(name);
    if (!st.alter && ((existing && !st.orAlter) || db.find(schema, name)))
        throw SqlError(2714, "There is already an object named '" + name + "' in the database.", 16, 3);
    compileBody(st.body);
    undo().proceduresChanged(db);
    auto definition = std::make_shared<ast::CreateProcedureStatement>(st);
    if (existing) {
        existing->definition = std::move(definition);
    } else {
        auto p = std::make_unique<StoredProcedure>();
        p->objectId = server().nextObjectId();
        p->schema = schema;
        p->name = name;
        p->definition = std::move(definition);
        p->created = now().asInt64();
        db.procedures.push_back(std::move(p));
    }
    sendDone(0, std::nullopt);
}

void Executor::runDropProcedure(const ast::DropStatement& st)
{
    for (const auto& name : st.names) {
        Database* db = name.database && !name.database->text.empty() ? server().findDatabase(name.database->text)
                                                                     : &currentDatabase();
        StoredProcedure* p = db ? db->findProcedure(schemaOf(name), name.object.text) : nullptr;
        if (!p) {
            if (st.ifExists) continue;
            throw dropMissing(server().is2000(), writtenName(name));
        }
        checkWritable(*db);
        undo().proceduresChanged(*db);
        auto& list = db->procedures;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == p) {
                list.erase(it);
                break;
            }
    }
    sendDone(0, std::nullopt);
}

void Executor::runReturn(const ast::ReturnStatement& st)
{
    ReturnSignal r;
    if (st.value) {
        if (m_procDepth == 0)
            throw SqlError(178, "A RETURN statement with a return value cannot be used in this context.", 15, 1);
        Scope empty;
        Value v = eval(*st.value, empty);
        // A NULL status is returned as 0, with a warning.
        if (v.isNull()) {
            SqlMessage m;
            m.number = 0;
            m.severity = 0;
            m.text = "The '" + m_runningProcedure + "' procedure attempted to return a status of NULL, which is not "
                     "allowed. A status of 0 will be returned instead.";
            m.procName = m_runningProcedure;
            m.line = m_statementLine;
            m_sink.message(m, false);
        } else {
            r.status = int32_t(convertValue(v, SqlType::of(TypeKind::Int), 0, m_session.dateFormat).asInt64());
        }
    }
    throw r;
}

namespace {

SqlError nestingExceeded()
{
    return SqlError(217, "Maximum stored procedure, function, trigger, or view nesting level exceeded (limit 32).", 16, 1);
}

} // namespace

Executor::NestLevel::NestLevel(Executor& ex, int levels) : m_ex(ex), m_levels(levels)
{
    if (ex.m_nestLevel + levels > 32) throw nestingExceeded();
    ex.m_nestLevel += levels;
}

Executor::ProcedureOutcome Executor::runStoredProcedure(const StoredProcedure& proc, const std::vector<RpcParam>& args)
{
    if (m_nestLevel >= 32) throw nestingExceeded();
    // The definition stays alive even if the body alters or drops the procedure.
    std::shared_ptr<const ast::CreateProcedureStatement> def = proc.definition;
    const std::string name = proc.name;
    const auto& decl = def->params;
    const bool is2000 = server().is2000();

    std::vector<std::optional<Value>> bound(decl.size());
    std::vector<int> outputArgument(decl.size(), -1);
    for (size_t i = 0; i < args.size(); ++i) {
        const RpcParam& a = args[i];
        size_t k = decl.size();
        if (a.name.empty()) {
            if (i >= decl.size())
                throw SqlError(8144, (is2000 ? "Procedure '" + name + "'" : "Procedure or function " + name) +
                                         " has too many arguments specified.", 16, 2);
            k = i;
        } else {
            std::string given = a.name[0] == '@' ? a.name : "@" + a.name;
            for (size_t j = 0; j < decl.size(); ++j)
                if (iequalsAscii(decl[j].name, given)) k = j;
            if (k == decl.size())
                throw SqlError(8145, given + " is not a parameter for procedure " + name + ".", 16, 2);
        }
        if (a.output && !decl[k].output) throw outputNotDeclared(decl[k].name);
        if (!a.useDefault) bound[k] = a.value;
        if (a.output) outputArgument[k] = int(i);
    }

    std::map<std::string, Value> locals;
    for (size_t k = 0; k < decl.size(); ++k) {
        Value v;
        if (bound[k]) {
            v = *bound[k];
        } else if (decl[k].defaultValue) {
            Scope empty;
            v = eval(*decl[k].defaultValue, empty);
        } else {
            throw SqlError(201, (is2000 ? "Procedure '" + name + "'" : "Procedure or function '" + name + "'") +
                                    " expects parameter '" + decl[k].name + "', which was not supplied.", 16, 4);
        }
        locals[asciiUpper(decl[k].name)] = v.isNull() ? Value::null(decl[k].type)
                                                      : convertValue(v, decl[k].type, 0, m_session.dateFormat);
    }

    // The procedure sees its parameters and its own variables only; the
    // SET NOCOUNT it makes ends with it.
    auto savedVariables = std::move(m_session.variables);
    m_session.variables = std::move(locals);
    const bool savedNocount = m_session.nocount;
    const std::string savedProcedure = m_runningProcedure;
    const int tranCount = m_session.tranCount;
    const int savedLine = m_statementLine;
    m_runningProcedure = name;
    ++m_procDepth;
    ++m_nestLevel;
    auto restore = [&] {
        --m_procDepth;
        --m_nestLevel;
        m_statementLine = savedLine;
        m_runningProcedure = savedProcedure;
        m_session.nocount = savedNocount;
        m_session.variables = std::move(savedVariables);
    };
    ProcedureOutcome out;
    IdentityScope identityScope(*this);
    TempTableScope tempTables(*this);
    try {
        try {
            compileBody(def->body);
        } catch (SqlError& e) {
            e.msg.procName = name;
            throw;
        }
        for (const auto& st : def->body) {
            m_statementLine = st->line;
            try {
                run(*st);
            } catch (const ReturnSignal& r) {
                out.status = r.status;
                break;
            } catch (SqlError& e) {
                if (e.msg.procName.empty()) {
                    e.msg.procName = name;
                    e.msg.line = st->line;
                }
                // An error that ends only its statement is reported, and the
                // procedure goes on with the next one.
                if (!reportStatementError(e)) continue;
                throw;
            }
        }
        for (size_t k = 0; k < decl.size(); ++k)
            if (outputArgument[k] >= 0)
                out.outputs.push_back({size_t(outputArgument[k]), decl[k].name,
                                       m_session.variables[asciiUpper(decl[k].name)]});
    } catch (...) {
        restore();
        throw;
    }
    restore();
    if (m_session.tranCount != tranCount) {
        SqlError e = transactionCountChanged(tranCount);
        e.msg.procName = name;
        throw e;
    }
    return out;
}

SqlError Executor::outputNotDeclared(const std::string& parameter)
{
    // 2000's words put it the other way round.
    if (server().is2000())
        return SqlError(8162, "Formal parameter '" + parameter + "' was defined as OUTPUT but the actual parameter not "
                              "declared OUTPUT.", 16, 2);
    return SqlError(8162, "The formal parameter \"" + parameter + "\" was not declared as an OUTPUT parameter, but the "
                          "actual parameter passed in requested output.", 16, 2);
}

SqlError Executor::transactionCountChanged(int before) const
{
    std::string counts = "Previous count = " + std::to_string(before) + ", current count = " +
                         std::to_string(m_session.tranCount) + ".";
    if (m_session.server().is2000())
        return SqlError(266, "Transaction count after EXECUTE indicates that a COMMIT or ROLLBACK TRANSACTION statement "
                             "is missing. " + counts, 16, 2);
    return SqlError(266, "Transaction count after EXECUTE indicates a mismatching number of BEGIN and COMMIT "
                         "statements. " + counts, 16, 2);
}

void Executor::madeTempTable(Table& table)
{
    m_session.madeTempTables = true;
    if (table.name.size() > 1 && table.name[1] == '#') table.creatorSession = m_session.number();
    else if (m_scopeTempTables) m_scopeTempTables->push_back(table.name);
}

Executor::TempTableScope::~TempTableScope()
{
    m_ex.m_scopeTempTables = m_saved;
    Database* tempdb = m_ex.server().findDatabase("tempdb");
    if (!tempdb) return;
    for (const auto& name : m_made) {
        Table* t = tempdb->find("dbo", name);
        if (!t) continue;
        auto [object, position] = detachObject(*tempdb, t);
        // Inside a transaction its undo still points at the table: the log keeps it.
        if (m_ex.m_session.tranCount > 0) m_ex.undo().dropped(*tempdb, std::move(object), position);
    }
}

} // namespace sqlsim
