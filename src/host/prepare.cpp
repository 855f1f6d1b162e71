// Checking a run before the machine starts: the scene, the key script, the
// data directory and every output file, so that a mistake costs no run.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "host/session.h"

#ifndef VGAKIT_ASSET_DIR
#define VGAKIT_ASSET_DIR "assets"
#endif

namespace fs = std::filesystem;

namespace host {

namespace {

// The program runs in its data directory, so every path of the command
// line is made absolute first.
std::string absolutePath(const std::string& path) {
    if (path.empty()) return path;
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

// An output file can be written when it is not a directory and either it
// exists writable or its directory exists writable.
bool checkWritable(const std::string& path, std::string& error) {
    std::error_code ec;
    fs::path p(path);
    if (fs::is_directory(p, ec)) {
        error = "cannot write '" + path + "': it is a directory";
        return false;
    }
    if (fs::exists(p, ec)) {
        if (access(path.c_str(), W_OK) != 0) {
            error = "cannot write '" + path + "': " + std::strerror(errno);
            return false;
        }
        return true;
    }
    fs::path parent = p.parent_path();
    if (parent.empty()) parent = ".";
    if (!fs::is_directory(parent, ec)) {
        error = "cannot write '" + path + "': no directory '" + parent.string() + "'";
        return false;
    }
    if (access(parent.c_str(), W_OK) != 0) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

bool prepareRun(const RunOptions& options, std::string_view scriptSource, PreparedRun& prepared,
                std::string& error) {
    prepared = PreparedRun{};
    prepared.scene = findScene(options.scene);
    if (!prepared.scene) {
        error = "unknown scene '" + options.scene + "' (vgademo --list-scenes shows them)";
        return false;
    }
    bool ok = options.useDemoScript && options.keys.empty()
                  ? parseKeyScript(prepared.scene->demoScript, options.scene + " demonstration script",
                                   prepared.script, error)
                  : parseKeyScript(options.keys, scriptSource.empty() ? "keys" : scriptSource,
                                   prepared.script, error);
    if (!ok) return false;

    std::string dir = options.dir.empty() ? std::string(VGAKIT_ASSET_DIR) : options.dir;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        error = "the data directory '" + dir + "' does not exist";
        return false;
    }
    prepared.dir = absolutePath(dir);

    auto output = [&](const std::string& path, std::string& into) {
        if (path.empty()) return true;
        into = absolutePath(path);
        return checkWritable(path, error);
    };
    if (!output(options.gifPath, prepared.gifPath) || !output(options.pngPath, prepared.pngPath) ||
        !output(options.recordKeysPath, prepared.recordKeysPath))
        return false;
    for (const auto& [n, path] : options.pngAt) {
        std::string abs;
        if (!output(path, abs)) return false;
        prepared.pngAt.emplace_back(n, abs);
    }
    return true;
}

}  // namespace host
