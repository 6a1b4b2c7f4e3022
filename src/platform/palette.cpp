/*
 * Hands out the shared table itself, not a copy of it.
 */
#include "platform/palette.h"

#include "platform/state.h"

namespace platform {

const uint8_t *currentdac() { return platformstate.dac; }

}  // namespace platform
