// The common file dialogs: choose a file to open or a name to save under. Windows ask through
// this interface so that tests answer instead of a person.
#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>

class QWidget;

namespace vardex::platform::qt {

struct FileDialogRequest {
  // The folder the dialog starts in; empty: the dialog's own choice.
  std::filesystem::path initialFolder;
  // The name shown at start: a file name, or a whole path (its folder then is the start folder).
  // A name holding '*' is a pattern: shown in the name box, it lists the files that match.
  QString initialName;
  // Qt name filters, the first one chosen at start: "Text (*.ext)".
  QStringList nameFilters;
  // Added to a name typed without an extension (save dialogs); empty: nothing is added.
  QString defaultSuffix;
  // Save dialogs: ask before an existing file is replaced.
  bool confirmOverwrite = false;
};

class FileDialogService {
 public:
  virtual ~FileDialogService() = default;
  // The chosen existing file, or nullopt when the dialog was cancelled. `owner` may be null.
  virtual std::optional<std::filesystem::path> ChooseOpenFile(const FileDialogRequest& request,
                                                              QWidget* owner = nullptr) = 0;
  // The chosen path (it need not exist), or nullopt when the dialog was cancelled.
  virtual std::optional<std::filesystem::path> ChooseSaveFile(const FileDialogRequest& request,
                                                              QWidget* owner = nullptr) = 0;
};

class QtFileDialogService final : public FileDialogService {
 public:
  std::optional<std::filesystem::path> ChooseOpenFile(const FileDialogRequest& request,
                                                      QWidget* owner = nullptr) override;
  std::optional<std::filesystem::path> ChooseSaveFile(const FileDialogRequest& request,
                                                      QWidget* owner = nullptr) override;
};

}  // namespace vardex::platform::qt
