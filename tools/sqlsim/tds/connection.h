#pragma once

// One client connection, from PRELOGIN to close, on the calling thread.

#include "endpoint.h"
#include "packet.h"
#include "tokens.h"

#include <functional>
#include <memory>

namespace sqlsim::tds {

class ResponseSink;
class TlsServer;

class Connection {
public:
    Connection(int fd, ServerEndpoint& endpoint, uint16_t spid);
    ~Connection();

    // Serves requests until the client leaves, sends something malformed or
    // the socket is shut down. Never throws. The session is destroyed before
    // it returns.
    void run();

private:
    bool login();
    void serve();
    // Runs one request's work against a fresh response; false when the
    // connection must close afterwards.
    bool respond(bool procedure, const std::function<void(ResponseSink&)>& work);
    void sendLoginError(TokenWriter& tokens, const std::vector<SqlMessage>& messages);
    // Before each response: the line's current speed.
    void lineBegin();

    int fd_;
    uint16_t spid_;
    ServerEndpoint& endpoint_;
    ServerIdentity identity_;
    PacketReader reader_;
    PacketWriter writer_;
    std::unique_ptr<TokenWriter> tokens_;
    std::unique_ptr<TlsServer> tls_;  // while the packets go through TLS
    std::unique_ptr<SessionHandler> session_;
    std::string login_;
};

} // namespace sqlsim::tds
