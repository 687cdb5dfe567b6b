// The browser build's app icons and favicon, drawn by the game's own renderer from its logo.
#pragma once

#include <string>

namespace kestra::app {

// Writes icon-192.png, icon-512.png, icon-maskable-512.png and favicon-32.png into `dir`:
// the start screen's farmhouse picture on its warm backdrop. Needs a display (Xvfb will do).
// 0 when all were written; otherwise says why on stderr.
int WriteAppIcons(const std::string& dir);

}  // namespace kestra::app
