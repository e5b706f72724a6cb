#include "platform/qt/instance_channel.h"

#include "platform/os/peer_credentials.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QVariant>

namespace vardex::platform::qt {

InstanceServer::InstanceServer(std::uint32_t marker, uid_t allowedUid, QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)), marker_(marker), allowedUid_(allowedUid) {
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &InstanceServer::OnNewConnection);
}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::Listen(const std::filesystem::path& socketPath) {
  const QString name = QString::fromStdString(socketPath.string());
  QLocalServer::removeServer(name);
  return server_->listen(name);
}

void InstanceServer::Close() { server_->close(); }

bool InstanceServer::IsListening() const { return server_->isListening(); }

void InstanceServer::OnNewConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!os::PeerIsUser(static_cast<int>(socket->socketDescriptor()), allowedUid_)) {
      Refuse(socket);
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadable(socket); });
    QTimer::singleShot(kLineWaitMs, socket, [this, socket] {
      if (socket->property("vardexHandling").toBool()) return;
      Refuse(socket);
    });
    OnReadable(socket);  // the line may have arrived with the connection
  }
}

void InstanceServer::OnReadable(QLocalSocket* socket) {
  if (socket->property("vardexHandling").toBool() || !socket->canReadLine()) {
    if (socket->bytesAvailable() > static_cast<qint64>(os::kMaxInstanceLine)) Refuse(socket);
    return;
  }
  const QByteArray line = socket->readLine(static_cast<qint64>(os::kMaxInstanceLine) + 1);
  const std::optional<os::InstanceMessage> message = os::ParseInstanceMessage(
      std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
  if (!message) {
    Refuse(socket);
    return;
  }
  socket->setProperty("vardexHandling", true);
  // Queued: the handler may open a nested event loop, which must not run inside this read.
  QMetaObject::invokeMethod(
      this, [this, guarded = QPointer<QLocalSocket>(socket), m = *message] { Handle(guarded, m); },
      Qt::QueuedConnection);
}

void InstanceServer::Handle(QPointer<QLocalSocket> socket, os::InstanceMessage message) {
  if (handler_) handler_(message);
  if (!socket || socket->state() != QLocalSocket::ConnectedState) return;
  const std::string answer = os::FormatMarkerLine(marker_);
  socket->write(answer.data(), static_cast<qint64>(answer.size()));
  socket->flush();
  socket->disconnectFromServer();
}

void InstanceServer::Refuse(QLocalSocket* socket) {
  emit PeerRefused();
  socket->abort();
  socket->deleteLater();
}

}  // namespace vardex::platform::qt
