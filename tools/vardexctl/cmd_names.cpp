// vardexctl names keys|media|functions|effects|mouse: every name an argument of that kind accepts,
// with the value it stands for. Only effects asks the keyboard (its firmware lists them).
#include <cstdio>
#include <string>

#include "commands.h"
#include "ctl_json.h"
#include "ctl_language.h"
#include "device/result_codes.h"
#include "effect_names.h"
#include "hostmodel/key_assignment.h"
#include "keys/key_code_table.h"
#include "keys/key_ids.h"
#include "keys/linux_key_names.h"
#include "keys/media_usages.h"
#include "keys/text_encoding.h"
#include "session/keyboard_connection.h"

namespace vardex::ctl {
namespace {

// A space goes in front of each word except while out is still empty, so {"Escape", "Esc"} gives
// "Escape Esc", with no space at either end, and an empty list gives an empty string.
std::string Joined(const std::vector<std::string_view>& words) {
  std::string out;
  for (const std::string_view word : words) out += (out.empty() ? "" : " ") + std::string(word);
  return out;
}

// Text that fills or exceeds the width still gets one space, so columns never run together: "ID"
// at width 7 gets 5 spaces, a 20-character name at width 20 gets 1. The width counts bytes, so a
// name with multi-byte UTF-8 letters looks narrower than its column.
std::string Padded(const std::string& text, size_t width) {
  return text + std::string(text.size() < width ? width - text.size() : 1, ' ');
}

// The callers build both forms in one pass and this picks one, so the two stay in step. kind
// becomes the single top-level key of the JSON object, as in {"media":[...]}.
void Print(const CtlContext& context, const char* kind, const Json& list, const std::string& text) {
  if (context.Args().json) {
    std::fputs(JsonLine(Json{{kind, list}}).c_str(), stdout);
  } else {
    std::fputs(text.c_str(), stdout);
  }
}

// Two passes fill the same list through one lambda: first the rows of the key code table, then the
// G keys of both banks, whose ids are counted up from kKeyGBankA.
int Keys(const CtlContext& context, const session::KeyNames& names) {
  Json list = Json::array();
  std::string text = Padded("ID", 7) + Padded("NAME", 20) + "LINUX NAMES\n";
  auto add = [&](uint16_t id) {
    const std::string own = names.OwnNameOf(id);
    const auto aliases = keys::LinuxNamesOfKey(id);
    Json linuxNames = Json::array();
    for (const std::string_view name : aliases) linuxNames.push_back(std::string(name));
    list.push_back({{"id", session::KeyIdText(id)}, {"name", own}, {"linux", linuxNames}});
    text += Padded(session::KeyIdText(id), 7) + Padded(own, 20) + Joined(aliases) + "\n";
  };
  for (int row = 0; row < keys::kKeyTableRows; ++row) {
    // A row with an empty code record is passed over, so there can be fewer lines than
    // kKeyTableRows.
    if (!keys::KeyCodeRecordOfRow(row).empty()) add(keys::KeyOfRow(row));
  }
  // Relies on bank B's ids following bank A's without a gap: with g equal to kGKeysPerBank, the id
  // is the first of bank B.
  for (int g = 0; g < 2 * keys::kGKeysPerBank; ++g)
    add(static_cast<uint16_t>(keys::kKeyGBankA + g));
  Print(context, "keys", list, text);
  return kExitOk;
}

int Media(const CtlContext& context, const session::KeyNames& names) {
  Json list = Json::array();
  std::string text = Padded("N", 4) + Padded("NAME (media:NAME)", 18) + "LINUX NAMES\n";
  for (uint32_t i = 0; i < keys::kMultimediaCount; ++i) {
    // The position in kMultimediaList is itself the value reported, so reordering that list
    // changes the numbers shown here.
    const keys::MultimediaEntry& entry = keys::kMultimediaList[i];
    const std::string own = names.OwnNameOf(entry.keyId);
    const auto aliases = keys::LinuxNamesOfKey(entry.keyId);
    // A four-digit usage such as 0x0183 takes 6 characters and the terminating null, 7 of the 8
    // bytes.
    char usage[8];
    std::snprintf(usage, sizeof usage, "0x%04x", entry.usage);
    list.push_back({{"value", i},
                    {"name", own},
                    {"evdev", std::string(keys::EvdevNameOfKey(entry.keyId))},
                    {"usage", usage}});
    text += Padded(std::to_string(i), 4) + Padded(own, 18) + Joined(aliases) + "\n";
  }
  Print(context, "media", list, text);
  return kExitOk;
}

int Functions(const CtlContext& context, const session::KeyNames& names) {
  Json list = Json::array();
  std::string text = Padded("N", 4) + "WHAT function:N DOES\n";
  // Numbering starts at 1 and includes kFunctionKeyCount, matching the N of function:N; n = 3
  // looks up the text "FUNC_KEY_DESC3".
  for (uint32_t n = 1; n <= hostmodel::kFunctionKeyCount; ++n) {
    const std::string does =
        keys::ToUtf8(names.Texts().GetText("FUNC_KEY_DESC" + std::to_string(n)));
    list.push_back({{"value", n}, {"does", does}});
    text += Padded(std::to_string(n), 4) + does + "\n";
  }
  Print(context, "functions", list, text);
  return kExitOk;
}

int Mouse(const CtlContext& context, const session::KeyNames& names) {
  struct Button {
    const char* name;
    uint16_t keyId;
  };
  constexpr Button kButtons[] = {{"left", keys::kKeyMouseLeft},
                                 {"right", keys::kKeyMouseRight},
                                 {"middle", keys::kKeyMouseMiddle},
                                 {"wheel-up", keys::kKeyWheelUp},
                                 {"wheel-down", keys::kKeyWheelDown}};
  Json list = Json::array();
  std::string text = Padded("ACTION", 18) + "KEY\n";
  for (const Button& button : kButtons) {
    const std::string own = names.OwnNameOf(button.keyId);
    list.push_back({{"name", button.name}, {"key", own}});
    text += Padded(std::string("mouse:") + button.name, 18) + own + "\n";
  }
  Print(context, "mouse", list, text);
  return kExitOk;
}

int Effects(CtlContext& context, const session::LanguageSession& languages) {
  if (const int code = context.Connect(); code != kExitOk) return code;
  session::KeyboardInfo info;
  if (const device::DeviceResult result = session::ReadKeyboardInfo(context.Link(), info);
      result != device::DeviceResult::Ok) {
    return CtlContext::FailWithResult("reading the device block", result);
  }
  Json list = Json::array();
  std::string text = Padded("N", 4) + "NAME (effect=N or effect=NAME)\n";
  for (const int effect : info.effects) {
    const std::string name = EffectName(languages, effect);
    list.push_back({{"number", effect}, {"name", name}});
    text += Padded(std::to_string(effect), 4) + name + "\n";
  }
  Print(context, "effects", list, text);
  return kExitOk;
}

}  // namespace

// positional[0] is read without a size check, so the argument must be counted beforehand; the
// names entry in the command table asks for exactly one. Kinds are compared letter for letter, so
// "Keys" is a usage error.
int RunNames(CtlContext& context) {
  const std::string& kind = context.Args().positional[0];
  const session::LanguageSession languages = CtlLanguages();
  const session::KeyNames names(languages.Texts());
  if (kind == "keys") return Keys(context, names);
  if (kind == "media") return Media(context, names);
  if (kind == "functions") return Functions(context, names);
  if (kind == "mouse") return Mouse(context, names);
  // This is the one branch that opens a connection; it takes the language session rather than
  // names because EffectName looks effects up there.
  if (kind == "effects") return Effects(context, languages);
  return CtlContext::Fail("names takes keys, media, functions, effects or mouse, not '" + kind +
                              "' (see 'vardexctl help names')",
                          kExitUsage);
}

}  // namespace vardex::ctl
