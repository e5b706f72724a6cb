/*
 * Runs a job's sequences against copied state and records what the windows must do afterwards.
 * Most overrides capture their arguments in a lambda and pass it to Then, which appends it to the
 * step list that the session takes at the end. What a sequence asks during the job is answered
 * from facts_ and schemes_, so overrides that change such state update it at once as well as
 * recording a step.
 */
#include "session/job_environment.h"

#include <string>

#include "session/keyboard_session.h"

namespace vardex::session {

// profiles_ is built from model_, files_ from profiles_, and controller_ from writer_ and
// lighting_. Members are initialised in the order the header declares them, so each must stay
// declared after those it is built from.
JobEnvironment::JobEnvironment(device::DeviceLink& link, device::ActiveProfile& activeProfile,
                               const LanguageSession& language, hostmodel::HostModel model,
                               devicemodel::LightingCopies lighting, JobFacts facts)
    : link_(link),
      facts_(facts),
      model_(std::move(model)),
      lighting_(lighting),
      schemes_(language.Settings()),
      profiles_{model_, link, activeProfile, language.Texts(), language.Paths(), *this},
      files_(profiles_),
      journal_(language.Paths().userDataFolder),
      writer_(link, activeProfile, *this, model_.macroDeletedInUse),
      controller_(link, activeProfile, model_, writer_, lighting_,
                  SequencePorts{*this, files_, *this, *this, *this, language.Texts(), profiles_}) {
  writer_.SetPendingWritePort(&journal_);
}

void JobEnvironment::SetApplyEnabled(bool enabled) {
  // The fact changes now so that ApplyEnabled answers correctly for the rest of the job; the
  // window follows later.
  facts_.applyEnabled = enabled;
  Then([enabled](KeyboardSession& session) { session.SetChangesPending(enabled); });
}

void JobEnvironment::ProfileListSelect(int slot) {
  Then([slot](KeyboardSession& session) { session.Signals().profileSelected.Emit(slot); });
}

bool JobEnvironment::AskYesNo(std::string_view /*languageKey*/) {
  // An unset answer counts as no.
  return facts_.applyFirst.value_or(false);
}

void JobEnvironment::ShowMessage(std::string_view languageKey) {
  // The key is copied into a string because the step runs later, when the text behind the view may
  // be gone.
  Then([key = std::string(languageKey)](KeyboardSession& session) {
    session.View().ShowMessage(key);
  });
}

void JobEnvironment::ShowMessage(std::string_view languageKey, hostmodel::MessageStyle /*style*/) {
  ShowMessage(languageKey);
}

void JobEnvironment::RunApply() { controller_.Apply(); }

void JobEnvironment::RefreshKeyView() {
  Then([](KeyboardSession& session) { session.View().RefreshKeyView(); });
}

void JobEnvironment::SetProfileMenu(const ProfileMenu& menu) {
  Then([menu](KeyboardSession& session) { session.ShowProfileMenu(menu); });
}

void JobEnvironment::MarkProfileButton(int profile) {
  Then([profile](KeyboardSession& session) { session.View().MarkProfileButton(profile); });
}

void JobEnvironment::RefreshLightingPanel() {
  Then([](KeyboardSession& session) { session.View().RefreshLightingPanel(); });
}

void JobEnvironment::RecomputeKeyMarks() {
  Then([](KeyboardSession& session) { session.View().RecomputeKeyMarks(); });
}

void JobEnvironment::ShowMainWindow() {
  Then([](KeyboardSession& session) { session.View().ShowWindow(); });
}

void JobEnvironment::FillSchemeList(int profile) {
  // Filled here for Colours(), which the job reads while it runs; the recorded step fills the
  // panel's own list.
  schemes_.FillSchemeList(profile);
  Then([profile](KeyboardSession& session) { session.Panel().FillSchemeList(profile); });
}

void JobEnvironment::TurnLightingSwitchOff() {
  facts_.lightingSwitchOn = false;
  Then([](KeyboardSession& session) { session.Panel().TurnLightingSwitchOff(); });
}

// The session shows the busy picture from the moment it queues a writing job until that job's
// steps have run.
void JobEnvironment::RequestShow() {}
void JobEnvironment::RequestHide() {}

}  // namespace vardex::session
