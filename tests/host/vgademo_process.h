// Runs the vgademo binary as a user would, capturing what it prints.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "temp_dir.h"

namespace hosttest {

struct ProcessResult {
    int status = -1;
    std::string out;  // standard output, exactly
    std::string err;  // standard error
};

// Runs `env ENV vgademo ARGS` in directory cwd through the shell (args are
// shell words, quoted by the caller where needed); program is the vgademo
// to run, the one just built by default. Both of its outputs are pipes,
// so that a limit on the size of the files it writes (kFullDisk) leaves
// them alone.
inline ProcessResult runVgademo(const std::string& args, const std::string& cwd, const std::string& env = "",
                                const std::string& program = VGADEMO_PATH) {
    TempDir scratch;
    const std::string errFile = scratch / "stderr", statusFile = scratch / "status";
    const std::string cmd = "cd '" + cwd + "' && { { env " + env + " '" + program + "' " + args +
                            " 2>&1 1>&3 3>&-; echo $? >'" + statusFile + "'; } | cat >'" + errFile +
                            "'; } 3>&1";
    ProcessResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    pclose(p);
    auto status = readBytes(statusFile);
    if (!status.empty()) r.status = std::stoi(std::string(status.begin(), status.end()));
    auto e = readBytes(errFile);
    r.err.assign(e.begin(), e.end());
    return r;
}

// An ENV for runVgademo under which every write to a file fails as on a
// full disk (EFBIG: a file size limit of 0, the signal it raises
// ignored), while its standard output and error, pipes, go on.
inline const std::string kFullDisk = "sh -c 'ulimit -f 0; trap \"\" XFSZ; exec \"$@\"' sh";

}  // namespace hosttest
