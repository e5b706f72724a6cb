// The shell's "open": files, folders and web addresses go to the desktop's handler; programs are
// started detached, with no window of ours and their output discarded.
#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>

namespace vardex::platform::qt {

class ShellService {
 public:
  virtual ~ShellService() = default;
  // A local file or folder, opened by the desktop's handler for its type. False when no handler
  // accepted it.
  virtual bool OpenPath(const std::filesystem::path& path) = 0;
  // A web address ("https://…"); false for an empty or invalid address or when nothing accepted.
  virtual bool OpenAddress(const QString& address) = 0;
  // Starts `program` detached from this process (it outlives us), in our working folder, with
  // standard input, output and error on the null device. False when it could not be started.
  virtual bool StartDetached(const std::filesystem::path& program,
                             const QStringList& arguments = {}) = 0;
};

class QtShellService final : public ShellService {
 public:
  bool OpenPath(const std::filesystem::path& path) override;
  bool OpenAddress(const QString& address) override;
  bool StartDetached(const std::filesystem::path& program,
                     const QStringList& arguments = {}) override;
};

}  // namespace vardex::platform::qt
