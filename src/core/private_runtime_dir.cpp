/*
 * When XDG_RUNTIME_DIR is unset or empty, makes a fresh folder with mkdtemp, which only the user
 * can read, under the temporary folder. It points the variable at that folder and deletes the
 * folder and its contents on destruction.
 */
#include "core/private_runtime_dir.h"

#include <stdlib.h>

#include <cstdlib>
#include <system_error>

namespace tessaro {

TPrivateRuntimeDir::TPrivateRuntimeDir(const std::string& prefix) {
  const char* set = std::getenv("XDG_RUNTIME_DIR");
  // A set variable leaves dir_ empty, so the destructor removes nothing.
  if (set && *set) return;
  std::error_code ec;
  std::string pattern = (std::filesystem::temp_directory_path(ec) / (prefix + "-XXXXXX")).string();
  if (ec || !mkdtemp(pattern.data())) return;  // then Qt picks its default and says so
  dir_ = pattern;
  setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
}

TPrivateRuntimeDir::~TPrivateRuntimeDir() {
  std::error_code ec;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

}  // namespace tessaro
