#pragma once

// The warning screen a fresh configuration shows instead of running; ends the run.
[[noreturn]] void warnscreen();
