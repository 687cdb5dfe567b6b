// What the browser build plays: the game built into a Runtime, then stepped and drawn per frame.
#pragma once

#include <string>

namespace kestra::engine {
class Runtime;
}

namespace kestra::app {

// Where the data package puts the game's data in the page's file system.
inline constexpr const char* kWebDataDir = "/data";

// Builds the game's first scene into `runtime` from the data under `dataDir`; the store, the
// clock and the host are set already. False, with the reason in `error`, when the data is bad.
bool StartWebGame(engine::Runtime& runtime, const std::string& dataDir, std::string& error);

// One frame: steps `runtime` by dt seconds, then draws it into the current GL context's
// drawing buffer of width × height pixels.
void StepWebGame(engine::Runtime& runtime, float dt, int width, int height);

}  // namespace kestra::app
