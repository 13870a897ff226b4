#pragma once

// Decoding of the client requests that carry work: SQL batches, RPCs and
// transaction manager requests.

#include "endpoint.h"
#include "wire.h"

#include <string>
#include <vector>

namespace sqlsim::tds {

// Skips ALL_HEADERS when the payload starts with a well-formed header block.
// 7.2+ clients always send one; 7.1 clients do not, but some send it anyway.
void skipAllHeaders(ByteReader& r);

// The transaction descriptor of the request's headers; 0 when none is sent.
uint64_t requestTransaction(std::string_view payload);

// UTF-16LE batch text as UTF-8.
std::string decodeSqlBatch(std::string_view payload);

// One or more calls; procedures sent by id get their well-known name.
std::vector<RpcRequest> decodeRpc(std::string_view payload, CollationId collation);

// A 7.2+ transaction manager request (begin, commit, rollback, save) as the
// batch FreeTDS sends for it on 7.1, e.g. "IF @@TRANCOUNT > 0 COMMIT BEGIN TRANSACTION".
std::string decodeTransactionRequest(std::string_view payload);

} // namespace sqlsim::tds
