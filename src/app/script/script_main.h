// The headless scripted run of kestra-farm: reads a script, boots the game and plays it.
#pragma once

#include <memory>

#include "app/app_options.h"

namespace kestra::app {

class GameSession;
class ScriptSession;

// Exit codes: 0 every step held, 1 a step failed (or the save could not be opened), 2 the
// script or the game data is malformed.
int RunScriptMain(const AppOptions& options);

// The runner's view of a real game session.
std::unique_ptr<ScriptSession> ScriptSessionOf(GameSession& session);

}  // namespace kestra::app
