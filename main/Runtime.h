#pragma once
// Sets the engine up for a way of running (window, headless, pictures) and runs it.
#include "app/CommandLine.h"

namespace volley {

// The whole of `volley`: returns the process exit code.
int runVolley(const CommandLine& options);

}  // namespace volley
