// Files that are whole or not there: written under NAME.tmp beside NAME and
// renamed over it only once every byte is on the disk, so a full disk, a
// folder that takes nothing or a kill at any moment leaves the file as it
// was.
#pragma once

#include <cstdio>
#include <string>

class SaveFile {
 public:
  // Opens NAME.tmp for writing; ok() says whether it could.
  explicit SaveFile(std::string name);
  ~SaveFile();  // the temporary file removed unless committed
  SaveFile(const SaveFile &) = delete;
  SaveFile &operator=(const SaveFile &) = delete;

  bool ok() const { return stream != nullptr; }
  FILE *file() const { return stream; }
  // Flushes, syncs and closes the temporary file and renames it to NAME;
  // false when any write, the sync, the close or the rename failed.
  bool commit();
  // The system's error text for the first failure ("No space left on device").
  std::string why() const;

 private:
  std::string target, temporary;
  FILE *stream = nullptr;
  int fd = -1;
  int error = 0;
  bool opened = false;  // the temporary file is ours to remove
  bool committed = false;
  friend struct SaveFileWriter;
};

// A test seam: every file saved may take this many bytes more, then each
// write fails as on a full disk (ENOSPC); below 0 (the default), no limit.
extern long long savefilebudget;

// Copies the file FROM to TO through a SaveFile; "" when done, else why not.
std::string copysaved(const std::string &from, const std::string &to);
