// The file dialogs of profile files (".zpr"), as the profile list, the update dialog's backup and
// the main window's backup and restore offer them.
#pragma once

#include <QString>

#include <filesystem>

#include "platform/qt/file_dialog_service.h"

namespace vardex::ui {

// A save dialog for a profile file: extension "zpr" added to a bare name, the filters
// "(*.zpr)" and all files, and a question before an existing file is replaced.
platform::qt::FileDialogRequest ProfileSaveRequest(QString initialName);

// An open dialog for a profile file starting in `folder` with the pattern "*.zpr".
platform::qt::FileDialogRequest ProfileOpenRequest(const std::filesystem::path& folder);

}  // namespace vardex::ui
