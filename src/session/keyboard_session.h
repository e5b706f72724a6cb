// The tray utility's keyboard session: one object that holds everything the program knows and
// does about the keyboard, so that the windows are only views on it.
//
// It owns the device monitor and the consumer-report reader (whose neutral events it turns into
// the window behaviour: open, hide, messages, tray pictures), the one device worker on which
// every keyboard transfer runs as a job, the lighting copies with the lighting panel's logic, the
// changes-pending state of the user's edits and the reload requests of other programs.
//
// Threads: every public function runs on the session's own thread (the user-interface thread).
// Device threads only post to it. A job runs on the worker with its own copies of the host model
// and the lighting copies and with the windows' facts as they were when it was queued; questions
// are asked before a job is queued, or a job ends and its follow-up is queued after the answer.
// When a job has ended, the session installs the job's copies and replays what the job asked of
// the windows, in order. The host model therefore belongs to this thread alone and has no lock.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/active_profile.h"
#include "device/consumer_report_reader.h"
#include "device/device_link.h"
#include "device/device_monitor.h"
#include "device/keyboard_events.h"
#include "device/result_codes.h"
#include "devicemodel/lighting_io.h"
#include "hostmodel/host_model.h"
#include "session/device_worker.h"
#include "session/job_environment.h"
#include "session/language_session.h"
#include "session/lighting_panel_model.h"
#include "session/profile_follower.h"
#include "session/profile_manager.h"
#include "session/session_signal.h"
#include "session/session_view.h"

namespace vardex::session {

struct KeyboardSessionContext {
  device::DeviceLink& link;
  hostmodel::HostModel& model;
  const LanguageSession& language;
  OwnerThread& owner;
  device::MonitorTiming monitorTiming{};
  std::chrono::milliseconds readerScanInterval{1000};
  // "/Start": the window never opens by itself.
  bool suppressAutoShow = false;
};

// What the session tells the views that subscribe to it (the dialogs and the profile menu; the
// main window hears the same through SessionView). Emitted on the session's thread.
struct SessionSignals {
  // The keyboard left, or the program ends: every dialog about the keyboard closes as by Cancel.
  Signal<> dialogsClosing;
  // The profile switch made this slot the keyboard's active profile while the profile list was
  // open: the list ticks the slot's row and drops its unapplied changes.
  Signal<int> profileSelected;
  // The profile menu was rebuilt (after the main window's profile button took its label).
  Signal<const ProfileMenu&> profileMenuChanged;
};

// The jobs whose end the windows and tests hear of.
enum class JobKind {
  Connection,
  Apply,
  Restore,
  Defaults,
  ProfileSwitch,
  KeyboardAnnouncement,
  FinishWrite,  // an interrupted write sent again after the user's yes
  Other
};

class KeyboardSession final : private device::KeyboardEvents {
 public:
  using JobListener = std::function<void(JobKind kind, bool done)>;
  using RestoreWork = std::function<bool(JobEnvironment& job)>;

  explicit KeyboardSession(KeyboardSessionContext context);
  ~KeyboardSession() override;
  KeyboardSession(const KeyboardSession&) = delete;
  KeyboardSession& operator=(const KeyboardSession&) = delete;

  // The windows; must be attached before Start.
  void AttachView(SessionView& view) { view_ = &view; }
  // Starts the device monitor and the report reader.
  void Start();
  // The exit: stops the device threads, drops queued jobs and waits for a running one. Nothing
  // the jobs posted runs afterwards.
  void Stop();

