#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assets.h"

// On standard error with status 2 after a mistake; asked for (--help), on
// standard output with status 0, as every program's help.
static int usage(bool asked = false) {
    std::FILE* out = asked ? stdout : stderr;
    std::fprintf(out, "usage: vgaassets build DIR\n");
    for (const auto& c : assets::commands()) std::fprintf(out, "       vgaassets %s\n", c.usage.c_str());
    return asked ? 0 : 2;
}

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string verb = argv[1];
    if (verb == "--help" || verb == "-h") return usage(true);
    if (verb == "build") {
        if (argc != 3) return usage();
        std::string dir = argv[2];
        if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
            std::fprintf(stderr, "vgaassets: cannot create %s: %s\n", dir.c_str(), std::strerror(errno));
            return 1;
        }
        for (const auto& g : assets::generators()) {
            if (!g.build(dir)) {
                std::fprintf(stderr, "vgaassets: %s failed\n", g.name.c_str());
                return 1;
            }
        }
        return 0;
    }
    for (const auto& c : assets::commands())
        if (c.name == verb) return c.run(argc - 1, argv + 1);
    return usage();
}
