#pragma once

// While it lives, this thread's look-ups of files on a drive without a medium
// (an empty card reader, a disconnected mapped drive) fail quietly instead of
// showing Windows' "There is no disk in the drive" box. Nothing elsewhere.
// Internal to the system layer.

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform::sistema {

class SinDialogosDeUnidad {
public:
#ifdef _WIN32
    SinDialogosDeUnidad() { m_restaurar = SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &m_antes); }
    ~SinDialogosDeUnidad()
    {
        if (m_restaurar) SetThreadErrorMode(m_antes, nullptr);
    }
#endif
    SinDialogosDeUnidad(const SinDialogosDeUnidad&) = delete;
    SinDialogosDeUnidad& operator=(const SinDialogosDeUnidad&) = delete;
#ifndef _WIN32
    SinDialogosDeUnidad() = default;
#endif

private:
#ifdef _WIN32
    DWORD m_antes = 0;
    BOOL m_restaurar = FALSE;
#endif
};

} // namespace platform::sistema
