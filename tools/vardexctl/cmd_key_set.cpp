// vardexctl key set [--profile N] KEY ACTION [KEY ACTION...] | --from FILE|-: changes keys of an
// on-board profile as the key editor and Apply do: the keyboard's key maps and macros are read,
// the records changed, the profile cache saved and the macro area and key map written in one go.
// Every name is checked before the keyboard is asked anything; a macro the keyboard does not hold
// is found before anything is written. --from takes the JSON that vardexctl keys --json prints
// (its "profile" unless --profile is given; keys whose "set" is null are left as they are).
#include <cstdio>
#include <vector>

#include "commands.h"
#include "ctl_io.h"
#include "ctl_json.h"
#include "ctl_language.h"
#include "devicemodel/key_map_image.h"
#include "interrupted_write_note.h"
#include "keyboard_edit_report.h"
#include "printed_messages.h"
#include "session/keyboard_edit.h"
#include "session/keyboard_keys.h"

namespace vardex::ctl {
namespace {

// The largest key list read: every key of a profile, generously spaced.
constexpr size_t kKeyListMaxBytes = 1u << 20;

struct KeyPairs {
  std::vector<std::pair<std::string, std::string>> pairs;  // KEY, ACTION
  std::optional<int> profile;                              // the file's "profile"
  std::string error;
};

// The pairs of a keys --json document.
KeyPairs ReadKeyList(const std::string& argument) {
  const std::string name = InputName(argument);
  const InputBytes input = ReadInput(argument, kKeyListMaxBytes);
  if (!input.bytes) return {{}, {}, input.error};
  const std::string_view text(reinterpret_cast<const char*>(input.bytes->data()),
                              input.bytes->size());
  const Json document = Json::parse(text, nullptr, false);
  KeyPairs out;
  if (document.is_discarded() || !document.is_object() || !document.contains("keys") ||
      !document["keys"].is_array()) {
    out.error = name + ": not the JSON of 'vardexctl keys --json' (an object with a \"keys\" list)";
    return out;
  }
  if (document.contains("profile")) {
    const Json& profile = document["profile"];
    if (!profile.is_number_integer() || profile.get<int>() < 0 || profile.get<int>() > 2) {
      out.error = name + ": \"profile\" must be 0, 1 or 2";
      return out;
    }
    out.profile = profile.get<int>();
  }
  size_t index = 0;
  for (const Json& entry : document["keys"]) {
    ++index;
    const std::string where = name + ": key " + std::to_string(index);
    if (!entry.is_object()) {
      out.error = where + ": not a JSON object";
      return out;
    }
    // The id names the key whatever the language; the name serves hand-written lists.
    const char* keyField = entry.contains("id") ? "id" : "key";
    if (!entry.contains(keyField) || !entry[keyField].is_string()) {
      out.error = where + ": needs \"key\" or \"id\" as text";
      return out;
    }
    if (!entry.contains("set") || entry["set"].is_null()) continue;
    if (!entry["set"].is_string()) {
      out.error = where + ": \"set\" must be an ACTION as text, or null";
      return out;
    }
    out.pairs.emplace_back(entry[keyField].get<std::string>(), entry["set"].get<std::string>());
  }
  return out;
}

}  // namespace

int RunKeySet(CtlContext& context) {
  const auto& positional = context.Args().positional;
  const auto from = context.Args().Value("--from");
  std::optional<int> profile = context.Args().profile;
  std::vector<std::pair<std::string, std::string>> pairs;
  if (from) {
    if (!positional.empty()) {
      return CtlContext::Fail("key set takes --from FILE or KEY ACTION pairs, not both",
                              kExitUsage);
    }
    KeyPairs list = ReadKeyList(*from);
    if (!list.error.empty()) return CtlContext::Fail("key set: " + list.error, kExitBadInput);
    if (!profile) profile = list.profile;
    pairs = std::move(list.pairs);
  } else {
    if (positional.empty() || positional.size() % 2 != 0) {
      return CtlContext::Fail("key set takes pairs of KEY ACTION, or --from FILE", kExitUsage);
    }
    for (size_t i = 0; i < positional.size(); i += 2) {
      pairs.emplace_back(positional[i], positional[i + 1]);
    }
  }
  const session::LanguageSession languages = CtlLanguages();
  const session::KeyNames names(languages.Texts(), context.Args().names);
  std::vector<session::KeyChange> changes;
  for (const auto& [keyText, actionText] : pairs) {
    const auto key = names.Find(keyText);
    if (!key) return CtlContext::Fail("key set: " + names.NotFound(keyText), kExitBadInput);
    session::ParsedKeyAction parsed = session::ParseKeyAction(actionText, names);
    if (!parsed.action) {
      return CtlContext::Fail("key set: " + keyText + ": " + parsed.error, kExitBadInput);
    }
    changes.push_back({*key, std::move(*parsed.action), keyText});
  }
  if (const int code = context.ConnectToWrite(); code != kExitOk) return code;
  if (const int code = RefuseWhileWritePending(context.Link(), "key set"); code != kExitOk) {
    return code;
  }
  session::KeyboardEdit edit(context.Link(), context.App(), languages);
  if (const int code = ReportOpened(edit.Open(profile), "key set"); code != kExitOk) {
    return code;
  }
  const auto remappable = session::RemappableKeys(context.Link().DefaultKeyMap(),
                                                  devicemodel::LayoutOf(context.Link()));
  const std::string refused =
      session::ApplyKeyChanges(edit.Model(), edit.Profile(), changes, remappable, names);
  if (!refused.empty()) return CtlContext::Fail("key set: " + refused, kExitBadInput);
  PrintedMessages messages(languages.Texts());
  if (const int code = ReportWritten(edit.Write(messages), "key set"); code != kExitOk) {
    return code;
  }
  context.NoteConfigurationWritten();
  Json changed = Json::array();
  for (size_t i = 0; i < pairs.size(); ++i) {
    const std::string key = names.NameOf(changes[i].keyId);
    if (context.Args().json) {
      changed.push_back({{"key", key}, {"set", pairs[i].second}});
    } else {
      std::printf("profile %d: %s = %s\n", edit.Profile(), key.c_str(), pairs[i].second.c_str());
    }
  }
  if (context.Args().json) {
    std::fputs(JsonLine(Json{{"profile", edit.Profile()}, {"changed", changed}}).c_str(), stdout);
  }
  return kExitOk;
}

}  // namespace vardex::ctl
