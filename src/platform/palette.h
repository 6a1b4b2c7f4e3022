// The 256-entry colour look-up table, 6-bit components (0..63).
#pragma once

#include <cstdint>

namespace platform {

// Loads 256 (red, green, blue) triples into the display's colour table.
void setdac(const uint8_t palette[768]);

// The triples last loaded (what the display shows).
const uint8_t *currentdac();

}  // namespace platform
