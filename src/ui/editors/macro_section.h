// The macro section of the key editor: the macro list (add, rename as typed, delete, choose), the
// step list of the chosen macro with its buttons, the cycle count, the record-delay option and
// recording. Everything works on working copies of the library's macros, which the key editor
// commits on Apply and drops on close.
//
// Threads: user-interface thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "hostmodel/macro_record.h"
#include "ui/editors/editor_controls.h"
#include "ui/editors/key_strokes.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class QWidget;

namespace vardex::hostmodel {
struct HostModel;
}
namespace vardex::keys {
class LanguageTexts;
}
namespace vardex::persistence {
class AppSettings;
}
namespace vardex::platform::qt {
class MessageBoxService;
}
namespace vardex::skin {
class PictureButton;
}

namespace vardex::ui::editors {

class StepListModel;
class StepCellDelegate;

// What a step button does to the selected step, or to all of them.
enum class StepCommand { Delete, Clear, Top, Up, Down, Bottom };

struct MacroSectionContext {
  hostmodel::HostModel& model;
  const keys::LanguageTexts& texts;
  const persistence::AppSettings& settings;
  platform::qt::MessageBoxService& messages;
  QWidget& dialog;                             // parent of the controls, owner of the boxes
  std::function<void()> enableApply;           // the key editor's Apply
  std::function<void(bool)> recordingChanged;  // the key editor learns of start and stop
};

class MacroSection final : public QObject {
  Q_OBJECT

 public:
  explicit MacroSection(MacroSectionContext context);
  ~MacroSection() override;

  // The section's controls (MacroAdd to CyclesLabel; null for the key part's), and the image
  // buttons among them.
  QWidget* Control(EditorControl control) const;
  std::map<EditorControl, skin::PictureButton*> ImageButtons() const { return buttons_; }
  void SetVisible(bool visible);

  // Opening: copies the library into working records and lists them (none chosen), reads the
  // record-delay option (writing back a value other than 0 and 1 as 0) and ticks its box.
  void Load();
  // Opening on the macro page: chooses the macro with that id, else the first.
  void ChooseById(uint16_t id);
  // The first switch to the macro page of an opening on another page: chooses the first macro
  // only when the key's value is 0.
  void FirstSwitch(uint32_t initialValue);
  // Closing: stops a recording and frees the working records and rows.
  void Discard();
  // Before a commit: ends an in-place edit (accepting it) and stops a recording.
  void FinishEditing();
  // SaveChosenMacro, then the working records for the commit (new flags still set).
  std::vector<hostmodel::MacroRecord>& WorkingForCommit();
  // After a commit cleared the new flags in the working copies.
  int ChosenIndex() const { return chosen_; }
  int MacroCount() const { return static_cast<int>(working_.size()); }
  uint8_t CycleCount() const;
  const std::vector<hostmodel::MacroRecord>& Working() const { return working_; }
  StepListModel& Steps() { return *steps_; }
  QTableView& StepView() { return *view_; }
  int SelectedStep() const;
  void SelectStep(int row);

  // Recording.
  void StartRecording(std::optional<uint64_t> startMs);
  void StopRecording();
  bool Recording() const { return recorder_.Recording(); }
  // A release is held back until it is clear that no auto-repeat press follows it.
  bool HoldsRelease() const { return recorder_.HoldsRelease(); }
  // A key stroke while recording; true when it is consumed.
  bool OnRecordStroke(const platform::qt::KeyStroke& stroke);
  int RecordDelayMode() const { return recordDelayMode_; }
  // Time of the record button's last click (mouse or key release), on the key events' clock.
  std::optional<uint64_t> RecordClickTime() const { return recordClickMs_; }

  void RefreshTexts();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The user's commands, each the click or edit of its control.
  void OnAdd();
  void OnDelete();
  void OnChooseIndex(int index);
  void OnNameEdited(const QString& text);
  void OnStepButton(StepCommand command);
  void OnRecordButton();
  void OnRecordDelayToggled();
  void OnCyclesEdited();

  void CreateControls();
  void SaveChosenMacro();
  // Ends an in-place edit of the step list, storing its value when accepted.
  void EndCellEdit(bool accept);
  void ShowChosenMacro();
  void ChooseIndex(int index);
  std::vector<std::u16string> Names(int skip = -1) const;
  hostmodel::MacroRecord NewRecord(std::u16string name) const;
  void AppendMacro(std::u16string name);
  bool StoredMacroInUse(uint16_t id) const;
  void SetStepButtonsEnabled(bool enabled);
  void SetListControlsEnabled(bool enabled);
  std::u16string RecordDelayValueName() const;
  QString Text(const char* key) const;
  void EnableApply();
  void AddRecorded(const MacroRecorder::Outcome& outcome);

  MacroSectionContext context_;
  std::vector<hostmodel::MacroRecord> working_;  // parallel to the combo box's items
  int chosen_ = -1;
  int nameCounter_ = 0;  // lives as long as the section (the dialog object)
  bool comboBusy_ = false;
  int recordDelayMode_ = 0;
  MacroRecorder recorder_;
  // Records a release held back by the recorder once no repeat press has followed it.
  QTimer releaseTimer_;
  std::optional<uint64_t> recordClickMs_;
  std::map<EditorControl, skin::PictureButton*> buttons_;
  QComboBox* list_ = nullptr;
  QTableView* view_ = nullptr;
  QLineEdit* cycles_ = nullptr;
  QCheckBox* recordDelay_ = nullptr;
  QLabel* cyclesLabel_ = nullptr;
  QLabel* recordDelayLabel_ = nullptr;
  QLabel* nameLabel_ = nullptr;
  StepListModel* steps_ = nullptr;
  StepCellDelegate* delegate_ = nullptr;
};

}  // namespace vardex::ui::editors
