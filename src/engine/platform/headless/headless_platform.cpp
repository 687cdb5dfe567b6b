/*
 * Supplies the fixed name that identifies the headless platform.
 */
#include "engine/platform/headless/headless_platform.h"

namespace kestra::engine::headless {

const char* PlatformName() { return "headless"; }

}  // namespace kestra::engine::headless
