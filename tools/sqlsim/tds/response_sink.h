#pragma once

// The ResultSink the engine writes one request's response into. Tokens are
// streamed into packets as they come; the last DONE is held back so that every
// DONE but the final one carries DONE_MORE.

#include "endpoint.h"
#include "packet.h"
#include "result_encoder.h"
#include "tokens.h"

#include <chrono>
#include <optional>

namespace sqlsim::tds {

class ResponseSink : public ResultSink {
public:
    // Starts the response message. procedure: the request was an RPC, so a
    // missing final DONE is sent as DONEPROC.
    ResponseSink(TokenWriter& tokens, PacketReader& reader, bool procedure);

    void beginResult(const std::vector<ColumnInfo>& columns) override;
    void row(const std::vector<Value>& values) override;
    void message(const SqlMessage& m, bool isError) override;
    void databaseChanged(const std::string& newDb, const std::string& oldDb) override;
    void returnStatus(int32_t status) override;
    void done(DoneKind kind, uint16_t status, uint16_t curCmd, std::optional<uint64_t> rowCount) override;
    bool cancelRequested() override;
    void transactionChanged(TransactionChange change, uint64_t descriptor) override;
    void holdOutput(bool held) override { out_.hold(held); }
    void flush() override { out_.flushNow(); }

    void returnValue(uint16_t ordinal, const std::string& name, const Value& value) override
    {
        returnValue(ordinal, name, value, true);
    }
    // RETURNVALUE: outputParam marks an OUTPUT parameter, else a function's result.
    void returnValue(uint16_t ordinal, const std::string& name, const Value& value, bool outputParam);

    // Ends the response with the held DONE; after an attention, DONE_ATTN follows in a message of its own.
    void finish();

    bool connectionLost() const { return lost_; }

private:
    struct PendingDone {
        uint8_t token;
        uint16_t status;
        uint16_t curCmd;
        uint64_t rowCount;
    };

    bool discarding();  // after an attention or a lost connection output is dropped
    void beforeToken();
    void probe();

    TokenWriter& tokens_;
    PacketWriter& out_;
    PacketReader& reader_;
    ResultEncoder encoder_;
    bool procedure_;
    std::optional<PendingDone> pending_;
    bool endsWithDone_ = false;
    bool errorSinceDone_ = false;
    bool attention_ = false;
    bool lost_ = false;
    unsigned rowsSinceCheck_ = 0;
    std::chrono::steady_clock::time_point lastProbe_{};
};

} // namespace sqlsim::tds
