#pragma once

// The response tokens other than result sets: ENVCHANGE, ERROR/INFO,
// LOGINACK, DONE and friends, RETURNSTATUS. The encoding follows the session's
// TDS version (7.1 has 2-byte line numbers and 4-byte row counts).

#include "endpoint.h"
#include "packet.h"

#include <string>
#include <string_view>

namespace sqlsim::tds {

namespace token {
constexpr uint8_t kReturnStatus = 0x79, kColMetadata = 0x81, kError = 0xAA, kInfo = 0xAB, kReturnValue = 0xAC,
                  kLoginAck = 0xAD, kRow = 0xD1, kEnvChange = 0xE3, kDone = 0xFD, kDoneProc = 0xFE,
                  kDoneInProc = 0xFF;
} // namespace token

namespace donestatus {
constexpr uint16_t kMore = 0x0001, kError = 0x0002, kInXact = 0x0004, kCount = 0x0010, kAttention = 0x0020,
                   kServerError = 0x0100;
} // namespace donestatus

namespace envchange {
constexpr uint8_t kDatabase = 1, kLanguage = 2, kPacketSize = 4, kCollation = 7;
constexpr uint8_t kBeginTransaction = 8, kCommitTransaction = 9, kRollbackTransaction = 10;  // TDS 7.2 on
} // namespace envchange

inline bool isTds72Plus(uint32_t version) { return (version >> 24) >= 0x72; }

class TokenWriter {
public:
    TokenWriter(PacketWriter& out, uint32_t tdsVersion, std::string serverName)
        : out_(out), version_(tdsVersion), serverName_(std::move(serverName))
    {
    }

    uint32_t version() const { return version_; }
    PacketWriter& out() { return out_; }

    void envChange(uint8_t type, std::string_view newValue, std::string_view oldValue);  // text values
    void envChangeBinary(uint8_t type, std::string_view newValue, std::string_view oldValue);
    void message(const SqlMessage& m, bool isError);
    void loginAck(const ServerIdentity& identity);
    void done(uint8_t tokenType, uint16_t status, uint16_t curCmd, uint64_t rowCount);
    void returnStatus(int32_t status);

private:
    void putWithLength(uint8_t tokenType, const Bytes& body);

    PacketWriter& out_;
    uint32_t version_;
    std::string serverName_;
};

} // namespace sqlsim::tds
