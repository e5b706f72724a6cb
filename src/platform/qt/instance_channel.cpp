#include "platform/qt/instance_channel.h"

#include "platform/os/peer_credentials.h"

#include <QSocketNotifier>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace vardex::platform::qt {

// One accepted connection: its socket, what it has sent so far, and whether its line is being
// handled. It deletes itself (deleteLater) once dropped or answered.
class InstanceServer::Connection : public QObject {
 public:
  Connection(os::UniqueFd fd, QObject* parent)
      : QObject(parent), fd_(std::move(fd)), notifier_(fd_.Get(), QSocketNotifier::Read, this) {}

  int Fd() const { return fd_.Get(); }
  QSocketNotifier& Notifier() { return notifier_; }
  std::string& Received() { return received_; }
  bool handling = false;

  // Reads what has arrived (at most a little more than a line); false when the peer has closed
  // its side or the socket failed.
  bool ReadAvailable() {
    char chunk[64];
    for (;;) {
      const ssize_t n = ::recv(fd_.Get(), chunk, sizeof chunk, MSG_DONTWAIT);
      if (n > 0) {
        received_.append(chunk, static_cast<std::size_t>(n));
        if (received_.size() > os::kMaxInstanceLine) return true;  // refused by the caller
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
  }

  // Sends the answer line (a few bytes: the socket's buffer takes them whole) and hangs up.
  void Answer(const std::string& line) {
    (void)::send(fd_.Get(), line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    Close();
  }

  void Close() {
    notifier_.setEnabled(false);
    ::shutdown(fd_.Get(), SHUT_RDWR);
    deleteLater();
  }

 private:
  os::UniqueFd fd_;
  QSocketNotifier notifier_;
  std::string received_;
};

InstanceServer::InstanceServer(std::uint32_t marker, uid_t allowedUid, QObject* parent)
    : QObject(parent), marker_(marker), allowedUid_(allowedUid) {}

InstanceServer::~InstanceServer() { Close(); }

bool InstanceServer::Listen(const std::filesystem::path& socketPath) {
  Close();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string& path = socketPath.native();
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  os::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd.Valid()) return false;
  ::unlink(path.c_str());  // a dead instance's socket; the instance lock makes the path ours
  if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd.Get(), SOMAXCONN) != 0) {
    return false;
  }
  listening_ = std::move(fd);
  socketPath_ = socketPath;
  listenNotifier_ = new QSocketNotifier(listening_.Get(), QSocketNotifier::Read, this);
  connect(listenNotifier_, &QSocketNotifier::activated, this, &InstanceServer::OnNewConnection);
  return true;
}

void InstanceServer::Close() {
  if (!listening_.Valid()) return;
  delete listenNotifier_;
  listenNotifier_ = nullptr;
  listening_.Reset();
  ::unlink(socketPath_.c_str());
  socketPath_.clear();
}

bool InstanceServer::IsListening() const { return listening_.Valid(); }

void InstanceServer::OnNewConnection() {
  for (;;) {
    os::UniqueFd fd(::accept4(listening_.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (!fd.Valid()) {
      if (errno == EINTR) continue;
      return;  // none left (EAGAIN), or the peer gave up before being taken
    }
    auto* connection = new Connection(std::move(fd), this);
    if (!os::PeerIsUser(connection->Fd(), allowedUid_)) {
      Refuse(connection);
      continue;
    }
    connect(&connection->Notifier(), &QSocketNotifier::activated, this,
            [this, connection] { OnReadable(connection); });
    QTimer::singleShot(kLineWaitMs, connection, [this, connection] {
      if (!connection->handling) Refuse(connection);
    });
    OnReadable(connection);  // the line may have arrived with the connection
  }
}

void InstanceServer::OnReadable(Connection* connection) {
  if (connection->handling) return;
  const bool open = connection->ReadAvailable();
  std::string& received = connection->Received();
  const std::size_t end = received.find('\n');
  if (end == std::string::npos || end + 1 > os::kMaxInstanceLine) {
    if (received.size() > os::kMaxInstanceLine || end != std::string::npos) {
      Refuse(connection);
    } else if (!open) {
      connection->Close();  // gone before sending its line: nothing to answer
    }
    return;
  }
  const std::optional<os::InstanceMessage> message =
      os::ParseInstanceMessage(std::string_view(received).substr(0, end + 1));
  if (!message) {
    Refuse(connection);
    return;
  }
  connection->handling = true;
  connection->Notifier().setEnabled(false);  // the answer is all that is left to do
  // Queued: the handler may open a nested event loop, which must not run inside this read.
  QMetaObject::invokeMethod(
      this,
      [this, guarded = QPointer<Connection>(connection), m = *message] { Handle(guarded, m); },
      Qt::QueuedConnection);
}

void InstanceServer::Handle(QPointer<Connection> connection, os::InstanceMessage message) {
  if (handler_) handler_(message);
  if (!connection) return;
  connection->Answer(os::FormatMarkerLine(marker_));
}

void InstanceServer::Refuse(Connection* connection) {
  emit PeerRefused();
  connection->Close();
}

}  // namespace vardex::platform::qt
