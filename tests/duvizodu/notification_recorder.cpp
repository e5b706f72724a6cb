// A stand-in desktop notification service for tests: owns org.freedesktop.Notifications on the
// session bus and appends every Notify call to a file, one line each, fields separated by tabs:
//   id, replaces_id, app_name, app_icon, summary, body, category hint, expire_timeout,
//   desktop-entry hint
// Ids count up from 1; a call that replaces an id keeps it. The file is created once the name is
// owned, so its existence says the service is ready. --mute records the calls but never answers
// them: a service that hangs.
// Usage: notification_recorder FILE [--mute]
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <cstdio>

namespace {

class Recorder : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  Recorder(const QString& fileName, bool mute) : file_(fileName), mute_(mute) {}
  bool Open() { return file_.open(QIODevice::WriteOnly | QIODevice::Append); }

 public slots:
  uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
              const QString& summary, const QString& body, const QStringList& actions,
              const QVariantMap& hints, int expireTimeout, const QDBusMessage& call) {
    (void)actions;
    if (mute_) call.setDelayedReply(true);  // and no reply follows
    const uint id = replacesId != 0 ? replacesId : ++lastId_;
    const QStringList fields{QString::number(id),
                             QString::number(replacesId),
                             appName,
                             appIcon,
                             summary,
                             body,
                             hints.value("category").toString(),
                             QString::number(expireTimeout),
                             hints.value("desktop-entry").toString()};
    file_.write((fields.join('\t') + '\n').toUtf8());
    file_.flush();
    return id;
  }
  QStringList GetCapabilities() { return {"body"}; }
  void CloseNotification(uint id) { (void)id; }

 private:
  QFile file_;
  bool mute_;
  uint lastId_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const bool mute = argc == 3 && QByteArray(argv[2]) == "--mute";
  if (argc != 2 && !mute) return 64;
  QDBusConnection bus = QDBusConnection::sessionBus();
  Recorder recorder(QString::fromLocal8Bit(argv[1]) + ".part", mute);
  if (!bus.isConnected() || !recorder.Open() ||
      !bus.registerObject("/org/freedesktop/Notifications", &recorder,
                          QDBusConnection::ExportAllSlots) ||
      !bus.registerService("org.freedesktop.Notifications")) {
    std::fputs("notification_recorder: cannot serve on the session bus\n", stderr);
    return 1;
  }
  // Ready: the record file appears under its name.
  if (!QFile::rename(QString::fromLocal8Bit(argv[1]) + ".part", QString::fromLocal8Bit(argv[1]))) {
    return 1;
  }
  return QCoreApplication::exec();
}

#include "notification_recorder.moc"
