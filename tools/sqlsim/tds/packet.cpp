#include "packet.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <thread>

namespace sqlsim::tds {

namespace {

// Enough for every request our clients send; a larger one is treated as an attack.
constexpr size_t kMaxMessage = 64u << 20;
// Several packets are gathered into one send() for throughput.
constexpr size_t kSendBatch = 64 * 1024;
// Clients negotiate at most 32767; the header allows a little more.
constexpr size_t kMaxPacket = 32768;

bool isClientPacketType(uint8_t t)
{
    using namespace packet;
    return t == kSqlBatch || t == kPreTds7Login || t == kRpc || t == kAttention || t == kBulkLoad
           || t == kTransactionManager || t == kLogin7 || t == kSspi || t == kPrelogin;
}

} // namespace

bool PacketReader::readSome(bool block)
{
    if (closed_)
        return false;
    compact();
    if (end_ == buf_.size())
        buf_.resize(buf_.size() * 2);
    for (;;) {
        ssize_t n = transport_ ? transport_->receive(buf_.data() + end_, buf_.size() - end_, block)
                               : recv(fd_, buf_.data() + end_, buf_.size() - end_, block ? 0 : MSG_DONTWAIT);
        if (n > 0) {
            end_ += size_t(n);
            return true;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && !block && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        closed_ = true;
        return false;
    }
}

void PacketReader::compact()
{
    if (start_ == 0)
        return;
    if (start_ == end_) {
        start_ = end_ = 0;
        return;
    }
    std::memmove(buf_.data(), buf_.data() + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
}

bool PacketReader::fill(size_t n)
{
    if (buf_.size() < n)
        buf_.resize(n);
    while (buffered() < n) {
        if (start_ + n > buf_.size())
            compact();
        if (!readSome(true))
            return false;
    }
    return true;
}

bool PacketReader::readMessage(Message& m)
{
    m.payload.clear();
    bool first = true;
    for (;;) {
        if (!fill(packet::kHeaderSize))
            return false;
        const uint8_t* h = buf_.data() + start_;
        uint8_t type = h[0], status = h[1];
        size_t length = size_t(h[2] << 8 | h[3]);
        if (length < packet::kHeaderSize || length > kMaxPacket)
            throw ProtocolError("packet length out of range");
        if (!isClientPacketType(type))
            throw ProtocolError("not a TDS client packet");
        if (first) {
            m.type = type;
            m.status = status;
        } else if (type != m.type) {
            throw ProtocolError("packet type changes inside a message");
        }
        if (!fill(length))
            return false;
        if (m.payload.size() + length > kMaxMessage)
            throw ProtocolError("message too large");
        m.payload.append(reinterpret_cast<const char*>(buf_.data() + start_ + packet::kHeaderSize),
                         length - packet::kHeaderSize);
        start_ += length;
        first = false;
        if (status & packet::kStatusEom)
            return true;
    }
}

PacketReader::Probe PacketReader::probe()
{
    if (closed_)
        return Probe::Closed;
    if (buffered() < packet::kHeaderSize) {
        pollfd p{fd_, POLLIN, 0};
        if (!(transport_ && transport_->hasBuffered()) && poll(&p, 1, 0) <= 0)
            return Probe::Nothing;
        if (!readSome(false))
            return Probe::Closed;
        if (buffered() < packet::kHeaderSize)
            return Probe::Nothing;
    }
    const uint8_t* h = buf_.data() + start_;
    if (h[0] != packet::kAttention)
        return Probe::Nothing;
    size_t length = size_t(h[2] << 8 | h[3]);
    if (length < packet::kHeaderSize)
        length = packet::kHeaderSize;
    if (!fill(length))
        return Probe::Closed;
    start_ += length;
    return Probe::Attention;
}

void PacketWriter::setPacketSize(size_t size)
{
    packetSize_ = size;
}

void PacketWriter::begin(uint8_t type)
{
    messagePacketSize_ = packetSize_;
    size_t want = kSendBatch + messagePacketSize_;
    if (buf_.size() < want)
        buf_.resize(want);
    type_ = type;
    packetId_ = 1;
    packetStart_ = 0;
    pos_ = packet::kHeaderSize;
    limit_ = messagePacketSize_;
    inMessage_ = true;
    latencyDue_ = latency_.count() > 0;
}

void PacketWriter::setLine(std::chrono::microseconds latency, uint64_t bytesPerSecond)
{
    latency_ = latency;
    bytesPerSecond_ = bytesPerSecond;
}

void PacketWriter::hold(bool held)
{
    held_ = held;
    if (!held)
        sendHeld();
}

void PacketWriter::sendHeld()
{
    // Chunk by chunk, each let go once it is out.
    while (!heldBytes_.empty()) {
        const std::vector<uint8_t>& front = heldBytes_.front();
        sendBytes(front.data() + heldSent_, front.size() - heldSent_);
        heldSent_ = 0;
        heldBytes_.pop_front();
    }
}

void PacketWriter::keep(const uint8_t* data, size_t size)
{
    // On a plain socket that nothing slows, what the client's socket takes
    // without waiting goes at once, so a large response is not held whole;
    // the rest waits for hold(false) in chunks.
    if (!failed_ && !transport_ && !latencyDue_ && bytesPerSecond_ == 0) {
        while (!heldBytes_.empty()) {
            const std::vector<uint8_t>& front = heldBytes_.front();
            heldSent_ += sendWithoutWaiting(front.data() + heldSent_, front.size() - heldSent_);
            if (heldSent_ < front.size())
                break;
            heldSent_ = 0;
            heldBytes_.pop_front();
        }
        if (heldBytes_.empty()) {
            size_t sent = sendWithoutWaiting(data, size);
            data += sent;
            size -= sent;
        }
    }
    if (size > 0)
        heldBytes_.emplace_back(data, data + size);
}

size_t PacketWriter::sendWithoutWaiting(const uint8_t* data, size_t size)
{
    size_t off = 0;
    while (!failed_ && off < size) {
        ssize_t n = send(fd_, data + off, size - off, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
            off += size_t(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        else
            failed_ = true;
    }
    return off;
}

void PacketWriter::flushNow()
{
    if (!inMessage_ || failed_)
        return;
    if (pos_ > packetStart_ + packet::kHeaderSize)
        writeHeader(packetStart_, pos_ - packetStart_, false);
    else
        pos_ = packetStart_;  // the packet in hand is still empty
    sendHeld();
    sendBytes(buf_.data(), pos_);
    packetStart_ = 0;
    pos_ = packet::kHeaderSize;
    limit_ = messagePacketSize_;
}

void PacketWriter::writeHeader(size_t start, size_t length, bool eom)
{
    uint8_t* h = buf_.data() + start;
    h[0] = type_;
    h[1] = eom ? packet::kStatusEom : 0;
    h[2] = uint8_t(length >> 8);
    h[3] = uint8_t(length);
    h[4] = uint8_t(spid_ >> 8);
    h[5] = uint8_t(spid_);
    h[6] = packetId_++;
    h[7] = 0;
}

void PacketWriter::nextPacket()
{
    writeHeader(packetStart_, pos_ - packetStart_, false);
    if (pos_ >= kSendBatch || pos_ + messagePacketSize_ > buf_.size()) {
        sendBuffered(pos_);
        pos_ = 0;
    }
    packetStart_ = pos_;
    pos_ += packet::kHeaderSize;
    limit_ = packetStart_ + messagePacketSize_;
}

void PacketWriter::put(const void* data, size_t n)
{
    auto p = static_cast<const uint8_t*>(data);
    while (n > 0) {
        if (pos_ == limit_)
            nextPacket();
        size_t k = std::min(n, limit_ - pos_);
        std::memcpy(buf_.data() + pos_, p, k);
        pos_ += k;
        p += k;
        n -= k;
    }
}

void PacketWriter::end()
{
    if (!inMessage_)
        return;
    writeHeader(packetStart_, pos_ - packetStart_, true);
    sendBuffered(pos_);
    pos_ = packetStart_ = limit_ = 0;
    inMessage_ = false;
}

void PacketWriter::sendBuffered(size_t upto)
{
    if (held_) {
        keep(buf_.data(), upto);
        return;
    }
    sendBytes(buf_.data(), upto);
}

void PacketWriter::sendBytes(const uint8_t* data, size_t size)
{
    if (failed_ || size == 0)
        return;
    if (latencyDue_) {
        latencyDue_ = false;
        std::this_thread::sleep_for(latency_);
        if (waited_)
            waited_();
    }
    if (bytesPerSecond_ > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(size * 1000000 / bytesPerSecond_));
    size_t off = 0;
    while (!failed_ && off < size) {
        ssize_t n = transport_ ? transport_->sendSome(data + off, size - off)
                               : send(fd_, data + off, size - off, MSG_NOSIGNAL);
        if (n > 0)
            off += size_t(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            failed_ = true;
    }
}

} // namespace sqlsim::tds
