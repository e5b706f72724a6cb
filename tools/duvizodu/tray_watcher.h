// Tells when the tray utility's process has ended: a pidfd watched by the event loop where the
// kernel has pidfd_open, else a look at /proc every 2 s.
#pragma once

#include <sys/types.h>

#include <QObject>

#include "platform/os/unique_fd.h"

class QSocketNotifier;
class QTimer;

namespace vardex::duvizodu {

inline constexpr int kTrayFallbackCheckMs = 2000;

class TrayWatcher : public QObject {
  Q_OBJECT

 public:
  explicit TrayWatcher(pid_t pid, QObject* parent = nullptr);

  // Starts watching. Gone follows from the event loop at once when pid no longer is the tray
  // utility.
  void Start();
  bool UsesPidFd() const { return pidFd_.Valid(); }

 signals:
  void Gone();

 private:
  void Check();

  pid_t pid_;
  platform::os::UniqueFd pidFd_;
  QSocketNotifier* notifier_ = nullptr;
  QTimer* fallback_ = nullptr;
};

}  // namespace vardex::duvizodu
