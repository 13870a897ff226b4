#pragma once

#include "endpoint.h"
#include "wire.h"

namespace sqlsim::tds {

struct PreloginRequest {
    uint8_t encryption = 0;  // 0 off, 1 on, 2 not supported, 3 required
};

// Throws ProtocolError when the option table is malformed.
PreloginRequest parsePrelogin(std::string_view payload);

// VERSION, ENCRYPTION (not supported: the client goes on without TLS),
// INSTOPT, THREADID and, from SQL Server 2005 on, MARS off.
Bytes buildPreloginResponse(const ServerIdentity& identity);

} // namespace sqlsim::tds
