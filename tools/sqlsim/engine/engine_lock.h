#pragma once

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace sqlsim {

// Holds a server's engine lock for a scope. Each virtual server has its own;
// a statement that reads another server through a linked server holds both.
// The guard counts how deep this thread holds each lock, so that a statement
// waiting for another session's transaction can let go of the engine only
// when nothing above it still relies on it.
class EngineGuard {
public:
    explicit EngineGuard(std::recursive_mutex& m) : m_mutex(m)
    {
        m_mutex.lock();
        enter(m_mutex);
    }

    // Another server's lock, taken while this thread holds its own: when the
    // other server is busy and nothing further in relies on what this thread
    // holds, it lets go and takes everything back together, so that two
    // servers that read each other at the same moment never wait on each
    // other for good.
    struct Alongside {};
    EngineGuard(std::recursive_mutex& m, Alongside) : m_mutex(m)
    {
        if (!m_mutex.try_lock()) {
            if (depth() == 1) {
                unlockAll();
                held().push_back({&m_mutex, 0});
                relockAll();
                held().pop_back();
            } else {
                m_mutex.lock();
            }
        }
        enter(m_mutex);
    }

    ~EngineGuard()
    {
        auto& h = held();
        for (size_t i = h.size(); i-- > 0;)
            if (h[i].first == &m_mutex) {
                if (--h[i].second == 0) h.erase(h.begin() + std::ptrdiff_t(i));
                break;
            }
        m_mutex.unlock();
    }
    EngineGuard(const EngineGuard&) = delete;
    EngineGuard& operator=(const EngineGuard&) = delete;

    // How deep this thread holds the engine locks it holds: 1 when each is
    // held once, 0 when it holds none.
    static int depth()
    {
        int d = 0;
        for (const auto& [m, n] : held()) d = std::max(d, n);
        return d;
    }

    // Lets go of every engine lock this thread holds (each held once, see
    // depth), and takes them all back.
    static void unlockAll()
    {
        for (auto& [m, n] : held()) m->unlock();
    }
    static void relockAll()
    {
        auto& h = held();
        for (;;) {
            size_t taken = 0;
            h.front().first->lock();
            for (taken = 1; taken < h.size() && h[taken].first->try_lock(); ++taken) {}
            if (taken == h.size()) return;
            while (taken-- > 0) h[taken].first->unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    static std::vector<std::pair<std::recursive_mutex*, int>>& held()
    {
        thread_local std::vector<std::pair<std::recursive_mutex*, int>> h;
        return h;
    }
    static void enter(std::recursive_mutex& m)
    {
        for (auto& [lock, n] : held())
            if (lock == &m) {
                ++n;
                return;
            }
        held().push_back({&m, 1});
    }

    std::recursive_mutex& m_mutex;
};

} // namespace sqlsim
