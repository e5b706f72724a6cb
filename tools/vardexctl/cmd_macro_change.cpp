// vardexctl macro import FILE|- | delete NAME: changes of the keyboard's macro library, committed
// as the key editor commits its macro list and written as Apply writes them. The file of an import
// is read and checked whole before the keyboard is asked anything.
#include <cstdio>
#include <string>

#include "commands.h"
#include "ctl_io.h"
#include "ctl_language.h"
#include "interrupted_write_note.h"
#include "keyboard_edit_report.h"
#include "keys/text_encoding.h"
#include "macro_json.h"
#include "platform/os/regular_file.h"
#include "printed_messages.h"
#include "session/keyboard_edit.h"
#include "session/macro_transfer.h"

namespace vardex::ctl {
namespace {

namespace hm = hostmodel;

// The macros of file, checked; on failure prints why and sets exitCode.
std::optional<std::vector<hm::MacroRecord>> ReadMacroFile(const std::string& file,
                                                          const session::KeyNames& names,
                                                          int& exitCode) {
  // Set to failure in advance so that each early return below already carries it; only the end of
  // the function, after the last check, changes it to kExitOk. The values returned by Fail can
  // therefore be ignored here.
  exitCode = kExitBadInput;
  const std::string name = InputName(file);
  // A FIFO or a device is refused at once instead of waiting for a writer.
  const InputBytes input = ReadInput(file, kMacroFileMaxBytes);
  const auto& bytes = input.bytes;
  if (!bytes) {
    CtlContext::Fail(input.error + " (cannot be read as a macro file)", kExitBadInput);
    return std::nullopt;
  }
  // A view of the bytes held by input, not a copy, so input must outlive the parsing.
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  MacroFile parsed = ParseMacroFile(text);
  if (!parsed.error.empty()) {
    CtlContext::Fail(name + ": " + parsed.error, kExitBadInput);
    return std::nullopt;
  }
  // Parsing deals with the file's form, this step with the macros themselves against the key
  // names. The list handed back by the check is the one returned, not the parsed one.
  session::CheckedMacros checked = session::CheckImportedMacros(parsed.macros, names);
  if (!checked.error.empty()) {
    CtlContext::Fail(name + ": " + checked.error, kExitBadInput);
    return std::nullopt;
  }
  exitCode = kExitOk;
  return std::move(checked.macros);
}

}  // namespace

int RunMacroImport(CtlContext& context) {
  const auto& positional = context.Args().positional;
  const session::LanguageSession languages = CtlLanguages();
  // Built from the language texts alone, unlike in macro show and export, so the names option has
  // no effect on how an import is checked.
  const session::KeyNames names(languages.Texts());
  int code = kExitOk;
  const auto imported = ReadMacroFile(positional[0], names, code);
  if (!imported) return code;
  if ((code = context.ConnectToWrite()) != kExitOk) return code;
  if ((code = RefuseWhileWritePending(context.Link(), "macro import")) != kExitOk) return code;
  session::KeyboardEdit edit(context.Link(), context.App(), languages);
  if ((code = ReportOpened(edit.Open(context.Args().profile), "macro import")) != kExitOk) {
    return code;
  }
  // The merge needs the records that Open brought into the model, so it cannot move above it. A
  // refused merge returns before CommitMacros, leaving the model as opened and Write uncalled.
  session::MergedMacros merged =
      session::MergeImportedMacros(edit.Model().macros.Records(), *imported);
  if (!merged.error.empty())
    return CtlContext::Fail("macro import: " + merged.error, kExitBadInput);
  session::CommitMacros(edit.Model(), std::move(merged.list), languages.Texts(), edit.Profile());
  PrintedMessages messages(languages.Texts());
  if ((code = ReportWritten(edit.Write(messages), "macro import")) != kExitOk) return code;
  context.NoteConfigurationWritten();
  // Reports the macros that came from the file, not the merged library. In text form each is
  // printed at once and this list stays empty.
  Json list = Json::array();
  for (const hm::MacroRecord& macro : *imported) {
    if (context.Args().json) {
      list.push_back({{"name", keys::ToUtf8(macro.name)}, {"steps", macro.steps.size()}});
    } else {
      std::printf("imported macro %s (%zu steps)\n", keys::ToUtf8(macro.name).c_str(),
                  macro.steps.size());
    }
  }
  if (context.Args().json) std::fputs(JsonLine(Json{{"imported", list}}).c_str(), stdout);
  return kExitOk;
}

// The pending-write check uses the link, so it runs only once ConnectToWrite has succeeded; code
// keeps the first failure of the two.
int RunMacroDelete(CtlContext& context) {
  const auto& positional = context.Args().positional;
  const session::LanguageSession languages = CtlLanguages();
  int code = context.ConnectToWrite();
  if (code == kExitOk) code = RefuseWhileWritePending(context.Link(), "macro delete");
  if (code != kExitOk) return code;
  session::KeyboardEdit edit(context.Link(), context.App(), languages);
  if ((code = ReportOpened(edit.Open(context.Args().profile), "macro delete")) != kExitOk) {
    return code;
  }
  // The result has two meanings: negative when no macro has that name, otherwise the number of
  // keys reset. The negative case must be handled before Write, so that an unknown name writes
  // nothing.
  const int users =
      session::DeleteMacroNamed(edit.Model(), positional[0], languages.Texts(), edit.Profile());
  if (users < 0) {
    return CtlContext::Fail(
        "macro delete: the keyboard holds no macro named '" + positional[0] + "'", kExitBadInput);
  }
  PrintedMessages messages(languages.Texts());
  if ((code = ReportWritten(edit.Write(messages), "macro delete")) != kExitOk) return code;
  context.NoteConfigurationWritten();
  if (context.Args().json) {
    // The key count is part of the JSON even when it is 0, while the text form leaves that part
    // out.
    std::fputs(JsonLine(Json{{"deleted", positional[0]}, {"keys_reset", users}}).c_str(), stdout);
    return kExitOk;
  }
  std::printf("deleted macro %s", positional[0].c_str());
  // With 0 users the line ends after the name, with 1 it adds "; 1 key returned to default", with
  // 3 "; 3 keys returned to default".
  if (users > 0) std::printf("; %d key%s returned to default", users, users == 1 ? "" : "s");
  std::printf("\n");
  return kExitOk;
}

}  // namespace vardex::ctl
