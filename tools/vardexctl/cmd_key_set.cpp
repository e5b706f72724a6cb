// vardexctl key set [--profile N] KEY ACTION [KEY ACTION...]: changes keys of an on-board profile
// as the key editor and Apply do: the keyboard's key maps and macros are read, the records
// changed, the profile cache saved and the macro area and key map written in one go. Every name
// is checked before the keyboard is asked anything; a macro the keyboard does not hold is found
// before anything is written.
#include <cstdio>
#include <vector>

#include "commands.h"
#include "ctl_language.h"
#include "devicemodel/key_map_image.h"
#include "keyboard_edit_report.h"
#include "printed_messages.h"
#include "session/keyboard_edit.h"
#include "session/keyboard_keys.h"

namespace vardex::ctl {

int RunKeySet(CtlContext& context) {
  const auto& positional = context.Args().positional;
  if (positional.empty() || positional.size() % 2 != 0) {
    return CtlContext::Fail("key set takes pairs of KEY ACTION", kExitUsage);
  }
  const session::LanguageSession languages = CtlLanguages();
  const session::KeyNames names(languages.Texts());
  std::vector<session::KeyChange> changes;
  for (size_t i = 0; i < positional.size(); i += 2) {
    const auto key = names.Find(positional[i]);
    if (!key) {
      return CtlContext::Fail("key set: no key is named '" + positional[i] + "'", kExitBadInput);
    }
    session::ParsedKeyAction parsed = session::ParseKeyAction(positional[i + 1], names);
    if (!parsed.action) {
      return CtlContext::Fail("key set: " + positional[i] + ": " + parsed.error, kExitBadInput);
    }
    changes.push_back({*key, std::move(*parsed.action), positional[i]});
  }
  if (const int code = context.ConnectToWrite(); code != kExitOk) return code;
  session::KeyboardEdit edit(context.Link(), context.App(), languages);
  if (const int code = ReportOpened(edit.Open(context.Args().profile), "key set");
      code != kExitOk) {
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
  for (size_t i = 0; i < positional.size(); i += 2) {
    std::printf("profile %d: %s = %s\n", edit.Profile(), names.NameOf(changes[i / 2].keyId).c_str(),
                positional[i + 1].c_str());
  }
  return kExitOk;
}

}  // namespace vardex::ctl
