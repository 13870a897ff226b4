#pragma once

#include "endpoint.h"
#include "wire.h"

namespace sqlsim::tds {

struct PreloginRequest {
    uint8_t encryption = 2;  // 0 off, 1 on, 2 not supported, 3 required; a client that sends none supports none
};

// Throws ProtocolError when the option table is malformed.
PreloginRequest parsePrelogin(std::string_view payload);

// VERSION, ENCRYPTION (the server's answer, tls.h), INSTOPT, THREADID and,
// from SQL Server 2005 on, MARS off.
Bytes buildPreloginResponse(const ServerIdentity& identity, uint8_t encryption);

} // namespace sqlsim::tds
