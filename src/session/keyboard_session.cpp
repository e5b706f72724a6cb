#include "session/keyboard_session.h"

#include "device/access_diagnosis.h"
#include "device/connection_reads.h"
#include "device/result_codes.h"
#include "devicemodel/device_block.h"
#include "hostmodel/key_button_text.h"
#include "hostmodel/model_merge.h"
#include "persistence/profile_file.h"
#include "session/interrupted_write.h"
#include "session/profile_device.h"

namespace vardex::session {
namespace {

bool IsOnBoardProfile(int profile) { return profile >= 0 && profile < device::kMaxProfiles; }

// The profile switch's window port for what runs on the session's thread (the profile menu and
// the profile list dialog): everything goes to the session and its view at once.
class SessionProfileWindow final : public ProfileWindowPort {
 public:
  explicit SessionProfileWindow(KeyboardSession& session) : session_(session) {}
  bool ApplyEnabled() const override { return session_.ChangesPending(); }
  void SetApplyEnabled(bool enabled) override { session_.SetChangesPending(enabled); }
  bool EditorOpen() const override { return session_.EditorOpen(); }
  bool ProfileListOpen() const override { return session_.ProfileListOpen(); }
  bool ProfileListChanged() const override { return session_.ProfileListChanged(); }
  void ProfileListSelect(int slot) override { session_.Signals().profileSelected.Emit(slot); }
  bool AskYesNo(std::string_view key) override { return session_.View().AskYesNo(key); }
  void ShowMessage(std::string_view key) override { session_.View().ShowMessage(key); }
  void RunApply() override { session_.Apply(); }
  void RefreshKeyView() override { session_.View().RefreshKeyView(); }
  void SetProfileMenu(const ProfileMenu& menu) override { session_.ShowProfileMenu(menu); }

