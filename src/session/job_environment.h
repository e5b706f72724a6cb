// What one keyboard job works with on the device worker: its own copies of the host model and
// the lighting copies, the facts of the windows as they were when the job was queued (and the
// answers to the questions asked before it), and a record of what the windows must do once the
// job has ended. The sequences (SequenceController, SelectProfile) run on it unchanged: their
// window, file, scheme and busy ports are this object, so nothing of a job reaches a window while
// it runs.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "device/active_profile.h"
#include "device/device_link.h"
#include "devicemodel/keyboard_writer.h"
#include "devicemodel/lighting_io.h"
#include "hostmodel/host_model.h"
#include "hostmodel/message_port.h"
#include "session/interrupted_write.h"
#include "session/language_session.h"
#include "session/sequence_adapters.h"
#include "session/sequence_controller.h"
#include "session/sequence_ports.h"

namespace vardex::session {

class KeyboardSession;

// The windows' state as the job starts with it.
struct JobFacts {
  bool applyEnabled = false;
  bool editorOpen = false;
  bool profileListOpen = false;
  bool profileListChanged = false;
  bool lightingSwitchOn = false;
  // The answer to "PROFILE_SELECT_PROMPT" when it was asked before the job: true applies the
  // pending edits first, false discards them. Unset: the job never needs it.
  std::optional<bool> applyFirst;
};

// A step the session runs on its own thread once the job has ended, in the order recorded.
using SessionStep = std::function<void(KeyboardSession&)>;

class JobEnvironment final : public SequenceWindow,
                             public UserSchemePort,
                             public BusyIndicator,
                             public hostmodel::KeyButtonPanel,
                             public hostmodel::MessagePort {
 public:
  JobEnvironment(device::DeviceLink& link, device::ActiveProfile& activeProfile,
                 const LanguageSession& language, hostmodel::HostModel model,
                 devicemodel::LightingCopies lighting, JobFacts facts);
  JobEnvironment(const JobEnvironment&) = delete;
  JobEnvironment& operator=(const JobEnvironment&) = delete;

  SequenceController& Controller() { return controller_; }
  device::DeviceLink& Link() { return link_; }
  devicemodel::DeviceKeyboardWriter& Writer() { return writer_; }
  ProfileManagerContext& Profiles() { return profiles_; }
  hostmodel::HostModel& Model() { return model_; }
  devicemodel::LightingCopies& Lighting() { return lighting_; }
  const JobFacts& Facts() const { return facts_; }
  // The steps recorded so far; the session takes them when the job ends.
  std::vector<SessionStep> TakeSteps() { return std::move(steps_); }
  // The job changed the host model (it was loaded, reset or written): the session installs the
  // job's copy.
  bool ModelChanged() const { return modelChanged_; }
  void MarkModelChanged() { modelChanged_ = true; }
  // Records a step of the job's own.
  void Then(SessionStep step) { steps_.push_back(std::move(step)); }

  // SequenceWindow (ProfileWindowPort)
  bool ApplyEnabled() const override { return facts_.applyEnabled; }
  void SetApplyEnabled(bool enabled) override;
  bool EditorOpen() const override { return facts_.editorOpen; }
  bool ProfileListOpen() const override { return facts_.profileListOpen; }
  bool ProfileListChanged() const override { return facts_.profileListChanged; }
  void ProfileListSelect(int slot) override;
  // Only the profile switch's question comes here, and it was asked before the job.
  bool AskYesNo(std::string_view languageKey) override;
  void ShowMessage(std::string_view languageKey) override;
  // Already on the worker: Apply runs here and now.
  void RunApply() override;
  void RefreshKeyView() override;
  void SetProfileMenu(const ProfileMenu& menu) override;
  void MarkProfileButton(int profile) override;
  void RefreshLightingPanel() override;
  void RecomputeKeyMarks() override;
  void ShowMainWindow() override;

  // UserSchemePort: the colours are computed here from the user colour file; the lighting panel
  // follows once the job has ended.
  void FillSchemeList(int profile) override;
  const devicemodel::KeyColourImage& Colours() const override { return schemes_.Colours(); }
  bool LightingSwitchOn() const override { return facts_.lightingSwitchOn; }
  void TurnLightingSwitchOff() override;

  // BusyIndicator
  void RequestShow() override;
  void RequestHide() override;

  // KeyButtonPanel: jobs never touch key buttons; the session refreshes them afterwards.
  std::span<const uint16_t> KeyButtonIds() const override { return {}; }
  void ShowAssignment(const hostmodel::KeyButton&, const hostmodel::AssignmentDisplay&) override {}
  void UpdateExtraKeyEnabling() override {}
  void EnableApply() override { SetApplyEnabled(true); }

  // MessagePort (the keyboard writer's refusals)
  void ShowMessage(std::string_view languageKey, hostmodel::MessageStyle style) override;

 private:
  device::DeviceLink& link_;
  JobFacts facts_;
  hostmodel::HostModel model_;
  devicemodel::LightingCopies lighting_;
  UserColourSchemes schemes_;
  ProfileManagerContext profiles_;
  ProfileCacheSteps files_;
  WriteJournalFile journal_;
  devicemodel::DeviceKeyboardWriter writer_;
  SequenceController controller_;
  std::vector<SessionStep> steps_;
  bool modelChanged_ = false;
};

}  // namespace vardex::session
