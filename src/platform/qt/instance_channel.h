// The receiving side of the instance channel: the running instance listens on a local socket in
// the user's private folder. Each connection carries one message line; the handler runs on the
// event loop (queued, never inside the socket's read), and only after it has returned does the
// sender get the instance marker, so a send is synchronous for the sender while this event loop
// keeps running (the handler may show a message box).
//
// The sockets are plain POSIX ones watched by the event loop: the channel needs nothing of a
// network library, and leaving Qt's out spares every start its loading.
#pragma once

#include "platform/os/instance_message.h"
#include "platform/os/unique_fd.h"

#include <QObject>
#include <QPointer>

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace vardex::platform::qt {

class InstanceServer : public QObject {
  Q_OBJECT

 public:
  using Handler = std::function<void(const os::InstanceMessage&)>;

  // `marker` is the answer line's value; only peers of user `allowedUid` are served.
  InstanceServer(std::uint32_t marker, uid_t allowedUid, QObject* parent = nullptr);
  ~InstanceServer() override;

  void SetHandler(Handler handler) { handler_ = std::move(handler); }

  // Listens at `socketPath` (mode 0600), replacing a socket file a dead instance left there:
  // call only while holding the instance lock, which makes this process the owner of the path.
  bool Listen(const std::filesystem::path& socketPath);
  void Close();
  bool IsListening() const;

  // A connection that sends no complete line within this time is dropped.
  static constexpr int kLineWaitMs = 3000;

 signals:
  // A connection was dropped without handling: foreign user, malformed or missing line.
  void PeerRefused();

 private:
  class Connection;

  void OnNewConnection();
  void OnReadable(Connection* connection);
  void Handle(QPointer<Connection> connection, os::InstanceMessage message);
  void Refuse(Connection* connection);

  os::UniqueFd listening_;
  QSocketNotifier* listenNotifier_ = nullptr;
  std::filesystem::path socketPath_;
  std::uint32_t marker_;
  uid_t allowedUid_;
  Handler handler_;
};

}  // namespace vardex::platform::qt
