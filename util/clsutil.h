#pragma once

#include "platform/variant.h"

#include <QString>

// Finds the schema updater and tells whether a till host answers. No state.
class clsUtil {
public:
    // The updater's full path on the first of drives C to F that holds it, or "".
    QString ObtenerPath_VexaDBUPDATE();
    // Up to three PingIp calls of the network component, letting pending window
    // messages run after each; the first True ends them, and so does a stop
    // asked of the calling thread's token. Errors come back with
    // their number and "ADVERTENCIA [Ping]: " in front of their description.
    bool Ping(const platform::Variant& strHost);
};
