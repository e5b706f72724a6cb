// The macro file of vardexctl macro import / export:
//   {"name":"…","cycles":1,"steps":[{"key":"A","action":"press","delay":50},…]}
// or a list of such objects. "cycles" may be left out (1), and so may a step's "delay" (0);
// every other field is required and no other field is allowed (a misspelt field would otherwise
// be lost without a word).
//
// The file is read as a stream of events, not as a document tree: a list longer than a library
// or a macro longer than the step limit is refused when its first element too many arrives, so
// memory stays bounded by the file size limit whatever the file holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ctl_json.h"
#include "hostmodel/macro_record.h"
#include "session/key_actions.h"
#include "session/macro_transfer.h"

namespace vardex::ctl {

// The largest macro file read: 100 macros of 4000 steps written out with generous spacing.
inline constexpr size_t kMacroFileMaxBytes = 32u << 20;

struct MacroFile {
  std::vector<session::ImportedMacro> macros;
  std::string error;  // empty when the text is a macro file; values are checked later
};
// The structure and types of a macro file. Values (names, keys, ranges) are checked by
// session::CheckImportedMacros.
MacroFile ParseMacroFile(std::string_view text);

// A macro in the file's form; keys by the names KeyNames gives back.
Json MacroToJson(const hostmodel::MacroRecord& macro, const session::KeyNames& names);

}  // namespace vardex::ctl
