// The step buttons, the cycle count, the record-delay option and recording of the macro section.
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QInputEvent>
#include <QLineEdit>
#include <QTableView>

#include "persistence/app_settings.h"
#include "platform/qt/message_box_service.h"
#include "skin/qt/picture_button.h"
#include "ui/editors/macro_section.h"
#include "ui/editors/step_list_model.h"

namespace vardex::ui::editors {

// Delete and Clear finish inside the switch, while the four moves share the code after it, which
// turns each into a target row held within the list. With five rows and row 3 selected, last is 4,
// so Up gives 2, and Down and Bottom both give 4.
void MacroSection::OnStepButton(StepCommand command) {
  const int row = SelectedStep();
  const int last = steps_->Count() - 1;
  switch (command) {
    case StepCommand::Delete:
      if (steps_->RemoveStep(row)) EnableApply();
      return;
    case StepCommand::Clear:
      if (steps_->Count() > 0 &&
          context_.messages.AskYesNo(Text("MACRO_ACTION_CLEAR_CONFIRM"), &context_.dialog)) {
        steps_->ClearSteps();
        EnableApply();
      }
      return;
    default: break;
  }
  // Without this check the clamps below would produce a valid target even though no row is
  // selected.
  if (row < 0) return;
  int to = row;
  if (command == StepCommand::Top) to = 0;
  if (command == StepCommand::Up) to = std::max(0, row - 1);
  if (command == StepCommand::Down) to = std::min(last, row + 1);
  if (command == StepCommand::Bottom) to = last;
  steps_->MoveStep(row, to);
  // The selection follows the moved step, so pressing the same button again carries the same step
  // further.
  SelectStep(to);
  view_->setFocus();
  EnableApply();
}

void MacroSection::OnCyclesEdited() {
  // The box is rewritten only when the rules reject its text: "300" becomes 255 and an empty box
  // becomes 1, while "12" stays as typed.
  if (const auto corrected = CorrectedCycles(cycles_->text().toStdU16String()))
    cycles_->setText(QString::number(*corrected));
  EnableApply();
}

void MacroSection::OnRecordDelayToggled() {
  // The mode is flipped from the stored value, not read from the box; the box is then set to match
  // it, and the new value goes to the settings at once.
  recordDelayMode_ = recordDelayMode_ == 0 ? 1 : 0;
  recordDelay_->setChecked(recordDelayMode_ == 1);
  context_.settings.WriteRecordDelay(RecordDelayValueName(), recordDelayMode_);
}

// --- Recording

void MacroSection::OnRecordButton() {
  if (Recording()) {
    StopRecording();
  } else {
    const std::optional<uint64_t> clickMs = recordClickMs_;
    recordClickMs_.reset();  // a later click without an input event has no time of its own
    StartRecording(clickMs);
  }
}

void MacroSection::StartRecording(std::optional<uint64_t> startMs) {
  // Recorded steps go into the chosen macro's list, so nothing starts while no macro is chosen.
  if (Recording() || chosen_ < 0) return;
  recorder_.Start(startMs);
  skin::PictureButton* record = buttons_[EditorControl::Record];
  record->setText(Text("MACRO_ACTION_STOP_RECORD"));
  record->setDown(true);
  SetListControlsEnabled(false);
  if (context_.recordingChanged) context_.recordingChanged(true);
}

void MacroSection::StopRecording() {
  if (!Recording()) return;
  AddRecorded(recorder_.Flush());  // the last release, held back for its repeat press
  // Flush has already handed over the held release, so a pending timeout has nothing left to
  // record.
  releaseTimer_.stop();
  recorder_.Stop();
  skin::PictureButton* record = buttons_[EditorControl::Record];
  record->setText(Text("MACRO_ACTION_RECORD"));
  record->setDown(false);
  SetListControlsEnabled(true);
  if (context_.recordingChanged) context_.recordingChanged(false);
}

// The recorder decides which steps a stroke yields, possibly none, and whether the stroke is
// consumed. Steps are stored before the timer is set, since the same stroke may both yield steps
// and leave a release held back.
bool MacroSection::OnRecordStroke(const platform::qt::KeyStroke& stroke) {
  const MacroRecorder::Outcome outcome = recorder_.OnStroke(stroke);
  AddRecorded(outcome);
  // An auto-repeat's press follows its release at once; a release alone is shown a moment later.
  if (recorder_.HoldsRelease()) {
    // Starting a running timer begins its interval anew, so the wait counts from the latest
    // stroke.
    releaseTimer_.start();
  } else {
    releaseTimer_.stop();
  }
  return outcome.consume;
}

// Each stored step becomes the selection, which keeps several steps in order: with row 2 selected,
// two steps land in rows 3 and 4. When the list is full, Add returns nothing and neither the
// selection nor Apply changes.
void MacroSection::AddRecorded(const MacroRecorder::Outcome& outcome) {
  for (const hostmodel::MacroAction& step : outcome.steps) {
    const StepInsert how{.recorded = true, .afterSelected = true, .loading = false};
    if (const auto row = steps_->Add(step, how, SelectedStep(), recordDelayMode_)) {
      SelectStep(*row);
      EnableApply();
    }
  }
}

// A filter sees the release before the button does, so the time is noted before the click it
// causes is handled. The event is passed on in each case, or the button would not click.
bool MacroSection::eventFilter(QObject* watched, QEvent* event) {
  // The record button's click time, on the clock of the key events that follow it.
  const QEvent::Type type = event->type();
  if (watched == buttons_[EditorControl::Record] &&
      (type == QEvent::MouseButtonRelease || type == QEvent::KeyRelease)) {
    const auto timestamp = static_cast<QInputEvent*>(event)->timestamp();
    // A timestamp of 0 counts as no time, which also replaces the time of an earlier click.
    recordClickMs_ = timestamp != 0 ? std::optional<uint64_t>(timestamp) : std::nullopt;
  }
  return false;
}

}  // namespace vardex::ui::editors
