#pragma once

// Files and folders that only their user may read, and a process whose memory
// is never written to a dump. On Windows the user's own folders already keep
// others out, so these only create what is missing there.

#include <QByteArray>
#include <QString>

namespace platform::privado {

// Creates the folder (and its parents) when missing and makes the folder itself
// 0700. False when it cannot be created.
bool carpeta(const QString& ruta);

// Makes an existing file 0600. False when its mode cannot be set.
bool archivo(const QString& ruta);

// Replaces the file at ruta with contenido, written 0600 beside it first and
// then moved into place. The folder is left as it is. False when it cannot.
bool escribir(const QString& ruta, const QByteArray& contenido);

// The mode bits of a file or folder (0 where there are none to read).
unsigned modo(const QString& ruta);

// At start: files the process creates are private (umask 077), and no core
// dump of it is written (not dumpable, core limit 0).
void protegerProceso();

} // namespace platform::privado
