#pragma once

#include "catalog.h"

#include <memory>
#include <optional>
#include <vector>

namespace sqlsim {

// What a session changed, newest last, so that a failed statement or a
// rolled-back transaction can be put back exactly. Identity and rowversion
// values stay used, as SQL Server never gives them back. Callers hold the
// engine lock.
class UndoLog {
public:
    size_t mark() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }

    // Undoes every change after mark, newest first.
    void rollbackTo(size_t mark);
    // Keeps every change after mark for good.
    void commitTo(size_t mark);

    // Rows about to be appended to a table.
    void appended(Table& table);
    // A table whose rows were replaced as a whole (UPDATE, DELETE).
    void replacedRows(Table& table, std::vector<Row> oldRows);
    // A table about to be emptied by TRUNCATE, which also starts its identity again.
    void truncated(Table& table, std::vector<Row> oldRows);
    // A table about to be altered in shape.
    void altered(Table& table);
    // An object added to a database.
    void created(Database& db, Table* table);
    // Before a procedure of the database is created, altered or dropped.
    void proceduresChanged(Database& db);
    // An object taken out of a database; the log keeps it until commit.
    void dropped(Database& db, std::unique_ptr<Table> table, size_t position);

    struct Entry {
        virtual ~Entry() = default;
        virtual void undo() = 0;
    };

private:
    std::vector<std::unique_ptr<Entry>> m_entries;
};

// Takes the object out of the database, returning it with its position.
std::pair<std::unique_ptr<Table>, size_t> detachObject(Database& db, const Table* table);

} // namespace sqlsim
