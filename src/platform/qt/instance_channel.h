// The receiving side of the instance channel: the running instance listens on a local socket in
// the user's private folder. Each connection carries one message line; the handler runs on the
// event loop (queued, never inside the socket's read), and only after it has returned does the
// sender get the instance marker, so a send is synchronous for the sender while this event loop
// keeps running (the handler may show a message box).
#pragma once

#include "platform/os/instance_message.h"

#include <QObject>
#include <QPointer>

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>

class QLocalServer;
class QLocalSocket;

namespace vardex::platform::qt {

class InstanceServer : public QObject {
  Q_OBJECT

 public:
  using Handler = std::function<void(const os::InstanceMessage&)>;

  // `marker` is the answer line's value; only peers of user `allowedUid` are served.
  InstanceServer(std::uint32_t marker, uid_t allowedUid, QObject* parent = nullptr);
  ~InstanceServer() override;

  void SetHandler(Handler handler) { handler_ = std::move(handler); }

  // Listens at `socketPath`, replacing a socket file a dead instance left there: call only while
  // holding the instance lock, which makes this process the owner of the path.
  bool Listen(const std::filesystem::path& socketPath);
  void Close();
  bool IsListening() const;

  // A connection that sends no complete line within this time is dropped.
  static constexpr int kLineWaitMs = 3000;

 signals:
  // A connection was dropped without handling: foreign user, malformed or missing line.
  void PeerRefused();

 private:
  void OnNewConnection();
  void OnReadable(QLocalSocket* socket);
  void Handle(QPointer<QLocalSocket> socket, os::InstanceMessage message);
  void Refuse(QLocalSocket* socket);

  QLocalServer* server_;
  std::uint32_t marker_;
  uid_t allowedUid_;
  Handler handler_;
};

}  // namespace vardex::platform::qt
