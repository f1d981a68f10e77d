// What the scripts of the tests on a real X server print: "name=value" lines.
#pragma once

#include <string>

namespace tessaro::ui_testing {

// The value of the first "name=value" line of out; empty when there is none.
inline std::string ScriptValue(const std::string& out, const std::string& name) {
  const std::string key = "\n" + name + "=";
  const std::string text = "\n" + out;
  const std::size_t at = text.find(key);
  if (at == std::string::npos) return std::string();
  const std::size_t start = at + key.size();
  return text.substr(start, text.find('\n', start) - start);
}

}  // namespace tessaro::ui_testing
