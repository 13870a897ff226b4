#pragma once

#include <QString>

#include <cstdint>
#include <exception>
#include <string>

namespace platform {

// The one error type of the system: a number and a description, as the
// failures the windows show carry them. Re-raising with a tag keeps the
// number and puts the tag in front of the description.
class Error : public std::exception {
public:
    Error(int32_t number, QString description, int32_t nativeError = 0)
        : m_number(number), m_nativeError(nativeError), m_description(std::move(description)),
          m_what(m_description.toStdString()) {}

    int32_t number() const { return m_number; }
    // The server's own error number (ADO's NativeError) when the server refused a statement, else 0.
    int32_t nativeError() const { return m_nativeError; }
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_what.c_str(); }

    // For an error of a batch of statements: how many results (row counts and
    // result sets) the batch gave before it, which tells its caller which
    // statement failed; -1 when not known.
    int32_t resultsBefore() const { return m_resultsBefore; }
    Error afterResults(int32_t results) const
    {
        Error e = *this;
        e.m_resultsBefore = results;
        return e;
    }

    // The same error with a tag in front: Error(5, "x").tagged("[Importar] ") is "[Importar] x".
    Error tagged(const QString& tag) const
    {
        return Error(m_number, tag + m_description, m_nativeError).afterResults(m_resultsBefore);
    }

private:
    int32_t m_number;
    int32_t m_nativeError;
    int32_t m_resultsBefore = -1;
    QString m_description;
    std::string m_what;
};

// Error numbers the platform raises itself (ADO's where ADO has one).
namespace errors {
constexpr int32_t kProvider = -2147467259;        // 0x80004005: a failure the data provider reported
constexpr int32_t kObjectClosed = 3704;           // the operation needs an open object
constexpr int32_t kEofOrBof = 3021;               // no current record
constexpr int32_t kItemNotFound = 3265;           // no field or property of that name
constexpr int32_t kTimeout = -2147217871;         // 0x80040E31: the command ran past its time-out
constexpr int32_t kOverflow = 6;                  // a number out of range of its type
constexpr int32_t kTypeMismatch = 13;
constexpr int32_t kFileError = 75;                // path/file access error
constexpr int32_t kInvalidUseOfNull = 94;         // a Null where a value is needed
constexpr int32_t kInvalidArgument = 3001;        // arguments of the wrong type or out of range
constexpr int32_t kObjectOpen = 3705;             // the operation needs a closed object
constexpr int32_t kConnectionInvalid = 3709;      // no open connection to run on
constexpr int32_t kCommandFailed = -2147217900;   // 0x80040E14: the server refused a statement
constexpr int32_t kInvalidCall = 5;               // invalid procedure call or argument: settings missing or unreadable
constexpr int32_t kInternal = 51;                 // the platform itself failed (e.g. the cipher library)
constexpr int32_t kObjectNotSet = 91;             // an object the call needs was never assigned
} // namespace errors

// VB's error 91: a call needed an object that was never assigned.
inline Error objectNotSet()
{
    return Error(errors::kObjectNotSet, QStringLiteral("Variable de objeto o bloque With no establecida"));
}

} // namespace platform
