// JSON output of vardexctl: objects keep their fields in the order they were added, so that the
// output is stable and reads in a fixed order; printed compact on one line.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace vardex::ctl {

using Json = nlohmann::ordered_json;

// One line of compact JSON, newline included. Text that is not UTF-8 is replaced, never thrown
// on.
inline std::string JsonLine(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace vardex::ctl
