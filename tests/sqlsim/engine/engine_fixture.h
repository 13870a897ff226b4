#pragma once

// In-process sessions on virtual servers, for semantics that need no wire.

#include "engine/collecting_sink.h"
#include "engine/server.h"
#include "engine/session.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace enginetest {

class Directory : public sqlsim::ServerDirectory {
public:
    sqlsim::VirtualServer& add(const std::string& name, const std::string& version =
                                                            "Microsoft SQL Server 2019 (RTM) - 15.0.2000.5 (X64)")
    {
        sqlsim::ServerConfig c;
        c.name = name;
        c.version = version;
        c.logins = {{"sa", "pw", "master"}, {"vexa", "1234abcdefg1234", "master"}};
        servers.push_back(std::make_unique<sqlsim::VirtualServer>(c, this));
        return *servers.back();
    }
    sqlsim::VirtualServer* resolve(std::string_view ds) override
    {
        for (auto& s : servers)
            if (s->name() == ds) return s.get();
        return nullptr;
    }
    std::vector<std::unique_ptr<sqlsim::VirtualServer>> servers;
};

// Runs a batch and keeps what came back.
inline sqlsim::CollectingSink run(sqlsim::Session& s, const std::string& sql)
{
    sqlsim::CollectingSink sink;
    s.batch(sql, sink);
    return sink;
}

inline int errorOf(const sqlsim::CollectingSink& r) { return r.errors.empty() ? 0 : r.errors.front().number; }

// The single value of a one-row, one-column result, as display text.
inline std::string scalar(const sqlsim::CollectingSink& r)
{
    if (r.results.empty() || r.results.back().rows.empty()) return "<no row>";
    return sqlsim::toDisplayText(r.results.back().rows[0][0]);
}

} // namespace enginetest
