// vardexctl keys [--profile N] [--json] [FILE|-]: what every key of an on-board profile does, read
// from the keyboard's key maps. Each key's "set" is the ACTION that key set takes to give it back;
// the JSON is what key set --from reads. Output goes to FILE when one is given.
#include <cstdio>

#include "commands.h"
#include "ctl_io.h"
#include "ctl_json.h"
#include "ctl_language.h"
#include "devicemodel/key_map_image.h"
#include "keyboard_edit_report.h"
#include "session/keyboard_edit.h"
#include "session/keyboard_keys.h"

namespace vardex::ctl {
namespace {

std::string JsonText(int profile, const std::vector<session::KeyListing>& listing) {
  Json keys = Json::array();
  for (const session::KeyListing& key : listing) {
    keys.push_back({{"key", key.name},
                    {"id", session::KeyIdText(key.keyId)},
                    {"kind", key.kind},
                    {"action", key.action},
                    {"set", key.set ? Json(*key.set) : Json(nullptr)}});
  }
  return JsonLine(Json{{"profile", profile}, {"keys", keys}});
}

std::string Text(int profile, const std::vector<session::KeyListing>& listing) {
  std::string text;
  char line[256];
  std::snprintf(line, sizeof line, "profile %d\n%-16s %-5s %-12s %-24s %s\n", profile, "KEY", "ID",
                "KIND", "ACTION", "SET");
  text += line;
  for (const session::KeyListing& key : listing) {
    text += key.name + std::string(key.name.size() < 16 ? 16 - key.name.size() : 0, ' ');
    std::snprintf(line, sizeof line, " %-5s %-12s ", session::KeyIdText(key.keyId).c_str(),
                  key.kind.c_str());
    text += line;
    text += key.action + std::string(key.action.size() < 24 ? 24 - key.action.size() : 0, ' ');
    text += " " + (key.set ? *key.set : std::string("-")) + "\n";
  }
  return text;
}

}  // namespace

int RunKeys(CtlContext& context) {
  const std::string output =
      context.Args().positional.empty() ? std::string("-") : context.Args().positional[0];
  if (const int code = context.Connect(); code != kExitOk) return code;
  const session::LanguageSession languages = CtlLanguages();
  const session::KeyNames names(languages.Texts(), context.Args().names);
  session::KeyboardEdit edit(context.Link(), context.App(), languages);
  const int opened = ReportOpened(edit.Open(context.Args().profile), "keys");
  if (opened != kExitOk) return opened;
  const auto remappable = session::RemappableKeys(context.Link().DefaultKeyMap(),
                                                  devicemodel::LayoutOf(context.Link()));
  const auto listing = session::ListKeys(edit.Model(), edit.Profile(), remappable, names);
  const std::string text =
      context.Args().json ? JsonText(edit.Profile(), listing) : Text(edit.Profile(), listing);
  return WriteOutput(output, text) ? kExitOk : kExitFailure;
}

}  // namespace vardex::ctl
