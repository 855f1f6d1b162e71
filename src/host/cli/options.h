// vgademo's command line.
#pragma once

#include <string>
#include <vector>

#include "host/capture/animation.h"
#include "host/program.h"
#include "host/run.h"

namespace host {

struct CommandLine {
    RunOptions run;  // scene, frames, dir, outputs, scanlines
    bool headless = false;
    std::string keysFile;                             // --keys
    std::string keysInline;                           // --keys-inline, events separated by ';'
    bool keysGiven = false, keysInlineGiven = false;  // --keys-inline "" is an empty script
    bool turbo = false;
    int scale = 2;
    bool aspect = true;
    bool fullscreen = false;
    std::string captureDir;  // --capture-dir: where the window's hotkeys save; empty: here
    AnimationFormat captureFormat = AnimationFormat::Webp;  // what the window's Ctrl+F6 records
    bool listScenes = false;
};

// Parses argv. Returns -1 when the run should go on, otherwise the status
// to exit with (0 after --help; 2 after an error, whose message is already
// on standard error).
// The program's name is for --help, --version and the messages, its
// directory for what --help says of --dir; out.run.scene holds the scene
// --scene defaults to.
int parseCommandLine(int argc, char** argv, const Program& program, CommandLine& out);

// Puts the key script of --keys or --keys-inline into out.run.keys and the
// script's name for messages into source. False
// with error when the file cannot be read or is larger than
// kMaxKeyScriptBytes.
bool loadKeyScript(CommandLine& out, std::string& source, std::string& error);

}  // namespace host
