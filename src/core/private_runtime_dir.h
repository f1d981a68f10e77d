// Qt wants a private runtime folder (XDG_RUNTIME_DIR) and warns on every run when the
// session has none, as under cron, ssh or a container. Then a program makes its own,
// readable only by the user as Qt requires, for its lifetime. Both front ends create
// one before their application object.
#pragma once

#include <filesystem>
#include <string>

namespace tessaro {

class TPrivateRuntimeDir {
 public:
  // prefix names the folder in the temporary folder: prefix-XXXXXX.
  explicit TPrivateRuntimeDir(const std::string& prefix);
  ~TPrivateRuntimeDir();
  TPrivateRuntimeDir(const TPrivateRuntimeDir&) = delete;
  TPrivateRuntimeDir& operator=(const TPrivateRuntimeDir&) = delete;

  // The folder made, or empty when the session had one (or none could be made).
  const std::filesystem::path& Path() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

}  // namespace tessaro
