#pragma once

// A stand-in for the SQL engine: a few canned answers, keyed by the batch
// text, and a record of what the protocol layer handed over.
//   "SELECT ALLTYPES"   one column of every type: a row of values, a row of NULLs
//   "SELECT BIG <n>"    n rows of 5 columns
//   "UPDATE THREE"      3 rows affected
//   "SELECT MISSING"    error 208
//   "WAIT"              runs until cancelled (or 20 s), polling cancelRequested()
//   "USE <db>"          changes the database
//   "TWO RESULTS"       two result sets, each with its DONE
//   "NO DONE"           an INFO message and no DONE at all
//   "THROW"             throws SqlError 2627 out of batch()
//   anything else       an empty DONE
// RPCs answer with one row (the number of parameters), a return status 0 and DONEPROC;
// sp_prepexec also returns kPreparedHandle in its output parameter.

#include "tds/endpoint.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace tdstest {

inline constexpr const char* kServerName = "SIMSRV01";
inline constexpr const char* kUser = "tpv";
inline constexpr const char* kPassword = "S3cret-pw";
inline constexpr int32_t kPreparedHandle = 7;

sqlsim::SqlType type(sqlsim::TypeKind kind, int32_t length = 0, uint8_t precision = 0, uint8_t scale = 0);

class FakeEndpoint : public sqlsim::ServerEndpoint {
public:
    explicit FakeEndpoint(uint32_t maxTdsVersion = sqlsim::kTds74) : maxTdsVersion_(maxTdsVersion) {}

    sqlsim::ServerIdentity identity() const override;
    std::unique_ptr<sqlsim::SessionHandler> login(const sqlsim::LoginRequest& request,
                                                  std::vector<sqlsim::SqlMessage>& infos) override;

    // What arrived, in order.
    std::vector<sqlsim::LoginRequest> logins() const;
    std::vector<std::string> batches() const;
    std::vector<sqlsim::RpcRequest> rpcs() const;
    int cancelledWaits() const { return cancelledWaits_; }
    int liveSessions() const { return liveSessions_; }
    // Blocks until a "WAIT" batch is running (true) or the timeout passes.
    bool waitUntilWaiting(int timeoutMs);

    // The fake session records through these.
    void recordBatch(const std::string& text);
    void recordRpc(const sqlsim::RpcRequest& r);
    void setWaiting(bool waiting);
    // TLS, as ServerIdentity gives it; set before the first connection.
    std::string certificateFile, keyFile;
    bool forceEncryption = false;
    std::atomic<int> cancelledWaits_{0};
    std::atomic<int> liveSessions_{0};

private:
    uint32_t maxTdsVersion_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool waiting_ = false;
    std::vector<sqlsim::LoginRequest> logins_;
    std::vector<std::string> batches_;
    std::vector<sqlsim::RpcRequest> rpcs_;
};

} // namespace tdstest
