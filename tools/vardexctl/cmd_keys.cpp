// vardexctl keys [--profile N] [--json]: what every key of an on-board profile does, read from the
// keyboard's key maps. Each key's "set" is the ACTION that key set takes to give it back.
#include <cstdio>

#include "commands.h"
#include "ctl_json.h"
#include "ctl_language.h"
#include "devicemodel/key_map_image.h"
#include "keyboard_edit_report.h"
#include "session/keyboard_edit.h"
#include "session/keyboard_keys.h"

namespace vardex::ctl {
namespace {

void PrintJson(int profile, const std::vector<session::KeyListing>& listing) {
  Json keys = Json::array();
  for (const session::KeyListing& key : listing) {
    keys.push_back({{"key", key.name},
                    {"id", session::KeyIdText(key.keyId)},
                    {"kind", key.kind},
                    {"action", key.action},
                    {"set", key.set ? Json(*key.set) : Json(nullptr)}});
  }
  std::fputs(JsonLine(Json{{"profile", profile}, {"keys", keys}}).c_str(), stdout);
}

void PrintText(int profile, const std::vector<session::KeyListing>& listing) {
  std::printf("profile %d\n%-16s %-5s %-12s %-24s %s\n", profile, "KEY", "ID", "KIND", "ACTION",
              "SET");
  for (const session::KeyListing& key : listing) {
    std::printf("%-16s %-5s %-12s %-24s %s\n", key.name.c_str(),
                session::KeyIdText(key.keyId).c_str(), key.kind.c_str(), key.action.c_str(),
                key.set ? key.set->c_str() : "-");
  }
}

}  // namespace

int RunKeys(CtlContext& context) {
  if (!context.Args().positional.empty()) {
    return CtlContext::Fail("keys takes no arguments", kExitUsage);
  }
  if (const int code = context.Connect(); code != kExitOk) return code;
  const session::LanguageSession languages = CtlLanguages();
  const session::KeyNames names(languages.Texts());
  session::KeyboardEdit edit(context.Link(), context.App(), languages);
  const int opened = ReportOpened(edit.Open(context.Args().profile), "keys");
  if (opened != kExitOk) return opened;
  const auto remappable = session::RemappableKeys(context.Link().DefaultKeyMap(),
                                                  devicemodel::LayoutOf(context.Link()));
  const auto listing = session::ListKeys(edit.Model(), edit.Profile(), remappable, names);
  if (context.Args().json) {
    PrintJson(edit.Profile(), listing);
  } else {
    PrintText(edit.Profile(), listing);
  }
  return kExitOk;
}

}  // namespace vardex::ctl
