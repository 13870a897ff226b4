#pragma once

// The environment of a FreeTDS program (tsql, freebcp) that a test starts:
// the caller's, without the FreeTDS settings, home and locale of the caller's
// shell, so the program reads only the config in `carpeta`, speaks TDS
// `tdsVersion` and takes text as UTF-8 whatever the caller's locale.

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// Writes carpeta/freetds.conf with a UTF-8 client charset.
void escribirFreetdsConf(const std::filesystem::path& carpeta);

std::vector<std::string> entornoFreeTds(const std::filesystem::path& carpeta, const std::string& tdsVersion);

} // namespace testsupport
