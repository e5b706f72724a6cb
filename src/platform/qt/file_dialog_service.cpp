/*
 * Shows a modal Qt file dialog set up from a request and returns the chosen path. Opening and
 * saving share one routine and differ only in the accept mode and in whether the file must exist.
 */
#include "platform/qt/file_dialog_service.h"

#include <QFile>
#include <QFileDialog>

namespace vardex::platform::qt {
namespace {

// Pairs with encodeName in Run, so paths cross between the file system's bytes and QString by the
// same encoding both ways.
QString FromPath(const std::filesystem::path& path) {
  return QFile::decodeName(path.string().c_str());
}

std::optional<std::filesystem::path> Run(const FileDialogRequest& request, QWidget* owner,
                                         bool save) {
  QFileDialog dialog(owner);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!request.nameFilters.isEmpty()) dialog.setNameFilters(request.nameFilters);
  dialog.setDefaultSuffix(request.defaultSuffix);
  // Qt's option is the negative of the request's field, hence the inversion.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
  // Set before the name is selected: a whole path in initialName brings its own folder, which must
  // win over this one.
  if (!request.initialFolder.empty()) dialog.setDirectory(FromPath(request.initialFolder));
  // A pattern ("*.zpr") is shown too: in the name box it lists only the matching files.
  if (!request.initialName.isEmpty()) dialog.selectFile(request.initialName);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  // An accepted dialog without a name counts as cancelled, so callers never receive an empty path.
  if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
  return std::filesystem::path(QFile::encodeName(chosen.front()).toStdString());
}

}  // namespace

std::optional<std::filesystem::path> QtFileDialogService::ChooseOpenFile(
    const FileDialogRequest& request, QWidget* owner) {
  return Run(request, owner, false);
}

std::optional<std::filesystem::path> QtFileDialogService::ChooseSaveFile(
    const FileDialogRequest& request, QWidget* owner) {
  return Run(request, owner, true);
}

}  // namespace vardex::platform::qt
