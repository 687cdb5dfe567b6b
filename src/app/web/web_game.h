// What the browser build plays: the game's five scenes in a Runtime, stepped and drawn per frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/data_tables.h"
#include "engine/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "scenes/interface_icons.h"

namespace kestra::engine {
class GameObject;
class Runtime;
}  // namespace kestra::engine

namespace kestra::app {

// Where the data package puts the game's data in the page's file system.
inline constexpr const char* kWebDataDir = "/data";

// The browser's side of the game, as the desktop's session is: data, runtime and renderer.
// The store, the clock and the host are the page's and are set in Services before Start.
class WebGame {
  public:
    WebGame();
    ~WebGame();
    WebGame(const WebGame&) = delete;
    WebGame& operator=(const WebGame&) = delete;

    // Loads the data, readies the renderer (with the product icons drawn into its atlas) on
    // the current GL context and boots the game as on a device: "health", then "MainUI". The
    // screen is width × height pixels. False, with the reason in `error`, when the data is bad
    // or the renderer cannot start.
    bool Start(const std::string& dataDir, int width, int height, std::string& error);
    // One frame: steps the game by dt seconds, then draws it into the current GL context's
    // drawing buffer of width × height pixels.
    void Step(float dt, int width, int height);

    engine::Runtime& runtime() { return *runtime_; }
    const GameData& data() const { return data_; }
    bool started() const { return runtime_ != nullptr; }

    // Where the game stands: "health", "MainUI", "loading", "farm", "decor".
    std::string Phase() const;
    bool LoadingScreenVisible() const;
    // The farmer's object once the farm is up.
    engine::GameObject* Farmer() const;

  private:
    GameData data_;
    std::unique_ptr<engine::Runtime> runtime_;
    engine::render::Renderer renderer_;
    // The looks' meshes stay for the atlas's lifetime: it keeps pointers to them.
    std::vector<scenes::InterfaceIcon> icons_;
};

}  // namespace kestra::app
