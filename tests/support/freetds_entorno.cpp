#include "support/freetds_entorno.h"

#include <fstream>
#include <string_view>

extern char** environ;

namespace testsupport {

void escribirFreetdsConf(const std::filesystem::path& carpeta)
{
    std::ofstream(carpeta / "freetds.conf") << "[global]\n\tclient charset = UTF-8\n";
}

std::vector<std::string> entornoFreeTds(const std::filesystem::path& carpeta, const std::string& tdsVersion)
{
    static constexpr std::string_view replaced[] = {"FREETDSCONF=", "FREETDS=", "TDSVER=", "TDSHOST=", "TDSPORT=",
                                                    "TDSQUERY=",    "DSQUERY=", "HOME=",   "LANG=",    "LC_",
                                                    "LANGUAGE="};
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        std::string_view entry(*e);
        bool drop = false;
        for (std::string_view prefix : replaced) drop = drop || entry.substr(0, prefix.size()) == prefix;
        if (!drop) env.emplace_back(entry);
    }
    env.push_back("FREETDSCONF=" + (carpeta / "freetds.conf").string());
    env.push_back("HOME=" + carpeta.string());
    env.push_back("TDSVER=" + tdsVersion);
    env.push_back("LC_ALL=C.UTF-8");
    return env;
}

} // namespace testsupport
