#pragma once

// Decoding of a bulk load message: COLMETADATA, ROW (or NBCROW) tokens, DONE,
// as a server would send the same rows.

#include "endpoint.h"

#include <string_view>

namespace sqlsim::tds {

// Throws ProtocolError for a malformed message.
BulkLoadData decodeBulkLoad(std::string_view payload, uint32_t tdsVersion, CollationId collation);

} // namespace sqlsim::tds
