/*
 * Fills in the request values with which a file dialog saves or opens a profile file; it shows no
 * dialog and touches no file itself.
 */
#include "ui/main/profile_file_requests.h"

#include <QStringList>

#include "keys/language_texts.h"

namespace vardex::ui {
namespace {

// Profile files, then every file ("*" is this system's pattern of "*.*").
QStringList ProfileFilters(const keys::LanguageTexts& texts) {
  // The language texts are UTF-16, so both filter names go through this conversion to QString.
  const auto name = [&](const char* key) { return QString::fromStdU16String(texts.GetText(key)); };
  // The patterns are appended here, so a translated text needs to carry only the name.
  return {name("FILTER_PROFILE_FILES") + QStringLiteral(" (*.zpr)"),
          name("FILTER_ALL_FILES") + QStringLiteral(" (*)")};
}

}  // namespace

platform::qt::FileDialogRequest ProfileSaveRequest(QString initialName,
                                                   const keys::LanguageTexts& texts) {
  platform::qt::FileDialogRequest request;
  request.initialName = std::move(initialName);
  request.nameFilters = ProfileFilters(texts);
  request.defaultSuffix = QStringLiteral("zpr");
  // Set for saving only, as opening a file replaces nothing.
  request.confirmOverwrite = true;
  return request;
}

platform::qt::FileDialogRequest ProfileOpenRequest(const std::filesystem::path& folder,
                                                   const keys::LanguageTexts& texts) {
  platform::qt::FileDialogRequest request;
  request.initialFolder = folder;
  request.initialName = QStringLiteral("*.zpr");
  request.nameFilters = ProfileFilters(texts);
  request.defaultSuffix = QStringLiteral("zpr");
  return request;
}

}  // namespace vardex::ui
