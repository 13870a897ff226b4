#pragma once

// A capture of loopback traffic: a port that forwards each connection to a
// server's port and keeps every byte that crosses it, both ways, as a packet
// capture of the loopback interface would show them.

#include <cstdint>
#include <memory>
#include <string>

namespace testsupport {

class CapturaLoopback {
public:
    explicit CapturaLoopback(uint16_t destino);
    ~CapturaLoopback();
    CapturaLoopback(const CapturaLoopback&) = delete;
    CapturaLoopback& operator=(const CapturaLoopback&) = delete;

    uint16_t puerto() const;
    std::string bytes() const;  // everything so far, in the order it crossed

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// How often a text appears in captured bytes in each form a TDS client sends
// it: UTF-8, UTF-16LE (SQL text and RPC parameters) and LOGIN7's scrambled
// UTF-16LE password.
size_t apariciones(const std::string& capturado, const std::string& textoUtf8);

} // namespace testsupport
