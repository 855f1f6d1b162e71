/// \file
/// The scenes that vgademo can run: the built-in ones (scenes.cpp), and any
/// that a program of its own or a test registers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

/// A file the program opens in its working directory.
struct DataFile {
    /// The file name, and what of it the program reads, if it is said.
    DataFile(const char* name, uint64_t minBytes = 0, std::string reads = {})
        : name(name), minBytes(minBytes), reads(std::move(reads)) {}
    std::string name;  ///< as the program opens it: "space.pal"
    /// The fewest bytes that can be what the program reads (0: any number),
    /// and what it reads, for the note on a shorter file ("the 768-byte
    /// palette"). The program reads such a file all the same.
    uint64_t minBytes = 0;
    std::string reads;  ///< what the program reads of it, for that note; empty: not said
};

/// A program vgademo and runHeadless can run, by name.
struct Scene {
    std::string name;           ///< --scene NAME
    std::function<void()> run;  ///< the program: returns or ends through dos::exit
    std::string demoScript;     ///< key script for headless runs without --keys
    std::string summary;        ///< one line for --help and --list-scenes
    /// The files the program opens in its working directory, so that vgademo
    /// can say before the run which of them are missing or cannot be right,
    /// and refuse an output that would overwrite one.
    std::vector<DataFile> dataFiles = {};
    /// The keys the program reads and what they do, one short line (under
    /// the web page's picture); empty: not said.
    std::string keys = {};
};

/// Adds a scene, or replaces the one of that name.
void registerScene(Scene scene);
/// Every scene, by name.
const std::vector<Scene>& scenes();
/// The scene of that name, or null.
const Scene* findScene(std::string_view name);

/// At namespace scope in a file of the program itself (in a static library
/// the linker would drop an object nothing refers to), to register a scene
/// during start-up:
///
///     host::SceneRegistrar reg{{"hello", hello, "70 space tap\n", "..."}};
struct SceneRegistrar {
    /// Registers scene (registerScene).
    explicit SceneRegistrar(Scene scene) { registerScene(std::move(scene)); }
};

/// The scenes built into vgademo (scenes.cpp).
std::vector<Scene> builtInScenes();

}  // namespace host
