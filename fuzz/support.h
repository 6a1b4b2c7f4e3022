// Shared pieces of the fuzz targets: a private scratch folder per process, the
// input written there as a file (every reader takes a file name), and standard
// output caught into a string.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace fuzzsupport {

inline const std::string &scratch() {
  static const std::string folder = [] {
    std::string f = "/tmp/ostrel-fuzz-" + std::to_string(getpid());
    std::string command = "mkdir -p '" + f + "'";
    if (std::system(command.c_str()) != 0) std::abort();
    return f;
  }();
  return folder;
}

inline std::string scratchfile(const std::string &name) { return scratch() + "/" + name; }

inline std::string writefile(const std::string &name, const uint8_t *data, size_t size) {
  const std::string path = scratchfile(name);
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