  // --- state
  bool Connected() const { return connected_; }
  // Stop has run: the program is ending, the windows take no new command.
  bool Stopped() const { return stopped_; }
  // "Found, but no permission" with the rule and the reload command, while that is why no
  // keyboard is connected; empty otherwise.
  const std::string& PermissionProblem() const { return permissionProblem_; }
  // A job that works on the host model (connection read-back, Apply, restore, defaults, profile
  // switch, the keyboard's announcements) is queued or running: the windows refuse new commands.
  bool Busy() const { return modelJobs_ > 0; }
  bool ChangesPending() const { return changesPending_; }
  // The user's edits (true) or their end (false): the Apply button follows; a reload that waited
  // for the edits to end runs.
  void SetChangesPending(bool pending);
  bool ReloadPending() const { return reloadPending_; }
  bool EditorOpen() const { return editorsOpen_ > 0; }
  void EditorOpened();
  // The last editor closed: a keyboard profile switch refused meanwhile is read again, a waiting
  // reload runs.
  void EditorClosed();
  // The profile list dialog tells the session when it opens and closes and whether it has
  // unapplied changes (its Apply button); the profile switch asks about them and jobs see them.
  void ProfileListOpened() { ++profileListsOpen_; }
  void ProfileListClosed();
  void SetProfileListChanged(bool changed) { profileListChanged_ = changed; }
  bool ProfileListOpen() const { return profileListsOpen_ > 0; }
  bool ProfileListChanged() const { return profileListChanged_; }
  size_t JobsPending() const { return worker_ ? worker_->Pending() : 0; }
  void SetJobListener(JobListener listener) { jobListener_ = std::move(listener); }

  device::DeviceLink& Link() { return link_; }
  device::ActiveProfile& Active() { return activeProfile_; }
  hostmodel::HostModel& Model() { return model_; }
  devicemodel::LightingCopies& Lighting() { return lighting_; }
  LightingPanelModel& Panel() { return panel_; }
  ProfileManagerContext& Profiles() { return profiles_; }
  const LanguageSession& Language() const { return language_; }
  SessionView& View() { return *view_; }
  SessionSignals& Signals() { return signals_; }

  // --- the user's commands
  // Apply: saves the profile cache and writes the keyboard from a copy of the host model.
  // `then` runs with the result once the job has ended. False (nothing queued) while busy.
  bool Apply(std::function<void(bool done)> then = {});
  // A profile button (0..2).
  void ProfileButton(int profile);
  // The one profile switch for the profile list, the profile menu and the lighting switch: asks
  // about pending edits first, then switches as a job. False when refused at once.
  bool SwitchProfile(int slot);
  // The profile list's Apply: slot (or none, -1) becomes the keyboard's active profile, the
  // host model is read back from the keyboard, the profile menu rebuilt, the edits end.
  void ApplyProfileList(int slot);
  // The defaults button; with ask the "MAIN_PROMPT_DEFAULT" question comes first.
  void RestoreDefaults(bool ask, bool forceLighting = false);
  void SetReportRate(int code);
  // Runs work on a job with a copy of the host model (a restore: load a file, save, write), with
  // the busy picture; the model is installed afterwards and `then` runs with work's result.
  bool RunRestore(RestoreWork work, std::function<void(bool done)> then);
  // The key editor's OK or Apply, in the host model of the active profile (the keyboard is written
  // by Apply): installs the editor's macro list as the library (records of deleted macros reset,
  // their key buttons shown unassigned); false, nothing changed, when it cannot be installed.
  bool CommitMacroList(std::vector<hostmodel::MacroRecord>& working);
  // A key's record was stored: the key buttons' lit states and tooltips follow, changes pending.
  void KeyRecordStored();
  // Labels the main window's profile button from a rebuilt profile menu, then tells the
  // subscribers.
  void ShowProfileMenu(const ProfileMenu& menu);
  // The instance's open request: the window, and the keyboard woken with a device block read.
  void Open();
  // The Open action: the window when the keyboard is there, else the no-device message.
  void OpenAction();
  // Another program changed the keyboard's key maps or macros. Read back at once when nothing is
  // pending; otherwise the next Apply merges: what the user changed wins, the rest is what the
  // keyboard holds now.
  void RequestReload();

  // --- the application profiles
  // The one follower told of hand switches and of the end of what made it wait; null: none.
  void SetProfileFollower(ProfileFollower* follower) { follower_ = follower; }
  // A switch for the focused application would run now without a question: the keyboard is
  // there, no job is queued, no edits are pending (window or profile list), no editor is open.
  bool ReadyForApplicationSwitch() const;
  // Switches to profile (0..2) for the application named, exactly as the profile button does,
  // as a job; the follower hears ApplicationSwitchEnded. False (nothing queued) unless ready.
  bool SwitchProfileForApplication(int profile, std::string application);

