// A file opened with fopen, closed when its owner goes out of scope, and what
// a name that is no plain file names.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <memory>

struct FileCloser {
  void operator()(FILE *f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// What the name leads to when it is something other than a regular file ("a
// folder", "a device", "a named pipe", "a socket"), which the readers refuse
// rather than read as empty or wait on; nullptr for a regular file (or a link
// to one) and for a name that leads nowhere, which the readers report as
// missing.
inline const char *notaregularfile(const char *name) {
  struct stat st;
  if (stat(name, &st) != 0 || S_ISREG(st.st_mode)) return nullptr;
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
  if (S_ISFIFO(st.st_mode)) return "a named pipe";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  return "something other than a file";
}
