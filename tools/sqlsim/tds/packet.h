#pragma once

// TDS packet framing over a connected socket: an 8-byte header (type,
// status, big-endian length, spid, packet id, window) in front of each
// packet; a message is the payloads of its packets up to the one with EOM.

#include "wire.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include <sys/types.h>

namespace sqlsim::tds {

namespace packet {
constexpr uint8_t kSqlBatch = 1, kPreTds7Login = 2, kRpc = 3, kTabularResult = 4, kAttention = 6,
                  kBulkLoad = 7, kTransactionManager = 14, kLogin7 = 16, kSspi = 17, kPrelogin = 18;
constexpr uint8_t kStatusEom = 0x01;
constexpr size_t kHeaderSize = 8;
} // namespace packet

// What carries the packets: the socket itself unless a TLS session is set.
class Transport {
public:
    virtual ~Transport() = default;
    // As recv(2): bytes read, 0 at the end, -1 with errno (EAGAIN when not
    // blocking and nothing is there).
    virtual ssize_t receive(void* buffer, size_t size, bool block) = 0;
    // As send(2).
    virtual ssize_t sendSome(const void* data, size_t size) = 0;
    // Data already read from the socket and not yet returned.
    virtual bool hasBuffered() const = 0;
};

struct Message {
    uint8_t type = 0;
    uint8_t status = 0;  // of the first packet (RESETCONNECTION and friends)
    Bytes payload;
};

class PacketReader {
public:
    explicit PacketReader(int fd) : fd_(fd) {}

    // Blocks for a whole message. False when the peer closed or reset the
    // connection. Throws ProtocolError for a malformed packet.
    bool readMessage(Message& m);

    enum class Probe { Nothing, Attention, Closed };
    // Never blocks for long: consumes an attention packet if one is waiting.
    // Data that starts any other packet stays buffered for readMessage.
    Probe probe();

    // Reads through the transport from now on (nullptr: the socket).
    void setTransport(Transport* transport) { transport_ = transport; }
    bool empty() const { return buffered() == 0; }

private:
    bool fill(size_t n);        // blocks until n bytes are buffered; false on EOF
    bool readSome(bool block);  // false on EOF or error
    size_t buffered() const { return end_ - start_; }
    void compact();

    int fd_;
    Transport* transport_ = nullptr;
    std::vector<uint8_t> buf_ = std::vector<uint8_t>(64 * 1024);
    size_t start_ = 0, end_ = 0;
    bool closed_ = false;
};

class PacketWriter {
public:
    PacketWriter(int fd, uint16_t spid) : fd_(fd), spid_(spid) {}

    // Applies to the next message.
    void setPacketSize(size_t size);
    size_t packetSize() const { return packetSize_; }

    void begin(uint8_t type = packet::kTabularResult);
    void end();  // marks the last packet EOM and sends what is left
    bool inMessage() const { return inMessage_; }

    void put(const void* data, size_t n);
    void put(std::string_view s) { put(s.data(), s.size()); }
    void put8(uint8_t v)
    {
        if (pos_ == limit_)
            nextPacket();
        buf_[pos_++] = v;
    }
    void put16(uint16_t v)
    {
        if (limit_ - pos_ >= 2) {
            buf_[pos_] = uint8_t(v);
            buf_[pos_ + 1] = uint8_t(v >> 8);
            pos_ += 2;
        } else {
            uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
            put(b, 2);
        }
    }
    void put32(uint32_t v)
    {
        if (limit_ - pos_ >= 4) {
            buf_[pos_] = uint8_t(v);
            buf_[pos_ + 1] = uint8_t(v >> 8);
            buf_[pos_ + 2] = uint8_t(v >> 16);
            buf_[pos_ + 3] = uint8_t(v >> 24);
            pos_ += 4;
        } else {
            uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
            put(b, 4);
        }
    }
    void put64(uint64_t v)
    {
        put32(uint32_t(v));
        put32(uint32_t(v >> 32));
    }

    // True once a send failed; everything written after that is dropped.
    bool failed() const { return failed_; }

    // A slow line, applied from the next message on: each message waits
    // latency before its first byte leaves, and every send then waits as long
    // as bytesPerSecond (0 = unlimited) needs to carry it.
    void setLine(std::chrono::microseconds latency, uint64_t bytesPerSecond);
    // Called each time a message has waited for the latency, before it is sent.
    void onLatency(std::function<void()> waited) { waited_ = std::move(waited); }

    // While held, finished packets that the socket cannot take at once stay
    // in memory, and nothing waits for the client or the line; hold(false)
    // sends them.
    void hold(bool held);
    // Sends everything written so far, held or not, the packet being filled
    // as one that is not the message's last.
    void flushNow();

    // Sends through the transport from now on (nullptr: the socket).
    void setTransport(Transport* transport) { transport_ = transport; }

private:
    void nextPacket();
    void writeHeader(size_t start, size_t length, bool eom);
    void sendBuffered(size_t upto);
    void sendBytes(const uint8_t* data, size_t size);
    void keep(const uint8_t* data, size_t size);
    size_t sendWithoutWaiting(const uint8_t* data, size_t size);
    void sendHeld();

    int fd_;
    Transport* transport_ = nullptr;
    uint16_t spid_;
    size_t packetSize_ = 4096, messagePacketSize_ = 4096;
    std::vector<uint8_t> buf_;
    size_t packetStart_ = 0, pos_ = 0, limit_ = 0;
    uint8_t type_ = 0, packetId_ = 1;
    bool inMessage_ = false, failed_ = false;
    std::chrono::microseconds latency_{0};
    uint64_t bytesPerSecond_ = 0;
    bool latencyDue_ = false;
    std::function<void()> waited_;
    bool held_ = false;
    std::deque<std::vector<uint8_t>> heldBytes_;  // in the order they go out; the front may have gone in part
    size_t heldSent_ = 0;                         // bytes of the front chunk already sent
};

} // namespace sqlsim::tds