  // Runs a keyboard transfer that touches neither the host model nor the lighting copies (the
  // lighting panel's writes) on the worker, behind the jobs before it; `then` runs here with its
  // result.
  void RunTransfer(std::function<device::DeviceResult(device::DeviceLink&)> transfer,
                   std::function<void(device::DeviceResult result)> then = {});

 private:
  // device::KeyboardEvents, on the device threads.
  void KeyboardArrived(const device::KeyboardArrival& arrival) override;
  void KeyboardLeft() override;
  void NoKeyboardAtStart() override;
  void KeyboardAnnounced(device::KeyboardAnnouncement announcement) override;

  void OnArrived();
  void OnLeft();
  void OnActivity(bool started);
  void ShowTray(TrayPicture picture);
  // After a connection: asks whether to finish a write of this keyboard that was cut short
  // (session/interrupted_write.h), and finishes it as a job or forgets it. A question closed by
  // a removal leaves it for the next connection.
  void OfferToFinishInterruptedWrite();
  // Looks for a keyboard this user may not open and tells the view when that changed.
  void CheckPermission();

  JobFacts CurrentFacts() const;
  // Queues body on a job over copies of the host model and the lighting copies; afterwards the
  // copies are installed, the recorded steps run, then `then` and the job listener.
  void QueueModelJob(JobKind kind, JobFacts facts, std::function<bool(JobEnvironment&)> body,
                     std::function<void(bool done)> then = {});
  // current: the job belongs to the connection of now (no removal or arrival since it was queued).
  void FinishModelJob(JobKind kind, JobEnvironment& job, bool done,
                      const std::function<void(bool)>& then, bool current);
  void MergeWithKeyboard(JobEnvironment& job, const hostmodel::HostModel& base);
  void ReadAnnouncedProfile();
  // The question before a profile switch when edits are pending; nullopt when none is needed.
  std::optional<bool> AskApplyFirst(int targetProfile);
  void ReadBack();
  void FollowAnnouncedProfile(int profile);
  void RunPendingReload();
  bool ReloadAllowed() const;
  // The profile button's job; then runs after it with its result.
  void QueueProfileButton(int profile, JobFacts facts, std::function<void(bool done)> then = {});
  void TellSettled();
  void TellHandSwitch(int profile);

  device::DeviceLink& link_;
  hostmodel::HostModel& model_;
  const LanguageSession& language_;
  OwnerThread& owner_;
  device::MonitorTiming monitorTiming_;
  std::chrono::milliseconds readerScanInterval_;
  SessionView* view_ = nullptr;
  device::ActiveProfile activeProfile_;
  devicemodel::LightingCopies lighting_;
  LightingPanelModel panel_;
  std::unique_ptr<ProfileWindowPort> profileWindow_;
  ProfileManagerContext profiles_;
  // The host model as last read from or written to the keyboard: the base of a merge.
  hostmodel::HostModel baseline_;
  std::unique_ptr<DeviceWorker> worker_;
  std::unique_ptr<device::DeviceMonitor> monitor_;
  std::unique_ptr<device::ConsumerReportReader> reader_;
  // Shared with the posts of the device threads and the jobs: false once the session stops, so
  // that nothing posted runs on a session that is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  JobListener jobListener_;
  ProfileFollower* follower_ = nullptr;
  SessionSignals signals_;

  bool connected_ = false;
  std::string permissionProblem_;
  // Counts arrivals and removals: a job remembers the connection it was queued in.
  uint64_t connection_ = 0;
  bool suppressAutoShow_ = false;
  bool stopped_ = false;
  bool changesPending_ = false;
  bool reloadPending_ = false;
  // A keyboard profile switch was refused while an editor was open: read it again afterwards.
  bool announcedProfilePending_ = false;
  int editorsOpen_ = 0;
  int profileListsOpen_ = 0;
  bool profileListChanged_ = false;
  int modelJobs_ = 0;
  TrayPicture trayRemembered_ = TrayPicture::Disconnected;
  TrayPicture trayShown_ = TrayPicture::Disconnected;
};

}  // namespace vardex::session
