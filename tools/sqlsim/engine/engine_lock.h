#pragma once

#include <mutex>

namespace sqlsim {

// Holds the engine lock for a scope and counts how deep this thread holds it,
// so that a statement waiting for another session's transaction can let go of
// the engine only when nothing above it still relies on it.
class EngineGuard {
public:
    explicit EngineGuard(std::recursive_mutex& m) : m_mutex(m)
    {
        m_mutex.lock();
        ++depth();
    }
    ~EngineGuard()
    {
        --depth();
        m_mutex.unlock();
    }
    EngineGuard(const EngineGuard&) = delete;
    EngineGuard& operator=(const EngineGuard&) = delete;

    static int& depth()
    {
        thread_local int d = 0;
        return d;
    }

private:
    std::recursive_mutex& m_mutex;
};

} // namespace sqlsim
