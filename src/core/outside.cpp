#include "core/outside.h"

#include <unistd.h>

#include "core/statusexit.h"
#include "platform/endings.h"

bool endingasked() {
  if (platform::displaylost()) {
    // The handler's thread writes the rescue itself when it took the ending:
    // nothing here may change the world meanwhile.
    if (!platform::takelostdisplay())
      for (;;) pause();
    throw StatusExit{"The display was lost: " + platform::lostwhat(), EXIT_FAILED, {}, true};
  }
  if (const int signal = platform::endingsignal())
    throw StatusExit{"Ended by " + platform::signalname(signal), signalstatus(signal), {}};
  return platform::closeasked();
}
