#include "undo_log.h"

namespace sqlsim {

namespace {

struct Appended : UndoLog::Entry {
    Table* table;
    size_t size;
    Appended(Table* t, size_t n) : table(t), size(n) {}
    void undo() override
    {
        table->rows.resize(size);
        table->rowsReplaced();
    }
};

struct ReplacedRows : UndoLog::Entry {
    Table* table;
    std::vector<Row> rows;
    ReplacedRows(Table* t, std::vector<Row> r) : table(t), rows(std::move(r)) {}
    void undo() override
    {
        table->rows = std::move(rows);
        table->rowsReplaced();
    }
};

struct Truncated : UndoLog::Entry {
    Table* table;
    std::vector<Row> rows;
    std::optional<int64_t> identity, reseed;
    Truncated(Table* t, std::vector<Row> r)
        : table(t), rows(std::move(r)), identity(t->identityLast), reseed(t->identityReseed) {}
    void undo() override
    {
        table->rows = std::move(rows);
        table->rowsReplaced();
        table->identityLast = identity;
        table->identityReseed = reseed;
    }
};

struct Altered : UndoLog::Entry {
    Table* table;
    Table before;
    explicit Altered(Table* t) : table(t), before(*t) {}
    void undo() override
    {
        // The identity is not the alteration's to put back.
        auto identity = table->identityLast;
        auto reseed = table->identityReseed;
        *table = std::move(before);
        table->identityLast = identity;
        table->identityReseed = reseed;
    }
};

struct Created : UndoLog::Entry {
    Database* db;
    Table* table;
    Created(Database* d, Table* t) : db(d), table(t) {}
    void undo() override { detachObject(*db, table); }
};

struct Dropped : UndoLog::Entry {
    Database* db;
    std::unique_ptr<Table> table;
    size_t position;
    Dropped(Database* d, std::unique_ptr<Table> t, size_t p) : db(d), table(std::move(t)), position(p) {}
    void undo() override
    {
        size_t at = std::min(position, db->objects.size());
        db->objects.insert(db->objects.begin() + std::ptrdiff_t(at), std::move(table));
        db->objectsChanged();
    }
};

// The procedures as they were: each change swaps in a new list, so the old one is kept whole.
struct ProceduresChanged : UndoLog::Entry {
    Database* db;
    std::vector<std::unique_ptr<StoredProcedure>> before;
    explicit ProceduresChanged(Database* d) : db(d)
    {
        for (const auto& p : d->procedures) before.push_back(std::make_unique<StoredProcedure>(*p));
    }
    void undo() override { db->procedures = std::move(before); }
};

} // namespace

std::pair<std::unique_ptr<Table>, size_t> detachObject(Database& db, const Table* table)
{
    for (size_t i = 0; i < db.objects.size(); ++i)
        if (db.objects[i].get() == table) {
            db.removing(*table);
            std::unique_ptr<Table> out = std::move(db.objects[i]);
            db.objects.erase(db.objects.begin() + std::ptrdiff_t(i));
            return {std::move(out), i};
        }
    return {nullptr, 0};
}

void UndoLog::rollbackTo(size_t mark)
{
    while (m_entries.size() > mark) {
        m_entries.back()->undo();
        m_entries.pop_back();
    }
}

void UndoLog::commitTo(size_t mark)
{
    if (m_entries.size() > mark) m_entries.resize(mark);
}

void UndoLog::appended(Table& table) { m_entries.push_back(std::make_unique<Appended>(&table, table.rows.size())); }

void UndoLog::replacedRows(Table& table, std::vector<Row> oldRows)
{
    m_entries.push_back(std::make_unique<ReplacedRows>(&table, std::move(oldRows)));
}

void UndoLog::truncated(Table& table, std::vector<Row> oldRows)
{
    m_entries.push_back(std::make_unique<Truncated>(&table, std::move(oldRows)));
}

void UndoLog::altered(Table& table) { m_entries.push_back(std::make_unique<Altered>(&table)); }

void UndoLog::proceduresChanged(Database& db) { m_entries.push_back(std::make_unique<ProceduresChanged>(&db)); }

void UndoLog::created(Database& db, Table* table) { m_entries.push_back(std::make_unique<Created>(&db, table)); }

void UndoLog::dropped(Database& db, std::unique_ptr<Table> table, size_t position)
{
    m_entries.push_back(std::make_unique<Dropped>(&db, std::move(table), position));
}

} // namespace sqlsim
