// The file dialogs of profile files (".zpr"), as the profile list, the update dialog's backup and
// the main window's backup and restore offer them.
#pragma once

#include <QString>

#include <filesystem>

#include "platform/qt/file_dialog_service.h"

namespace vardex::keys {
class LanguageTexts;
}

namespace vardex::ui {

// A save dialog for a profile file: extension "zpr" added to a bare name, the filters "profile
// files (*.zpr)" and "all files (*)" named in the language, and a question before an existing
// file is replaced.
platform::qt::FileDialogRequest ProfileSaveRequest(QString initialName,
                                                   const keys::LanguageTexts& texts);

// An open dialog for a profile file starting in `folder` with the pattern "*.zpr".
platform::qt::FileDialogRequest ProfileOpenRequest(const std::filesystem::path& folder,
                                                   const keys::LanguageTexts& texts);

}  // namespace vardex::ui
