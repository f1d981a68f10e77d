/*
 * Keeps a most-recent-first list of project paths in which no two entries name the same file.
 * Paths are compared only after lexical normalisation, without touching the disk, so symlinks and
 * letter case are not resolved.
 */
#include "panels/recent_projects.h"

#include <algorithm>
#include <filesystem>

namespace tessaro {

namespace {

bool SameFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  return fs::path(a).lexically_normal() == fs::path(b).lexically_normal();
}

}  // namespace

std::vector<std::string> WithRecentProject(std::vector<std::string> list, const std::string& path,
                                           std::size_t limit) {
  if (path.empty()) return list;
  // Removing matches before inserting at the front moves a reopened project to the top. With limit
  // 10, an 11th entry is dropped from the end.
  list = WithoutRecentProject(std::move(list), path);
  list.insert(list.begin(), path);
  if (list.size() > limit) list.resize(limit);
  return list;
}

std::vector<std::string> WithoutRecentProject(std::vector<std::string> list,
                                              const std::string& path) {
  if (path.empty()) return list;
  std::erase_if(list, [&](const std::string& entry) { return SameFile(entry, path); });
  return list;
}

}  // namespace tessaro
