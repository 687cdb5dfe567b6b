// kestra-farm --simulate DAYS: the economy simulator's command, from options to written report.
#pragma once

#include "app/app_options.h"

namespace kestra::app {

// Exit codes: 0 simulated and written (an economy check that fails is reported on stderr, and
// still 0: the pictures are what the designer came for), 1 the report could not be written,
// 2 bad game data.
int RunSimulateMain(const AppOptions& options);

}  // namespace kestra::app
