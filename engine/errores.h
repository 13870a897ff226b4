#pragma once

#include <cstdint>

// The engine's own error numbers, in the range its callers' handlers know
// (0x8004xxxx, as a COM component raises them). Each means one thing.
namespace motor::errores {
constexpr int32_t kCanceladoPorUsuario = -2147221503;  // 0x80040001: the user answered No or Cancel
// 0x80040002 was the copy-out guard that refused when no table was copied; the repair now compares counts.
constexpr int32_t kFaltaBaseDatos = -2147221501;       // 0x80040003: a run without a source or target database name
constexpr int32_t kCopiaAnterior = -2147221500;        // 0x80040004: the repair's scratch database already exists
constexpr int32_t kNoExiste = -2147221499;             // 0x80040005: the database to repair does not exist
} // namespace motor::errores
