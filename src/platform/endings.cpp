#include "platform/endings.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// Written by signal handlers and by the display's threads: lock-free atomics
// only.
std::atomic<int> signalled{0};
std::atomic<bool> closing{false};
std::atomic<bool> lost{false};
// Who writes the rescue of a lost display: 0 nobody yet, 1 the main thread,
// 2 the handler's thread.
std::atomic<int> lostowner{0};
std::atomic<LostDisplayRescue> lostrescue{nullptr};
char lostreason[96] = "";

void onsignal(int number) {
  int none = 0;
  if (signalled.compare_exchange_strong(none, number)) return;
  // Asked again while the first is still on its way: the run is stuck where
  // no loop looks, so the signal does what it would have done.
  signal(number, SIG_DFL);
  raise(number);
}

bool onmainthread() { return syscall(SYS_gettid) == getpid(); }

// Prints the line with one write (stdio's buffers belong to the main thread).
void say(const std::string &line) {
  const std::string text = line + "\n";
  std::fflush(stdout);
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += size_t(n);
  }
}

[[noreturn]] void standstill() {
  for (;;) pause();
}

}  // namespace

void catchsignals() {
  struct sigaction action {};
  action.sa_handler = onsignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
}

int endingsignal() { return signalled.load(); }
bool closeasked() { return closing.load(); }
bool takeclose() { return closing.exchange(false); }
bool displaylost() { return lost.load(); }

void asksignal(int number) {
  int none = 0;
  signalled.compare_exchange_strong(none, number);
}
void askclose() { closing.store(true); }
void losedisplay(const char *what) {
  if (!lost.exchange(true)) std::snprintf(lostreason, sizeof lostreason, "%s", what);
}

void resetendings() {
  signalled = 0;
  closing = false;
  lost = false;
  lostowner = 0;
  lostreason[0] = '\0';
}

std::string signalname(int number) {
  switch (number) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "signal " + std::to_string(number);
  }
}

void onlostdisplay(LostDisplayRescue rescue) { lostrescue.store(rescue); }

bool takelostdisplay() {
  int none = 0;
  if (lostowner.compare_exchange_strong(none, 1)) return true;
  return lostowner.load() == 1;
}

std::string lostwhat() { return lostreason[0] ? lostreason : "the display went away"; }

// How long the handler leaves the main thread to notice: a frame takes a few
// milliseconds, so a main thread that has not looked by then is blocked (on
// the dead connection, as a rule) and changes nothing while the handler
// writes the rescue.
constexpr int MAINTHREADWAITMS = 1500;

void endforlostdisplay(const char *what) {
  losedisplay(what);
  if (!onmainthread()) {
    // Real time, whatever clock the back end keeps.
    for (int waited = 0; waited < MAINTHREADWAITMS && lostowner.load() == 0; waited += 10)
      usleep(10000);
  }
  int none = 0;
  if (!lostowner.compare_exchange_strong(none, 2)) standstill();  // the main thread ends it
  std::string line = "The display was lost: " + lostwhat();
  if (const LostDisplayRescue rescue = lostrescue.load()) line += rescue();
  exitforlostdisplay(line);
}

void exitforlostdisplay(const std::string &line) {
  say(line);
  _exit(1);
}

}  // namespace platform
