#include "connection.h"

#include "login7.h"
#include "prelogin.h"
#include "request_reader.h"
#include "response_sink.h"
#include "collation_wire.h"
#include "bulk_load.h"
#include "tls.h"

#include <string>

namespace sqlsim::tds {

namespace {

constexpr uint32_t kDefaultPacketSize = 4096;

SqlMessage info(int32_t number, uint8_t state, std::string text)
{
    SqlMessage m;
    m.number = number;
    m.state = state;
    m.severity = 0;
    m.text = std::move(text);
    return m;
}

SqlMessage internalError(const std::string& what)
{
    SqlMessage m;
    m.number = 50000;
    m.severity = 16;
    m.text = "sqlsim internal error: " + what;
    return m;
}

} // namespace

Connection::Connection(int fd, ServerEndpoint& endpoint, uint16_t spid)
    : fd_(fd), spid_(spid), endpoint_(endpoint), reader_(fd), writer_(fd, spid)
{
    writer_.onLatency([this] { endpoint_.lineDelayed(1); });
}

Connection::~Connection() = default;

void Connection::run()
{
    try {
        identity_ = endpoint_.identity();
        if (login())
            serve();
    } catch (...) {
        // A malformed request or a failing engine ends this connection only.
    }
    try {
        session_.reset();
    } catch (...) {
    }
    // The packets go through the TLS session up to here.
    reader_.setTransport(nullptr);
    writer_.setTransport(nullptr);
    tls_.reset();
}

void Connection::lineBegin()
{
    LineSpeed line = endpoint_.line(login_);
    writer_.setLine(line.latency, line.bytesPerSecond);
}

void Connection::sendLoginError(TokenWriter& tokens, const std::vector<SqlMessage>& messages)
{
    writer_.begin();
    for (const SqlMessage& m : messages)
        tokens.message(m, true);
    tokens.done(token::kDone, donestatus::kError, 0, 0);
    writer_.end();
}

bool Connection::login()
{
    Message m;
    if (!reader_.readMessage(m))
        return false;
    lineBegin();
    uint8_t encryption = encrypt::kNotSupported;
    if (m.type == packet::kPrelogin) {
        const bool certificate = !identity_.certificateFile.empty();
        encryption = negotiateEncryption(parsePrelogin(m.payload).encryption, certificate, identity_.forceEncryption);
        writer_.begin();
        writer_.put(buildPreloginResponse(identity_, encryption));
        writer_.end();
        if (encryption == encrypt::kOff || encryption == encrypt::kOn) {
            // The handshake follows at once, in PRELOGIN packets.
            if (!reader_.empty())
                return false;
            tls_ = std::make_unique<TlsServer>(fd_, identity_.certificateFile, identity_.keyFile);
            if (!tls_->handshake(spid_))
                return false;
            reader_.setTransport(tls_.get());
            writer_.setTransport(tls_.get());
        }
        if (!reader_.readMessage(m))
            return false;
    }
    // A server that forces encryption takes no login in clear.
    if (m.type != packet::kLogin7 || encryption == encrypt::kRequired)
        return false;

    LoginRequest request = parseLogin7(m.payload);
    request.loginEncrypted = tls_ != nullptr;
    request.sessionEncrypted = tls_ && encryption == encrypt::kOn;
    if (tls_ && encryption == encrypt::kOff) {
        // Only the login was to be encrypted: the rest of the session is in clear.
        if (!reader_.empty())
            return false;
        reader_.setTransport(nullptr);
        writer_.setTransport(nullptr);
    }
    login_ = request.user;
    lineBegin();
    uint32_t version = negotiateTdsVersion(request.tdsVersion, identity_.maxTdsVersion);
    if (version == 0)
        return false;
    tokens_ = std::make_unique<TokenWriter>(writer_, version, identity_.name);

    std::vector<SqlMessage> infos;
    try {
        session_ = endpoint_.login(request, infos);
    } catch (const LoginRefused& e) {
        sendLoginError(*tokens_, e.messages);
        return false;
    } catch (const SqlError& e) {
        sendLoginError(*tokens_, {e.msg});
        return false;
    } catch (const std::exception& e) {
        sendLoginError(*tokens_, {internalError(e.what())});
        return false;
    }
    if (!session_) {
        SqlMessage refused;
        refused.number = 18456;
        refused.severity = 14;
        refused.text = "Login failed for user '" + request.user + "'.";
        sendLoginError(*tokens_, {refused});
        return false;
    }

    uint32_t packetSize = negotiatePacketSize(request.packetSize);
    std::string database = session_->currentDatabase();
    auto collation = collationWire(identity_.collation).bytes;

    TokenWriter& t = *tokens_;
    writer_.begin();
    t.envChange(envchange::kDatabase, database, "master");
    t.message(info(5701, 2, "Changed database context to '" + database + "'."), false);
    t.envChangeBinary(envchange::kCollation,
                      std::string_view(reinterpret_cast<const char*>(collation.data()), collation.size()), "");
    t.envChange(envchange::kLanguage, "us_english", "");
    t.message(info(5703, 1, "Changed language setting to us_english."), false);
    for (const SqlMessage& i : infos)
        t.message(i, false);
    t.loginAck(identity_);
    t.envChange(envchange::kPacketSize, std::to_string(packetSize), std::to_string(kDefaultPacketSize));
    t.done(token::kDone, 0, 0, 0);
    writer_.end();
    writer_.setPacketSize(packetSize);
    return !writer_.failed();
}

bool Connection::respond(bool procedure, const std::function<void(ResponseSink&)>& work)
{
    ResponseSink sink(*tokens_, reader_, procedure);
    bool keepOpen = true;
    try {
        work(sink);
    } catch (const SqlError& e) {
        sink.message(e.msg, true);
        keepOpen = !e.fatal;
    } catch (const std::exception& e) {
        sink.message(internalError(e.what()), true);
    } catch (...) {
        sink.message(internalError("unknown exception"), true);
    }
    sink.finish();
    return keepOpen && !sink.connectionLost() && !writer_.failed();
}

void Connection::serve()
{
    Message m;
    while (reader_.readMessage(m)) {
        bool keepOpen = true;
        lineBegin();
        if (m.type == packet::kSqlBatch || m.type == packet::kRpc || m.type == packet::kTransactionManager)
            session_->requestTransaction(requestTransaction(m.payload));
        switch (m.type) {
        case packet::kSqlBatch: {
            std::string text = decodeSqlBatch(m.payload);
            keepOpen = respond(false, [&](ResponseSink& sink) { session_->batch(text, sink); });
            break;
        }
        case packet::kRpc: {
            std::vector<RpcRequest> calls = decodeRpc(m.payload, identity_.collation);
            keepOpen = respond(true, [&](ResponseSink& sink) {
                for (const RpcRequest& call : calls) {
                    if (sink.cancelRequested())
                        break;
                    try {
                        session_->rpc(call, sink);
                    } catch (const SqlError& e) {
                        // One failing call does not stop the calls after it.
                        if (e.fatal)
                            throw;
                        sink.message(e.msg, true);
                        sink.done(ResultSink::DoneKind::DoneProc, ResultSink::kDoneError, 0, std::nullopt);
                    }
                }
            });
            break;
        }
        case packet::kTransactionManager: {
            std::string text = decodeTransactionRequest(m.payload);
            keepOpen = respond(false, [&](ResponseSink& sink) { session_->batch(text, sink); });
            break;
        }
        case packet::kBulkLoad: {
            BulkLoadData data = decodeBulkLoad(m.payload, tokens_->version(), identity_.collation);
            keepOpen = respond(false, [&](ResponseSink& sink) { session_->bulkLoad(data, sink); });
            break;
        }
        case packet::kAttention:
            // Nothing was running (the response had already gone out): acknowledge.
            writer_.begin();
            tokens_->done(token::kDone, donestatus::kAttention, 0, 0);
            writer_.end();
            keepOpen = !writer_.failed();
            break;
        default: return;
        }
        if (!keepOpen)
            return;
    }
}

} // namespace sqlsim::tds
