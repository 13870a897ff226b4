#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace sqlsim {

// A message as SQL Server sends it in an ERROR or INFO token.
// severity (the "class") 0-10 is informational, 11-16 user errors, 17+ fatal.
struct SqlMessage {
    int32_t number = 0;
    uint8_t state = 1;
    uint8_t severity = 16;
    std::string text;       // UTF-8
    int32_t line = 1;
    std::string procName;   // empty outside procedures
};

// Thrown by the parser and executor; carries SQL Server's number and message.
class SqlError : public std::exception {
public:
    SqlError(int32_t number, std::string text, uint8_t severity = 16, uint8_t state = 1)
    {
        msg.number = number;
        msg.text = std::move(text);
        msg.severity = severity;
        msg.state = state;
    }
    explicit SqlError(SqlMessage m) : msg(std::move(m)) {}

    const char* what() const noexcept override { return msg.text.c_str(); }

    int32_t number() const { return msg.number; }
    const std::string& text() const { return msg.text; }

    SqlMessage msg;
    // When true the rest of the batch is not run (most errors abort the batch here).
    bool abortsBatch = true;
    // When true the connection is closed after the error is sent (severity 20+).
    bool fatal = false;
};

// Convenience constructors for the errors the engine raises often.
namespace errors {
SqlError syntaxNear(const std::string& token);          // 102
SqlError syntaxNearKeyword(const std::string& keyword); // 156
SqlError invalidObject(const std::string& name);         // 208
SqlError invalidColumn(const std::string& name);         // 207
// What the simulated server does not do: refused plainly rather than answered
// wrongly. Number 50000, as a RAISERROR with a text would give.
SqlError notSupported(const std::string& what);
} // namespace errors

} // namespace sqlsim