 private:
  KeyboardSession& session_;
};

}  // namespace

KeyboardSession::KeyboardSession(KeyboardSessionContext context)
    : link_(context.link),
      model_(context.model),
      language_(context.language),
      owner_(context.owner),
      monitorTiming_(context.monitorTiming),
      readerScanInterval_(context.readerScanInterval),
      panel_(link_, activeProfile_, lighting_, language_.Settings()),
      profileWindow_(std::make_unique<SessionProfileWindow>(*this)),
      profiles_{model_,         link_, activeProfile_, language_.Texts(), language_.Paths(),
                *profileWindow_},
      worker_(std::make_unique<DeviceWorker>()),
      suppressAutoShow_(context.suppressAutoShow) {
  // Turning the lighting switch on runs the profile switch for the keyboard's active profile.
  panel_.SetProfileSwitch([this](int profile) { return SwitchProfile(profile); });
  // The panel's writes are keyboard transfers like any other: jobs on the worker, in order.
  panel_.SetTransferRunner([this](LightingPanelModel::Transfer transfer,
                                  std::function<void(device::DeviceResult)> done) {
    RunTransfer(std::move(transfer), std::move(done));
  });
}

KeyboardSession::~KeyboardSession() { Stop(); }

void KeyboardSession::Start() {
  if (monitor_ || stopped_) return;
  device::KeyboardEvents& events = *this;
  reader_ = std::make_unique<device::ConsumerReportReader>(link_.SharedBackend(), events,
                                                           readerScanInterval_);
  monitor_ = std::make_unique<device::DeviceMonitor>(link_, events, monitorTiming_);
  reader_->Start();
  monitor_->Start();
}

void KeyboardSession::Stop() {
  if (stopped_) return;
  stopped_ = true;
  *alive_ = false;
  if (reader_) reader_->Stop();
  if (monitor_) monitor_->Stop();
  worker_->Stop();
  signals_.dialogsClosing.Emit();
}

// --- device events: posted to this thread

void KeyboardSession::KeyboardArrived(const device::KeyboardArrival& /*arrival*/) {
  owner_.Post([this, alive = alive_] {
    if (*alive) OnArrived();
  });
}

void KeyboardSession::KeyboardLeft() {
  owner_.Post([this, alive = alive_] {
    if (*alive) OnLeft();
  });
}

void KeyboardSession::NoKeyboardAtStart() {
  owner_.Post([this, alive = alive_] {
    if (!*alive) return;
    suppressAutoShow_ = true;
    CheckPermission();
  });
}

void KeyboardSession::CheckPermission() {
  std::string text;
  if (const auto problem =
          device::FindPermissionProblem(link_.SharedBackend(), language_.Paths().installFolder)) {
    text = device::DescribePermissionProblem(*problem);
  }
  if (text == permissionProblem_) return;
  permissionProblem_ = text;
  view_->ShowPermissionProblem(text);
}

void KeyboardSession::KeyboardAnnounced(device::KeyboardAnnouncement announcement) {
  owner_.Post([this, alive = alive_, announcement] {
    if (!*alive) return;
    switch (announcement) {
      case device::KeyboardAnnouncement::ActivityStarted: OnActivity(true); break;
      case device::KeyboardAnnouncement::ActivityEnded: OnActivity(false); break;
      case device::KeyboardAnnouncement::LightingChanged:
        QueueModelJob(JobKind::KeyboardAnnouncement, CurrentFacts(), [](JobEnvironment& job) {
          job.Controller().KeyboardLightingChanged();
          return true;
        });
        break;
      case device::KeyboardAnnouncement::ProfileChanged: ReadAnnouncedProfile(); break;
    }
  });
}

// --- connection

void KeyboardSession::OnArrived() {
  connected_ = true;
  if (!permissionProblem_.empty()) {
    permissionProblem_.clear();
    view_->ShowPermissionProblem({});
  }
  ++connection_;
  reloadPending_ = false;  // the connection reads everything anyway
  ShowCachedProfile();
  QueueModelJob(
      JobKind::Connection, CurrentFacts(),
      [this](JobEnvironment& job) {
        const device::ConnectionReads reads = device::ReadAtConnection(link_);
        if (!link_.present) return false;  // gone again before it could be read
        if (!reads.defaultKeyMapRead) job.ShowMessage("MAIN_DEFAULT_MATRIX_PROMPT");
        job.Controller().OnConnected();
        job.SetProfileMenu(BuildProfileMenu(job.Profiles()));
        return true;
      },
      [this](bool done) {
        if (!done) return;
        ShowTray(TrayPicture::Connected);
        baseline_ = model_;
        OfferToFinishInterruptedWrite();
      });
  // The window opens at once, showing the profile cache, and fills in from the keyboard as the
  // read-back above answers; it refuses commands until then (Busy).
  if (!suppressAutoShow_) {
    suppressAutoShow_ = true;
    Open();
  }
}

void KeyboardSession::OfferToFinishInterruptedWrite() {
  const std::filesystem::path& folder = language_.Paths().userDataFolder;
  const JournalRead read = ReadWriteJournal(folder);
  if (read.state != JournalRead::Pending || !devicemodel::FitsKeyboard(read.write, link_)) return;
  const uint64_t connection = connection_;
  const bool finish = view_->AskYesNo("MAIN_PROMPT_FINISH_WRITE");
  if (stopped_ || !connected_ || connection != connection_) return;
  if (!finish) {
    // Forgotten while holding the keyboard: a write another program started meanwhile keeps
    // its own journal.
    QueueModelJob(JobKind::Other, CurrentFacts(),
                  [folder, asked = read.write](JobEnvironment& job) {
                    return DiscardInterruptedWrite(job.Link(), folder, asked);
                  });
    return;
  }
  view_->ShowBusy(true);
  QueueModelJob(
      JobKind::FinishWrite, CurrentFacts(),
      [folder](JobEnvironment& job) {
        if (FinishInterruptedWrite(job.Link(), folder).step != FinishResult::Finished) {
          job.ShowMessage("MAIN_FINISH_WRITE_FAILED");
          return false;
        }
        // What the keyboard holds now, as the connection reads it.
        job.Controller().OnConnected();
        job.SetProfileMenu(BuildProfileMenu(job.Profiles()));
        return true;
      },
      [this](bool done) {
        if (done) baseline_ = model_;
      });
}

void KeyboardSession::ShowCachedProfile() {
  // What the keyboard held when it was last read or written; a missing or damaged cache leaves
  // the model as it is (the default one at start).
  hostmodel::HostModel cached;
  const auto file = persistence::ProfileCachePath(language_.Paths().userDataFolder);
  if (persistence::ValidateProfileFile(file) != persistence::kProfileValid ||
      persistence::LoadProfileFile(cached, file) != 1) {
    return;
  }
  model_ = std::move(cached);
  view_->RefreshKeyView();
}

void KeyboardSession::OnLeft() {
  const bool wasConnected = connected_;
  connected_ = false;
  ++connection_;
  activeProfile_.Forget();
  announcedProfilePending_ = false;
  if (wasConnected) {
    // Questions and messages first, then the dialogs they may stand over.
    view_->CloseKeyboardDialogs();
    signals_.dialogsClosing.Emit();
    view_->HideWindow();
  }
  ShowTray(TrayPicture::Disconnected);
  suppressAutoShow_ = true;
}

void KeyboardSession::ShowTray(TrayPicture picture) {
  trayRemembered_ = picture;
  if (trayShown_ != picture) view_->SetTrayPicture(picture);
  trayShown_ = picture;
}

void KeyboardSession::OnActivity(bool started) {
  const TrayPicture picture = started ? TrayPicture::Activity : trayRemembered_;
  if (trayShown_ == picture) return;
  trayShown_ = picture;
  view_->SetTrayPicture(picture);
}

void KeyboardSession::Open() {
  if (stopped_) return;
  if (Busy()) {
    OpenAction();  // the wake-up read of the device block waits for no one and is skipped
    return;
  }
  OpenAction();
  RunTransfer([](device::DeviceLink& link) {
    devicemodel::DeviceBlock unused{};
    return device::ReadDeviceBlock(link, unused);
  });
}

void KeyboardSession::OpenAction() {
  if (!connected_) {
    CheckPermission();
    if (permissionProblem_.empty()) view_->ShowMessage("MAIN_NO_DEVICE_PROMPT");
    return;
  }
  view_->ShowWindow();
}

// --- jobs

JobFacts KeyboardSession::CurrentFacts() const {
  JobFacts facts;
  facts.applyEnabled = changesPending_;
  facts.editorOpen = EditorOpen();
  facts.profileListOpen = ProfileListOpen();
  facts.profileListChanged = profileListChanged_;
  facts.lightingSwitchOn = panel_.LightingSwitchOn();
  return facts;
}

void KeyboardSession::QueueModelJob(JobKind kind, JobFacts facts,
                                    std::function<bool(JobEnvironment&)> body,
                                    std::function<void(bool done)> then) {
  if (stopped_) return;
  auto job =
      std::make_shared<JobEnvironment>(link_, activeProfile_, language_, model_, lighting_, facts);
  ++modelJobs_;
  const bool queued = worker_->Queue([this, alive = alive_, job, kind, body = std::move(body),
                                      then = std::move(then), connection = connection_]() mutable {
    const bool done = body(*job);
    owner_.Post(
        [this, alive, kind, job = std::move(job), done, then = std::move(then), connection] {
          if (*alive)
            FinishModelJob(kind, *job, done && connection == connection_, then,
                           connection == connection_);
        });
  });
  if (!queued) --modelJobs_;
}

void KeyboardSession::FinishModelJob(JobKind kind, JobEnvironment& job, bool done,
                                     const std::function<void(bool)>& then, bool current) {
  --modelJobs_;
  // A connection read-back whose keyboard has left since read from a keyboard that is gone: what
  // it read and what it would show are dropped. Other jobs keep what they did to the model (a
  // restore cut short stays pending, so that Apply sends it again).
  if (current || kind != JobKind::Connection) {
    // Nothing changed these on this thread while the job ran: commands wait while Busy().
    model_ = std::move(job.Model());
    lighting_ = job.Lighting();
    for (const SessionStep& step : job.TakeSteps()) step(*this);
  }
  if (then) then(done);
  if (jobListener_) jobListener_(kind, done);
  if (!Busy()) {
    view_->ShowBusy(false);
    if (announcedProfilePending_ && !EditorOpen()) {
      announcedProfilePending_ = false;
      ReadAnnouncedProfile();
    } else {
      RunPendingReload();
    }
  }
  TellSettled();
}

void KeyboardSession::RunTransfer(std::function<device::DeviceResult(device::DeviceLink&)> transfer,
                                  std::function<void(device::DeviceResult result)> then) {
  if (stopped_) return;
  worker_->Queue(
      [this, alive = alive_, transfer = std::move(transfer), then = std::move(then)]() mutable {
        const device::DeviceResult result = transfer(link_);
        if (!then) return;
        owner_.Post([alive, result, then = std::move(then)] {
          if (*alive) then(result);
        });
      });
}

// --- pending edits, editors and reloads

void KeyboardSession::SetChangesPending(bool pending) {
  changesPending_ = pending;
  view_->ShowApplyEnabled(pending);
  if (!pending) RunPendingReload();
  if (!pending) TellSettled();
}

void KeyboardSession::EditorOpened() { ++editorsOpen_; }

void KeyboardSession::EditorClosed() {
  if (editorsOpen_ > 0) --editorsOpen_;
  if (EditorOpen() || Busy()) return;
  if (announcedProfilePending_) {
    announcedProfilePending_ = false;
    ReadAnnouncedProfile();
    return;
  }
  RunPendingReload();
  TellSettled();
}

void KeyboardSession::ProfileListClosed() {
  if (profileListsOpen_ > 0) --profileListsOpen_;
}

void KeyboardSession::ShowProfileMenu(const ProfileMenu& menu) {
  view_->SetProfileMenu(menu);
  signals_.profileMenuChanged.Emit(menu);
}

void KeyboardSession::RequestReload() {
  if (stopped_ || !connected_) return;  // a connection reads everything anyway
  reloadPending_ = true;
  RunPendingReload();
}

bool KeyboardSession::ReloadAllowed() const {
  return !Busy() && !changesPending_ && !EditorOpen() && !stopped_ && connected_;
}

void KeyboardSession::RunPendingReload() {
  if (!reloadPending_ || !ReloadAllowed()) return;
  reloadPending_ = false;
  ReadBack();
}

void KeyboardSession::ReadBack() {
  QueueModelJob(
      JobKind::Connection, CurrentFacts(),
      [](JobEnvironment& job) {
        job.Controller().OnConnected();
        job.SetProfileMenu(BuildProfileMenu(job.Profiles()));
        return true;
      },
      [this](bool /*done*/) { baseline_ = model_; });
}

// --- Apply

bool KeyboardSession::Apply(std::function<void(bool done)> then) {
  if (Busy() || stopped_) return false;
  // Another program changed the keyboard while the user edited: the user's changes go on top of
  // what the keyboard holds now instead of writing the old state back over it.
  const bool merge = reloadPending_ && changesPending_;
  reloadPending_ = false;
  view_->ShowBusy(true);
  QueueModelJob(
      JobKind::Apply, CurrentFacts(),
      [this, merge,
       base = merge ? std::make_shared<hostmodel::HostModel>(baseline_)
                    : std::shared_ptr<hostmodel::HostModel>()](JobEnvironment& job) {
        if (merge) MergeWithKeyboard(job, *base);
        return job.Controller().Apply();
      },
      [this, then = std::move(then)](bool done) {
        if (done) baseline_ = model_;
        if (then) then(done);
      });
  return true;
}

void KeyboardSession::MergeWithKeyboard(JobEnvironment& job, const hostmodel::HostModel& base) {
  hostmodel::HostModel theirs;
  const auto file = persistence::ProfileCachePath(language_.Paths().userDataFolder);
  if (activeProfile_.Get() < 0 ||
      BuildProfileFileFromDevice(link_, activeProfile_, language_.Texts(), file) != 1 ||
      persistence::LoadProfileFile(theirs, file) != 1) {
    return;  // the keyboard cannot be read: the user's model is written as it is
  }
  job.Model() = hostmodel::MergeEdits(base, job.Model(), theirs);
  job.RefreshKeyView();
}

// --- profile switches

std::optional<bool> KeyboardSession::AskApplyFirst(int targetProfile) {
  const bool pending = changesPending_ || profileListChanged_;
  if (!pending || profiles_.selectQuestionOpen) return std::nullopt;
  // Already the active profile: the profile button switches nothing and asks nothing.
  if (targetProfile >= 0 && activeProfile_.Get() == targetProfile) return std::nullopt;
  profiles_.selectQuestionOpen = true;
  const bool applyFirst = view_->AskYesNo("PROFILE_SELECT_PROMPT");
  profiles_.selectQuestionOpen = false;
  return applyFirst;
}

void KeyboardSession::ProfileButton(int profile) {
  if (Busy() || stopped_ || !IsOnBoardProfile(profile)) return;
  JobFacts facts = CurrentFacts();
  if (!facts.editorOpen) facts.applyFirst = AskApplyFirst(profile);
  if (Busy() || stopped_ || !connected_) return;  // the question's wait let other work in
  if (facts.applyFirst.has_value()) facts.applyEnabled = true;
  TellHandSwitch(profile);
  QueueProfileButton(profile, facts);
}

void KeyboardSession::QueueProfileButton(int profile, JobFacts facts,
                                         std::function<void(bool done)> then) {
  QueueModelJob(
      JobKind::ProfileSwitch, facts,
      [profile](JobEnvironment& job) {
        if (!job.Controller().ProfileButton(profile)) return false;
        job.Then([](KeyboardSession& session) { session.View().SwitchKeyToggleLooksOff(); });
        return true;
      },
      std::move(then));
}

bool KeyboardSession::SwitchProfile(int slot) {
  if (Busy() || stopped_) return false;
  if (EditorOpen()) {
    view_->ShowMessage("PROFILE_SEELCT_PROMPT2");
    return false;
  }
  JobFacts facts = CurrentFacts();
  facts.applyFirst = AskApplyFirst(-1);
  if (Busy() || stopped_ || !connected_) return false;
  if (facts.applyFirst.has_value()) facts.applyEnabled = true;
  if (slot != activeProfile_.Get()) TellHandSwitch(slot);
  QueueModelJob(JobKind::ProfileSwitch, facts,
                [slot](JobEnvironment& job) { return SelectProfile(job.Profiles(), slot) == 1; });
  return true;
}

void KeyboardSession::ApplyProfileList(int slot) {
  if (Busy() || stopped_) return;
  QueueModelJob(JobKind::ProfileSwitch, CurrentFacts(), [this, slot](JobEnvironment& job) {
    ProfileManagerContext& profiles = job.Profiles();
    if (slot >= 0) devicemodel::SelectProfile(link_, activeProfile_, slot);
    ReloadCurrentProfile(profiles);
    job.SetProfileMenu(BuildProfileMenu(profiles));
    const int active = activeProfile_.Get();
    if (IsOnBoardProfile(active)) job.MarkProfileButton(active);
    job.SetApplyEnabled(false);
    return true;
  });
}

void KeyboardSession::ReadAnnouncedProfile() {
  auto profile = std::make_shared<int>(-1);
  QueueModelJob(
      JobKind::KeyboardAnnouncement, CurrentFacts(),
      [profile](JobEnvironment& job) {
        *profile = job.Controller().ReadAnnouncedProfile();
        return *profile >= 0;
      },
      [this, profile](bool done) {
        if (done) FollowAnnouncedProfile(*profile);
      });
}

void KeyboardSession::FollowAnnouncedProfile(int profile) {
  if (EditorOpen()) {
    // Refused while an editor is open; read again once the last editor has closed, so the
    // window does not stay out of step with the keyboard.
    view_->ShowMessage("PROFILE_SEELCT_PROMPT2");
    announcedProfilePending_ = true;
    return;
  }
  JobFacts facts = CurrentFacts();
  facts.applyFirst = AskApplyFirst(-1);
  if (stopped_ || !connected_) return;
  if (facts.applyFirst.has_value()) facts.applyEnabled = true;
  // The keyboard's own key; announcing the profile it already has (as set for an application)
  // is no choice of the user's.
  if (profile != activeProfile_.Get()) TellHandSwitch(profile);
  QueueModelJob(JobKind::KeyboardAnnouncement, facts, [profile](JobEnvironment& job) {
    job.Controller().FollowAnnouncedProfile(profile);
    return true;
  });
}

// --- application profiles

bool KeyboardSession::ReadyForApplicationSwitch() const {
  return connected_ && !stopped_ && !Busy() && !changesPending_ && !EditorOpen() &&
         !profiles_.selectQuestionOpen && !profileListChanged_;
}

bool KeyboardSession::SwitchProfileForApplication(int profile, std::string application) {
  if (!IsOnBoardProfile(profile) || !ReadyForApplicationSwitch()) return false;
  QueueProfileButton(profile, CurrentFacts(),
                     [this, profile, application = std::move(application)](bool done) {
                       if (follower_) follower_->ApplicationSwitchEnded(profile, application, done);
                     });
  return true;
}

void KeyboardSession::TellSettled() {
  if (follower_ && !stopped_) follower_->SessionSettled();
}

void KeyboardSession::TellHandSwitch(int profile) {
  if (follower_) follower_->ProfileSwitchedByHand(profile);
}

// --- defaults and report rate

void KeyboardSession::RestoreDefaults(bool ask, bool forceLighting) {
  if (Busy() || stopped_) return;
  if (ask && !view_->AskYesNo("MAIN_PROMPT_DEFAULT")) return;
  if (Busy() || stopped_ || !connected_) return;  // the question's wait let other work in
  hostmodel::ResetVisibleKeys(model_, view_->KeyButtons(), language_.Texts(), activeProfile_.Get());
  if (forceLighting || panel_.LightingSwitchOn()) panel_.RestoreDefaultLighting(link_);
  Apply();
}

void KeyboardSession::SetReportRate(int code) {
  if (Busy() || stopped_) return;
  view_->ShowReportRate(code);
  lighting_.panel.reportRate = static_cast<uint8_t>(code);
  RunTransfer([code](device::DeviceLink& link) {
    // Written at once in its own bracket; a device error is not reported.
    devicemodel::LightingPanelState unused;
    return devicemodel::WriteReportRate(link, unused, static_cast<uint8_t>(code));
  });
}

// --- the key editor's edits

bool KeyboardSession::CommitMacroList(std::vector<hostmodel::MacroRecord>& working) {
  return hostmodel::CommitMacroList(model_, working, &view_->KeyButtons(), language_.Texts(),
                                    activeProfile_.Get());
}

void KeyboardSession::KeyRecordStored() {
  hostmodel::RefreshKeyTooltips(model_, view_->KeyButtons(), language_.Texts(),
                                activeProfile_.Get());
  SetChangesPending(true);
}

// --- restore

bool KeyboardSession::RunRestore(RestoreWork work, std::function<void(bool done)> then) {
  if (Busy() || stopped_) return false;
  view_->ShowBusy(true);
  QueueModelJob(
      JobKind::Restore, CurrentFacts(),
      [work = std::move(work)](JobEnvironment& job) { return work(job); }, std::move(then));
  return true;
}

}  // namespace vardex::session
