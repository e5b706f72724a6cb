/*
 * Keeps the rules file, the switch, the focus source and the switcher in step. A toggle or an
 * Apply from the dialog is saved to the file first; Use then starts or stops the source, hands the
 * rules to the switcher and sets the check mark. Focus reports are queued from the source's thread
 * to this object's, where the switcher takes them.
 */
#include "ui/app_profiles/app_profiles.h"

#include <QMetaObject>

#include "session/keyboard_session.h"
#include "ui/app_profiles/app_profiles_dialog.h"

namespace vardex::ui {

AppProfiles::AppProfiles(AppProfilesContext context, QObject* parent)
    : QObject(parent), context_(std::move(context)) {
  switch_.setObjectName(QStringLiteral("app-profiles-switch"));
  switch_.setCheckable(true);
  dialogAction_.setObjectName(QStringLiteral("app-profiles"));
  settle_.setSingleShot(true);
  // SettleDelay is a private base, so the conversion has to happen here; std::make_unique could
  // not do it from AppProfiles.
  session::SettleDelay& delay = *this;
  switcher_ = std::make_unique<session::AppProfileSwitcher>(context_.session, delay);
  switcher_->SetSwitchListener([this](int profile, const std::string& application) {
    if (context_.switched) context_.switched(profile, application);
  });
  connect(&settle_, &QTimer::timeout, this, [this] { switcher_->SettleElapsed(); });
  connect(&switch_, &QAction::toggled, this, &AppProfiles::OnSwitchToggled);
  connect(&dialogAction_, &QAction::triggered, this, &AppProfiles::OpenDialog);
  const bool available = context_.source->Desktop() != platform::focus::FocusDesktop::None;
  switch_.setEnabled(available);
  Relabel();
}

AppProfiles::~AppProfiles() {
  // A report ends in a call on switcher_, so the source is stopped before the switcher goes.
  context_.source->Stop();
  switcher_.reset();
}

void AppProfiles::Relabel() {
  switch_.setText(context_.text("APP_PROFILES_SWITCH"));
  dialogAction_.setText(context_.text("APP_PROFILES_MENU"));
  if (!switch_.isEnabled()) switch_.setToolTip(context_.text("APP_PROFILES_NOT_AVAILABLE"));
}

void AppProfiles::Reload() {
  session::AppRulesFile file = session::LoadAppRules(context_.rulesFile);
  if (file.state == session::AppRulesFileState::Damaged) {
    // Said once per fault, not at every reload; the file stays as it is.
    if (damageReported_ != file.error && context_.say) {
      context_.say(context_.text("APP_PROFILES_DAMAGED") + QStringLiteral("\n") +
                   QString::fromStdString(context_.rulesFile.string()) + QStringLiteral(": ") +
                   QString::fromStdString(file.error));
    }
    damageReported_ = file.error;
  } else {
    // A good read forgets the fault, so the same one is told again if it returns.
    damageReported_.clear();
  }
  Use(std::move(file.rules));
}

void AppProfiles::Use(session::AppRules rules) {
  // A file that says on still counts as off where the switch is disabled; the switcher's copy is
  // changed, not the file.
  const bool on = rules.enabled && switch_.isEnabled();
  if (!on) rules.enabled = false;
  // following_ keeps Start's answer: a running source is not started twice, and after a false the
  // next Use tries again.
  if (on && !following_) following_ = context_.source->Start(*this);
  if (!on && following_) {
    context_.source->Stop();
    following_ = false;
  }
  switcher_->SetRules(std::move(rules));
  // Unblocked, setChecked would emit toggled and OnSwitchToggled would write the file again.
  const QSignalBlocker quiet(&switch_);
  switch_.setChecked(on);
}

void AppProfiles::OnSwitchToggled(bool on) {
  // Read afresh, so that rules changed in the file meanwhile survive and just the flag differs.
  session::AppRulesFile file = session::LoadAppRules(context_.rulesFile);
  if (file.state == session::AppRulesFileState::Damaged) {
    Reload();  // says so (once) and stays off
    return;
  }
  file.rules.enabled = on;
  if (!session::SaveAppRules(context_.rulesFile, file.rules)) {
    if (context_.say) context_.say(context_.text("APP_PROFILES_NOT_SAVED"));
    Reload();
    return;
  }
  Use(std::move(file.rules));
}

AppProfilesDialog& AppProfiles::Dialog() {
  if (!dialog_) {
    dialog_ = std::make_unique<AppProfilesDialog>(AppProfilesDialogContext{
        context_.text, [this] { return context_.source->OpenWindows(); },
        [this](const session::AppRules& rules) { return ApplyFromDialog(rules); }, context_.say,
        context_.skinFolder / "AppProfiles.ini", context_.skinFolder});
  }
  return *dialog_;
}

void AppProfiles::OpenDialog() {
  session::AppRulesFile file = session::LoadAppRules(context_.rulesFile);
  if (file.state == session::AppRulesFileState::Damaged) Reload();  // the fault is told first
  Dialog().Open(file.rules, context_.source->Desktop());
}

bool AppProfiles::ApplyFromDialog(const session::AppRules& edited) {
  session::AppRules rules = edited;
  // The switch is not the dialog's: the file keeps what it says now.
  const session::AppRulesFile file = session::LoadAppRules(context_.rulesFile);
  // Any state but Loaded counts as off.
  rules.enabled = file.state == session::AppRulesFileState::Loaded && file.rules.enabled;
  if (!session::SaveAppRules(context_.rulesFile, rules)) {
    if (context_.say) context_.say(context_.text("APP_PROFILES_NOT_SAVED"));
    return false;
  }
  Reload();
  return true;
}

// Starting a running timer restarts it, so only the latest delay runs out.
void AppProfiles::Arm(std::chrono::milliseconds delay) { settle_.start(delay); }

void AppProfiles::Disarm() { settle_.stop(); }

// The window is captured by value because this call returns before the lambda runs; with this
// object as context, Qt drops calls still queued when it is destroyed.
void AppProfiles::FocusChanged(const platform::focus::FocusedWindow& window) {
  QMetaObject::invokeMethod(
      this, [this, window] { switcher_->FocusChanged(window); }, Qt::QueuedConnection);
}

}  // namespace vardex::ui
