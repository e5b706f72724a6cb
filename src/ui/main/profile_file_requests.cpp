#include "ui/main/profile_file_requests.h"

#include <QStringList>

namespace vardex::ui {
namespace {

// "*.*" means every file; here that pattern is "*".
QStringList ProfileFilters() { return {QStringLiteral("(*.zpr)"), QStringLiteral("(*)")}; }

}  // namespace

platform::qt::FileDialogRequest ProfileSaveRequest(QString initialName) {
  platform::qt::FileDialogRequest request;
  request.initialName = std::move(initialName);
  request.nameFilters = ProfileFilters();
  request.defaultSuffix = QStringLiteral("zpr");
  request.confirmOverwrite = true;
  return request;
}

platform::qt::FileDialogRequest ProfileOpenRequest(const std::filesystem::path& folder) {
  platform::qt::FileDialogRequest request;
  request.initialFolder = folder;
  request.initialName = QStringLiteral("*.zpr");
  request.nameFilters = ProfileFilters();
  request.defaultSuffix = QStringLiteral("zpr");
  return request;
}

}  // namespace vardex::ui
