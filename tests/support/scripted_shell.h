// A shell service for tests: records what would have been opened or started; results scripted.
#pragma once

#include "platform/qt/shell_service.h"

#include <QString>
#include <QStringList>

#include <filesystem>
#include <utility>
#include <vector>

namespace vardex::testing {

// Each call first appends its arguments to the matching list and then returns a preset flag, so
// nothing is really opened or started, and a request that reports failure is recorded all the
// same.
class ScriptedShell final : public platform::qt::ShellService {
 public:
  std::vector<std::filesystem::path> openedPaths;
  QStringList openedAddresses;
  std::vector<std::pair<std::filesystem::path, QStringList>> started;
  // One flag answers both OpenPath and OpenAddress, and it holds for every later call until the
  // test changes it.
  bool openResult = true;
  bool startResult = true;

  bool OpenPath(const std::filesystem::path& path) override {
    openedPaths.push_back(path);
    return openResult;
  }
  bool OpenAddress(const QString& address) override {
    openedAddresses.append(address);
    return openResult;
  }
  bool StartDetached(const std::filesystem::path& program,
                     const QStringList& arguments = {}) override {
    started.emplace_back(program, arguments);
    return startResult;
  }
};

}  // namespace vardex::testing
