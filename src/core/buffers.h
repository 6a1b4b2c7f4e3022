// The large buffers made once at start-up.
#pragma once

#include <cstddef>
#include <new>

#include "core/statusexit.h"

// count zeroed entries; a failed allocation ends the run with a message naming
// the start-up set-up and the buffer.
template <typename T>
T *allocatetable(size_t count, const char *what) {
  T *buffer = new (std::nothrow) T[count]();
  if (!buffer) statusexit("(loadtables) Memory Problem : Not enough memory for the %s", what);
  return buffer;
}
