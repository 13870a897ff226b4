#include "executor.h"

#include "server.h"
#include "session.h"
#include "../core/text.h"

#include <algorithm>

namespace sqlsim {

void Executor::runInsertBulk(const ast::InsertStatement& st)
{
    ResolvedTable rt = resolveTable(st.table, true);
    const Table& t = *rt.table;
    Session::BulkTarget target;
    target.database = rt.database->name;
    target.schema = t.schema;
    target.table = t.name;
    for (const auto& c : st.columns) {
        int i = t.findColumn(c.text, rt.database->collation);
        if (i < 0) throw errors::invalidColumn(c.text);
        target.columns.push_back(t.columns[size_t(i)].name);
    }
    auto has = [&](const char* option) {
        return std::find(st.bulkOptions.begin(), st.bulkOptions.end(), option) != st.bulkOptions.end();
    };
    target.keepNulls = has("KEEP_NULLS");
    target.checkConstraints = has("CHECK_CONSTRAINTS");
    target.keepIdentity = has("KEEPIDENTITY");
    m_session.bulkTarget = std::move(target);
    sendDone(0, std::nullopt);
}

void Executor::runBulkLoad(const BulkLoadData& data)
{
    std::optional<Session::BulkTarget> target;
    target.swap(m_session.bulkTarget);
    m_statementLine = 1;
    try {
        if (!target)
            throw SqlError(50000, "sqlsim internal error: bulk load rows without an INSERT BULK before them", 16, 1);
        if (data.columns.size() != target->columns.size())
            throw SqlError(50000, "sqlsim internal error: the bulk load's columns differ from its INSERT BULK's", 16, 1);
        atomically([&] {
            Database* db = server().findDatabase(target->database);
            Table* t = db ? db->find(target->schema, target->table) : nullptr;
            if (!t) throw errors::invalidObject(target->table);
            touch(*db, *t, true);
            bool explicitIdentity = target->keepIdentity || identityInsertOn(m_session, *db, *t, server().config().collation);
            int identity = t->identityColumn();
            // Without KEEPIDENTITY the server numbers the rows itself, whatever they carry.
            std::vector<size_t> given;
            std::vector<int> columns;
            for (size_t i = 0; i < target->columns.size(); ++i) {
                int c = t->findColumn(target->columns[i], db->collation);
                if (c < 0) throw errors::invalidColumn(target->columns[i]);
                if (c == identity && !explicitIdentity) continue;
                if (t->columns[size_t(c)].isComputed() || t->columns[size_t(c)].isRowversion()) continue;
                given.push_back(i);
                columns.push_back(c);
            }
            std::vector<Row> values;
            std::vector<std::vector<bool>> defaults;
            values.reserve(data.rows.size());
            defaults.reserve(data.rows.size());
            for (const auto& row : data.rows) {
                checkCancel();
                Row r;
                std::vector<bool> d;
                for (size_t k = 0; k < given.size(); ++k) {
                    const Value& v = row[given[k]];
                    // Without KEEP_NULLS an empty field takes the column's default.
                    d.push_back(v.isNull() && !target->keepNulls && t->columns[size_t(columns[k])].defaultValue);
                    r.push_back(v);
                }
                values.push_back(std::move(r));
                defaults.push_back(std::move(d));
            }
            m_foreignKeysUnchecked = !target->checkConstraints;
            int64_t n = 0;
            try {
                n = insertRows(*db, *t, columns, values, explicitIdentity, &defaults);
            } catch (...) {
                m_foreignKeysUnchecked = false;
                throw;
            }
            m_foreignKeysUnchecked = false;
            // Rows loaded without their keys checked leave the keys not trusted.
            if (!target->checkConstraints && n > 0)
                for (auto& fk : t->foreignKeys)
                    if (!fk.disabled) fk.notTrusted = true;
            sendDone(0, n);
        });
    } catch (const SqlError& e) {
        statementFailed(e, m_statementLine);
    }
}

} // namespace sqlsim
