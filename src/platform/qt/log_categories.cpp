/*
 * Defines one Qt logging category per layer and bridges the core's log into two of them. The core
 * calls back with an area, a level and a line; the area picks the category and the level the
 * matching qC macro. The second callback uses the same mapping to tell whether a line is wanted.
 */
#include "platform/qt/log_categories.h"

#include <QString>

#include "platform/os/log.h"

namespace vardex::platform::qt {

Q_LOGGING_CATEGORY(deviceLog, "vardex.device", QtWarningMsg)
Q_LOGGING_CATEGORY(sessionLog, "vardex.session", QtWarningMsg)
Q_LOGGING_CATEGORY(uiLog, "vardex.ui", QtWarningMsg)

const QLoggingCategory& DeviceLog() { return deviceLog(); }
const QLoggingCategory& SessionLog() { return sessionLog(); }
const QLoggingCategory& UiLog() { return uiLog(); }

namespace {

const QLoggingCategory& CategoryOf(os::LogArea area) {
  // Anything but Device lands in the session category, so a newly added area would too.
  return area == os::LogArea::Device ? deviceLog() : sessionLog();
}

bool Enabled(const QLoggingCategory& category, os::LogLevel level) {
  switch (level) {
    case os::LogLevel::Debug: return category.isDebugEnabled();
    case os::LogLevel::Info: return category.isInfoEnabled();
    case os::LogLevel::Warning: return category.isWarningEnabled();
  }
  return false;
}

}  // namespace

void RouteCoreLogToCategories() {
  os::SetLogSink(
      [](os::LogArea area, os::LogLevel level, std::string_view line) {
        const QLoggingCategory& category = CategoryOf(area);
        const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
        switch (level) {
          // Without noquote() the QString would be printed in quotes, with its special characters
          // escaped.
          case os::LogLevel::Debug: qCDebug(category).noquote() << text; break;
          case os::LogLevel::Info: qCInfo(category).noquote() << text; break;
          case os::LogLevel::Warning: qCWarning(category).noquote() << text; break;
        }
      },
      [](os::LogArea area, os::LogLevel level) { return Enabled(CategoryOf(area), level); });
}

void EnableVerboseLogging() {
  QLoggingCategory::setFilterRules(QStringLiteral("vardex.*.debug=true\nvardex.*.info=true"));
}

}  // namespace vardex::platform::qt
