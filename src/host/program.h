/// \file
/// One call for a program of your own: vgademo's whole command line (the
/// window, headless runs, captures, key scripts and recordings, the trace,
/// the memory view, breakpoints and states) around the program.
///
///     void hello() { ... }  // the program for the emulated PC
///     int main(int argc, char** argv) {
///         return host::runProgram(argc, argv, {"hello", hello, "70 space tap\n", "nine circles"});
///     }
///
/// `./hello` runs it in a window, `./hello --headless --gif run.gif` records
/// it, `./hello --help` lists the rest. The scene is registered beside the
/// built-in ones, and --scene names it unless told otherwise; the program's
/// working directory is the current one unless --dir names another (vgademo
/// itself looks for the demo's data files).
#pragma once

#include <string>

#include "host/scene_registry.h"

namespace host {

/// What a command line runs, and how it names itself.
struct Program {
    /// As --help, --version, the window's title and every message on standard
    /// error name the program; empty: the base name of argv[0].
    std::string name = "vgademo";
    std::string scene = "rolscr";  ///< the scene --scene defaults to
    /// The program's working directory when --dir is not given; empty: the
    /// demo's data files beside the program or where it was installed.
    std::string dir;
};

/// Parses the command line and runs the scene as vgademo does; returns the
/// exit status (the program's own, or the host's for a bad command line, a
/// stopped run or an output that failed, as `--help` says). Call it once,
/// from main, on the main thread.
int runCommandLine(int argc, char** argv, const Program& program);

/// Registers `scene` and runs it with runCommandLine, named after it, in the
/// current directory unless --dir says otherwise.
int runProgram(int argc, char** argv, Scene scene);

}  // namespace host
