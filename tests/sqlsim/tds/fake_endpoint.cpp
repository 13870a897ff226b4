#include "fake_endpoint.h"

#include "tds/response_sink.h"

#include <chrono>
#include <thread>

using namespace sqlsim;

namespace tdstest {

namespace {

int64_t daysFromCivil(int y, int m, int d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

int64_t ticks(int y, int mo, int d, int h, int mi, int s, int extraTicks)
{
    int64_t days = daysFromCivil(y, mo, d) - daysFromCivil(1900, 1, 1);
    return days * kTicksPerDay + (int64_t(h) * 3600 + mi * 60 + s) * kTicksPerSecond + extraTicks;
}

Value str(TypeKind k, int32_t length, std::string s)
{
    return Value(type(k, length), std::move(s));
}

Value num(TypeKind k, int64_t v) { return Value(type(k), v); }

struct Canned {
    std::vector<ColumnInfo> columns;
    std::vector<Value> values;
};

const Canned& allTypes()
{
    static const Canned c = [] {
        Int128 big = Int128(1234567890123456789LL) * Int128(100000000000000000LL) + 1234567890123456778LL;
        std::vector<std::pair<ColumnInfo, Value>> cols = {
            {{"c_tinyint", type(TypeKind::TinyInt)}, num(TypeKind::TinyInt, 200)},
            {{"c_smallint", type(TypeKind::SmallInt)}, num(TypeKind::SmallInt, -32000)},
            {{"c_int", type(TypeKind::Int)}, num(TypeKind::Int, 2147483647)},
            {{"c_bigint", type(TypeKind::BigInt)}, num(TypeKind::BigInt, -9000000000000000000LL)},
            {{"c_bit", type(TypeKind::Bit)}, num(TypeKind::Bit, 1)},
            {{"c_decimal", type(TypeKind::Decimal, 0, 18, 4)},
             Value(type(TypeKind::Decimal, 0, 18, 4), Int128(123456789012345678LL))},
            {{"c_numeric38", type(TypeKind::Decimal, 0, 38, 2)}, Value(type(TypeKind::Decimal, 0, 38, 2), -big)},
            {{"c_money", type(TypeKind::Money)}, num(TypeKind::Money, -12345678)},
            {{"c_smallmoney", type(TypeKind::SmallMoney)}, num(TypeKind::SmallMoney, 999900)},
            {{"c_float", type(TypeKind::Float)}, Value(type(TypeKind::Float), 3.25)},
            {{"c_real", type(TypeKind::Real)}, Value(type(TypeKind::Real), -2.5)},
            {{"c_datetime", type(TypeKind::DateTime)}, num(TypeKind::DateTime, ticks(2024, 2, 29, 13, 45, 30, 37))},
            {{"c_datetime_old", type(TypeKind::DateTime)}, num(TypeKind::DateTime, ticks(1753, 1, 1, 0, 0, 0, 0))},
            {{"c_smalldatetime", type(TypeKind::SmallDateTime)},
             num(TypeKind::SmallDateTime, ticks(2079, 6, 6, 23, 59, 0, 0))},
            {{"c_char", type(TypeKind::Char, 5)}, str(TypeKind::Char, 5, "ab")},
            {{"c_varchar", type(TypeKind::VarChar, 20)}, str(TypeKind::VarChar, 20, "Año €")},
            {{"c_varcharmax", type(TypeKind::VarChar, -1)}, str(TypeKind::VarChar, -1, std::string(9000, 'v'))},
            {{"c_text", type(TypeKind::Text, -1)}, str(TypeKind::Text, -1, "texto ñ")},
            {{"c_nchar", type(TypeKind::NChar, 4)}, str(TypeKind::NChar, 4, "ñ")},
            {{"c_nvarchar", type(TypeKind::NVarChar, 30)}, str(TypeKind::NVarChar, 30, "Ω日本 ñ 😀")},
            {{"c_nvarcharmax", type(TypeKind::NVarChar, -1)}, str(TypeKind::NVarChar, -1, [] {
                 std::string s;
                 for (int i = 0; i < 4500; ++i)
                     s += "€";
                 return s;
             }())},
            {{"c_ntext", type(TypeKind::NText, -1)}, str(TypeKind::NText, -1, "ntext ñ")},
            {{"c_binary", type(TypeKind::Binary, 4)}, str(TypeKind::Binary, 4, std::string("\x01\x02", 2))},
            {{"c_varbinary", type(TypeKind::VarBinary, 10)}, str(TypeKind::VarBinary, 10, "\xDE\xAD\xBE\xEF")},
            {{"c_varbinarymax", type(TypeKind::VarBinary, -1)},
             str(TypeKind::VarBinary, -1, std::string("\x00\xFF", 2))},
            {{"c_timestamp", type(TypeKind::Timestamp, 8)},
             str(TypeKind::Timestamp, 8, std::string("\0\0\0\0\0\0\x07\xD1", 8))},
        };
        Canned out;
        for (auto& [col, val] : cols) {
            out.columns.push_back(col);
            out.values.push_back(val);
        }
        return out;
    }();
    return c;
}

SqlMessage message(int32_t number, uint8_t severity, uint8_t state, std::string text)
{
    SqlMessage m;
    m.number = number;
    m.severity = severity;
    m.state = state;
    m.text = std::move(text);
    return m;
}

class FakeSession : public SessionHandler {
public:
    FakeSession(FakeEndpoint& owner, std::string db) : owner_(owner), db_(std::move(db)) { ++owner_.liveSessions_; }
    ~FakeSession() override { --owner_.liveSessions_; }

    std::string currentDatabase() const override { return db_; }

    void batch(const std::string& sent, ResultSink& sink) override
    {
        owner_.recordBatch(sent);
        // tsql sends the lines it read, newline included
        size_t first = sent.find_first_not_of(" \r\n\t"), last = sent.find_last_not_of(" \r\n\t");
        const std::string text = first == std::string::npos ? "" : sent.substr(first, last - first + 1);
        using DK = ResultSink::DoneKind;
        if (text == "SELECT ALLTYPES") {
            const Canned& c = allTypes();
            sink.beginResult(c.columns);
            sink.row(c.values);
            std::vector<Value> nulls;
            for (const ColumnInfo& col : c.columns)
                nulls.push_back(Value::null(col.type));
            sink.row(nulls);
            sink.done(DK::Done, 0, 0xC1, 2);
        } else if (text.rfind("SELECT BIG ", 0) == 0) {
            bigResult(std::stoll(text.substr(11)), sink);
        } else if (text == "UPDATE THREE") {
            sink.done(DK::Done, 0, 0xC5, 3);
        } else if (text == "SELECT MISSING") {
            SqlMessage m = message(208, 16, 1, "Invalid object name 'nope'.");
            m.line = 3;
            sink.message(m, true);
            sink.done(DK::Done, ResultSink::kDoneError, 0xC1, std::nullopt);
        } else if (text == "WAIT") {
            owner_.setWaiting(true);
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!sink.cancelRequested() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (sink.cancelRequested())
                ++owner_.cancelledWaits_;
            owner_.setWaiting(false);
            sink.done(DK::Done, 0, 0, std::nullopt);
        } else if (text.rfind("USE ", 0) == 0) {
            std::string old = db_;
            db_ = text.substr(4);
            sink.databaseChanged(db_, old);
            sink.message(message(5701, 0, 1, "Changed database context to '" + db_ + "'."), false);
            sink.done(DK::Done, 0, 0, std::nullopt);
        } else if (text == "TWO RESULTS") {
            for (int set = 1; set <= 2; ++set) {
                sink.beginResult({{"n", type(TypeKind::Int), false}});
                sink.row({num(TypeKind::Int, set)});
                sink.done(DK::Done, 0, 0xC1, 1);
            }
        } else if (text == "NO DONE") {
            sink.message(message(0, 0, 1, "hello"), false);
        } else if (text == "THROW") {
            throw SqlError(2627, "Violation of PRIMARY KEY constraint 'PK_Tickets'.", 14, 1);
        } else {
            sink.done(DK::Done, 0, 0, std::nullopt);
        }
    }

    void rpc(const RpcRequest& request, ResultSink& sink) override
    {
        owner_.recordRpc(request);
        sink.beginResult({{"params", type(TypeKind::Int), false}});
        sink.row({num(TypeKind::Int, int64_t(request.params.size()))});
        sink.done(ResultSink::DoneKind::DoneInProc, 0, 0xC1, 1);
        sink.returnStatus(0);
        // ResultSink has no call for output parameters yet; the listener's sink has one.
        if (request.procName == "sp_prepexec")
            if (auto* tdsSink = dynamic_cast<tds::ResponseSink*>(&sink))
                tdsSink->returnValue(0, request.params.at(0).name, num(TypeKind::Int, kPreparedHandle), true);
        sink.done(ResultSink::DoneKind::DoneProc, 0, 0xE0, std::nullopt);
    }

private:
    void bigResult(int64_t n, ResultSink& sink)
    {
        sink.beginResult({{"id", type(TypeKind::Int), false},
                          {"name", type(TypeKind::VarChar, 30)},
                          {"amount", type(TypeKind::Decimal, 0, 12, 2)},
                          {"at", type(TypeKind::DateTime)},
                          {"flag", type(TypeKind::Bit)}});
        std::vector<Value> row(5);
        for (int64_t i = 1; i <= n; ++i) {
            row[0] = num(TypeKind::Int, i);
            row[1] = str(TypeKind::VarChar, 30, "row " + std::to_string(i));
            row[2] = Value(type(TypeKind::Decimal, 0, 12, 2), Int128(i * 100 + i % 100));
            row[3] = num(TypeKind::DateTime, ticks(2025, 1, 1, 0, 0, 0, 0) + i * kTicksPerSecond);
            row[4] = num(TypeKind::Bit, i % 2);
            sink.row(row);
            if (i % 1000 == 0 && sink.cancelRequested())
                break;
        }
        sink.done(ResultSink::DoneKind::Done, 0, 0xC1, uint64_t(n));
    }

    FakeEndpoint& owner_;
    std::string db_;
};

} // namespace

SqlType type(TypeKind kind, int32_t length, uint8_t precision, uint8_t scale)
{
    SqlType t;
    t.kind = kind;
    t.length = length;
    t.precision = precision;
    t.scale = scale;
    return t;
}

ServerIdentity FakeEndpoint::identity() const
{
    ServerIdentity id;
    id.name = kServerName;
    id.versionText = "Microsoft SQL Server (simulated)";
    id.maxTdsVersion = maxTdsVersion_;
    id.certificateFile = certificateFile;
    id.keyFile = keyFile;
    id.forceEncryption = forceEncryption;
    if (maxTdsVersion_ == kTds71) {
        id.majorVersion = 8;
        id.minorVersion = 0;
        id.build = 2039;
    }
    return id;
}

std::unique_ptr<SessionHandler> FakeEndpoint::login(const LoginRequest& request, std::vector<SqlMessage>& infos)
{
    {
        std::lock_guard lock(mutex_);
        logins_.push_back(request);
    }
    if (request.user != kUser || request.password != kPassword)
        throw SqlError(18456, "Login failed for user '" + request.user + "'.", 14, 1);
    if (request.database == "Offline")
        throw SqlError(4060,
                       "Cannot open database \"Offline\" requested by the login. The login failed.", 11, 1);
    infos.push_back(message(50001, 0, 1, "Welcome to the simulator."));
    return std::make_unique<FakeSession>(*this, request.database.empty() ? "master" : request.database);
}

std::vector<LoginRequest> FakeEndpoint::logins() const
{
    std::lock_guard lock(mutex_);
    return logins_;
}

std::vector<std::string> FakeEndpoint::batches() const
{
    std::lock_guard lock(mutex_);
    return batches_;
}

std::vector<RpcRequest> FakeEndpoint::rpcs() const
{
    std::lock_guard lock(mutex_);
    return rpcs_;
}

void FakeEndpoint::recordBatch(const std::string& text)
{
    std::lock_guard lock(mutex_);
    batches_.push_back(text);
}

void FakeEndpoint::recordRpc(const RpcRequest& r)
{
    std::lock_guard lock(mutex_);
    rpcs_.push_back(r);
}

void FakeEndpoint::setWaiting(bool waiting)
{
    std::lock_guard lock(mutex_);
    waiting_ = waiting;
    changed_.notify_all();
}

bool FakeEndpoint::waitUntilWaiting(int timeoutMs)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return waiting_; });
}

} // namespace tdstest
