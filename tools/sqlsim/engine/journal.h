#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sqlsim {

// What one request did to a virtual server, as tests read it.
struct JournalEntry {
    enum class Kind { Login, Batch, Rpc, Linked, BulkLoad };
    uint64_t seq = 0;
    Kind kind = Kind::Batch;
    std::string login;
    std::string database;       // current database when the request arrived
    std::string text;           // batch text as received; RPC as "EXEC proc @p=value, ..."; passwords masked;
                                // a bulk load as "(bulk load of N rows into db.schema.table)"
    bool ok = true;
    std::optional<int64_t> rowCount;  // last row count the request reported
    int32_t errorNumber = 0;    // first error
    std::string errorMessage;
    uint64_t transaction = 0;   // the descriptor the request's headers carried (TDS 7.2 on)
    int tranCountAfter = 0;     // @@TRANCOUNT when the request had run
    // A login: whether its LOGIN7 came inside TLS, and whether the session after it is.
    bool loginEncrypted = false;
    bool sessionEncrypted = false;
};

class Journal {
public:
    uint64_t add(JournalEntry e);
    void complete(uint64_t seq, bool ok, std::optional<int64_t> rowCount, int32_t errorNumber,
                  const std::string& errorMessage, int tranCountAfter = 0);
    std::vector<JournalEntry> entries() const;
    // Only batches and RPCs, texts only: what tests compare most often.
    std::vector<std::string> statements() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<JournalEntry> m_entries;
    uint64_t m_next = 1;
};

// Replaces password values in a request text with ***.
std::string maskPasswords(const std::string& text);

} // namespace sqlsim
