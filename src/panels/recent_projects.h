// The "Recent Projects" list: project files, most recent first, without repeats and
// at most a limit long. Plain strings in and out, so the menu only shows the list and
// the settings only store it.
//
// Errors. Nothing here throws; an empty path changes nothing.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tessaro {

inline constexpr std::size_t kRecentProjectsLimit = 10;

// list with path first: an earlier entry naming the same file (the same path once
// "." and ".." are resolved) goes, and the list is cut to limit entries.
std::vector<std::string> WithRecentProject(std::vector<std::string> list, const std::string& path,
                                           std::size_t limit = kRecentProjectsLimit);

// list without the entries naming path's file (a project found missing).
std::vector<std::string> WithoutRecentProject(std::vector<std::string> list,
                                              const std::string& path);

}  // namespace tessaro
