// The application profiles in the tray utility: the on/off switch (a checkable action the window's
// menu and the tray menu share), the rules dialog, the desktop's focus source and the switcher
// that follows it. The switch and the rules live in the rules file, so they survive restarts
// and vardexctl edits the same state; the file is read again on the reload request.
//
// The focus source runs only while the switch is on. Everything here runs on the user-interface
// thread; the source's reports are queued onto it.
#pragma once

#include <QAction>
#include <QObject>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/focus/focus_source.h"
#include "session/app_profile_switcher.h"
#include "session/app_rules.h"

namespace vardex::session {
class KeyboardSession;
}

namespace vardex::ui {

class AppProfilesDialog;

struct AppProfilesContext {
  session::KeyboardSession& session;
  // The text of a language key, in the language of now.
  std::function<QString(std::string_view key)> text;
  // Tells the user a message (the damaged file, a failed save).
  std::function<void(const QString& message)> say;
  std::filesystem::path rulesFile;
  std::filesystem::path skinFolder;
  std::unique_ptr<platform::focus::FocusSource> source;
  // Told of each switch the keyboard took for an application (the companion's note).
  std::function<void(int profile, const std::string& application)> switched;
};

class AppProfiles final : public QObject,
                          private session::SettleDelay,
                          private platform::focus::FocusListener {
  Q_OBJECT

 public:
  explicit AppProfiles(AppProfilesContext context, QObject* parent = nullptr);
  ~AppProfiles() override;

  // Checkable: the switch. Disabled where the desktop does not tell the focus.
  QAction& SwitchAction() { return switch_; }
  // Opens the rules dialog.
  QAction& DialogAction() { return dialogAction_; }
  // Reads the rules file again (at start and on the reload request).
  void Reload();
  // The actions' texts in the language of now.
  void Relabel();

  bool Following() const { return following_; }
  session::AppProfileSwitcher& Switcher() { return *switcher_; }
  AppProfilesDialog& Dialog();

 private:
  // SettleDelay
  void Arm(std::chrono::milliseconds delay) override;
  void Disarm() override;
  // FocusListener, on the source's thread.
  void FocusChanged(const platform::focus::FocusedWindow& window) override;

  void Use(session::AppRules rules);
  void OnSwitchToggled(bool on);
  void OpenDialog();
  bool ApplyFromDialog(const session::AppRules& rules);

  AppProfilesContext context_;
  QAction switch_;
  QAction dialogAction_;
  QTimer settle_;
  std::unique_ptr<session::AppProfileSwitcher> switcher_;
  std::unique_ptr<AppProfilesDialog> dialog_;
  bool following_ = false;
  std::string damageReported_;
};

}  // namespace vardex::ui
