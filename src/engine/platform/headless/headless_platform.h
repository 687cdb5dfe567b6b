// The headless platform: no window, no sound device; frames are stepped by the runner.
#pragma once

namespace kestra::engine::headless {

// Name shown by the runner when it says how it plays.
const char* PlatformName();

}  // namespace kestra::engine::headless
