// The text console: clearing it. Messages go to standard output directly.
#pragma once

namespace platform {

// Clears the terminal when standard output is one; writes nothing otherwise,
// so captured output holds only the program's messages.
void clearconsole();

}  // namespace platform
