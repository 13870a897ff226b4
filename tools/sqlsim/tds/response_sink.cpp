#include "response_sink.h"

namespace sqlsim::tds {

namespace {
// Checking the socket costs a system call; rows come far more often than that.
constexpr auto kProbeInterval = std::chrono::milliseconds(1);
} // namespace

ResponseSink::ResponseSink(TokenWriter& tokens, PacketReader& reader, bool procedure)
    : tokens_(tokens), out_(tokens.out()), reader_(reader), encoder_(tokens.version()), procedure_(procedure)
{
    out_.begin();
}

bool ResponseSink::discarding()
{
    if (out_.failed())
        lost_ = true;
    return attention_ || lost_;
}

void ResponseSink::beforeToken()
{
    if (pending_) {
        tokens_.done(pending_->token, pending_->status | donestatus::kMore, pending_->curCmd, pending_->rowCount);
        pending_.reset();
    }
    endsWithDone_ = false;
}

void ResponseSink::beginResult(const std::vector<ColumnInfo>& columns)
{
    if (discarding())
        return;
    beforeToken();
    encoder_.columnMetadata(out_, columns);
}

void ResponseSink::row(const std::vector<Value>& values)
{
    // An engine that never asks still stops sending rows soon after a cancel.
    if (++rowsSinceCheck_ >= 512) {
        rowsSinceCheck_ = 0;
        cancelRequested();
    }
    if (discarding())
        return;
    beforeToken();
    encoder_.row(out_, values);
}

void ResponseSink::message(const SqlMessage& m, bool isError)
{
    if (discarding())
        return;
    beforeToken();
    tokens_.message(m, isError);
    if (isError)
        errorSinceDone_ = true;
}

void ResponseSink::databaseChanged(const std::string& newDb, const std::string& oldDb)
{
    if (discarding())
        return;
    beforeToken();
    tokens_.envChange(envchange::kDatabase, newDb, oldDb);
}

void ResponseSink::transactionChanged(TransactionChange change, uint64_t descriptor)
{
    // Clients before 7.2 learn of transactions only from @@TRANCOUNT.
    if (discarding() || tokens_.version() < kTds72)
        return;
    beforeToken();
    std::string value(8, '\0');
    for (int i = 0; i < 8; ++i)
        value[size_t(i)] = char((descriptor >> (8 * i)) & 0xFF);
    switch (change) {
    case TransactionChange::Began: tokens_.envChangeBinary(envchange::kBeginTransaction, value, ""); break;
    case TransactionChange::Committed: tokens_.envChangeBinary(envchange::kCommitTransaction, "", value); break;
    case TransactionChange::RolledBack: tokens_.envChangeBinary(envchange::kRollbackTransaction, "", value); break;
    }
}

void ResponseSink::returnStatus(int32_t status)
{
    if (discarding())
        return;
    beforeToken();
    tokens_.returnStatus(status);
}

void ResponseSink::returnValue(uint16_t ordinal, const std::string& name, const Value& value, bool outputParam)
{
    if (discarding())
        return;
    beforeToken();
    encoder_.returnValue(out_, ordinal, name, value, outputParam);
}

void ResponseSink::done(DoneKind kind, uint16_t status, uint16_t curCmd, std::optional<uint64_t> rowCount)
{
    if (discarding())
        return;
    beforeToken();
    uint8_t token = kind == DoneKind::DoneProc     ? token::kDoneProc
                    : kind == DoneKind::DoneInProc ? token::kDoneInProc
                                                   : token::kDone;
    status &= uint16_t(~(donestatus::kMore | donestatus::kAttention));
    if (rowCount)
        status |= donestatus::kCount;
    else
        status &= uint16_t(~donestatus::kCount);
    pending_ = PendingDone{token, status, curCmd, rowCount.value_or(0)};
    endsWithDone_ = true;
    errorSinceDone_ = false;
}

void ResponseSink::probe()
{
    lastProbe_ = std::chrono::steady_clock::now();
    switch (reader_.probe()) {
    case PacketReader::Probe::Attention: attention_ = true; break;
    case PacketReader::Probe::Closed: lost_ = true; break;
    case PacketReader::Probe::Nothing: break;
    }
}

bool ResponseSink::cancelRequested()
{
    if (discarding())
        return true;
    if (std::chrono::steady_clock::now() - lastProbe_ >= kProbeInterval)
        probe();
    return attention_ || lost_;
}

void ResponseSink::finish()
{
    if (!attention_ && !lost_)
        probe();  // an attention that came while the engine was not looking still cancels
    if (lost_)
        return;
    if (pending_) {
        tokens_.done(pending_->token, pending_->status, pending_->curCmd, pending_->rowCount);
        pending_.reset();
    } else if (!endsWithDone_) {
        tokens_.done(procedure_ ? token::kDoneProc : token::kDone,
                     errorSinceDone_ ? donestatus::kError : uint16_t(0), 0, 0);
    }
    out_.end();
    if (attention_) {
        // The acknowledgement is a message of its own, after the cancelled
        // request's response: clients read on to the next message for it.
        out_.begin();
        tokens_.done(token::kDone, donestatus::kAttention, 0, 0);
        out_.end();
    }
}

} // namespace sqlsim::tds
