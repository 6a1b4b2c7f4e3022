// Shared pieces of the fuzz targets: a private scratch folder per process, the
// input written there as a file (every reader takes a file name), and standard
// output caught into a string.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace fuzzsupport {

// The folder's name, kept where the exit handler can still read it.
inline char scratchname[64];

inline const std::string &scratch() {
  static const std::string folder = [] {
    std::snprintf(scratchname, sizeof scratchname, "/tmp/ostrel-fuzz-%d", int(getpid()));
    std::filesystem::create_directories(scratchname);
    // Gone at a normal exit (a replay); a fuzzing run that stops on a finding
    // leaves it behind.
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(scratchname, ignored);
    });
    return std::string(scratchname);
  }();
  return folder;
}

inline std::string scratchfile(const std::string &name) { return scratch() + "/" + name; }

inline std::string writefile(const std::string &name, const uint8_t *data, size_t size) {
  std::string path = scratchfile(name);
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  return path;
}

inline std::string readfile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What body prints on standard output.
inline std::string capturestdout(const std::function<void()> &body) {
  const std::string path = scratchfile("stdout.txt");
  std::fflush(stdout);
  const int saved = dup(1);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (saved < 0 || fd < 0) std::abort();
  dup2(fd, 1);
  close(fd);
  body();
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  return readfile(path);
}

}  // namespace fuzzsupport
