/*
 * Hands paths and addresses to the desktop through QDesktopServices and starts programs through
 * QProcess, reporting a refusal or failure as false.
 */
#include "platform/qt/shell_service.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace vardex::platform::qt {

bool QtShellService::OpenPath(const std::filesystem::path& path) {
  if (path.empty()) return false;
  // fromLocalFile keeps a # in a file name as part of the path instead of starting a fragment
  // there.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path.string())));
}

bool QtShellService::OpenAddress(const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  // "example.org" parses as a valid relative URL, so the scheme is checked separately.
  if (address.isEmpty() || !url.isValid() || url.scheme().isEmpty()) return false;
  return QDesktopServices::openUrl(url);
}

bool QtShellService::StartDetached(const std::filesystem::path& program,
                                   const QStringList& arguments) {
  QProcess process;
  process.setProgram(QString::fromStdString(program.string()));
  process.setArguments(arguments);
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  return process.startDetached();
}

}  // namespace vardex::platform::qt
