// The key editor: the skinned dialog in which a key gets another key, a mouse action, a macro, a
// multimedia key or a keyboard function, or its own function back; with the macro section
// (macro_section.h) on its macro page. One object, owned by the application and reused for every
// opening; the macro name counter lives as long as it does.
//
// It is a view on the keyboard session: it edits the session's host model, tells the session
// when it opens and closes, and closes itself when the session closes the keyboard's dialogs. Of
// the keyboard view it knows only the narrow EditedKeyView (where the key is, its edited look).
//
// Opening runs the dialog modally (OpenKeyEditor); Begin/finish are the same steps without the
// modal loop, for callers that drive the dialog themselves. Nothing is sent to the keyboard here:
// Apply stores the key's record and the macro list in the host model and marks the session's
// changes pending (the main window's Apply).
//
// Threads: user-interface thread only.
#pragma once

#include <QPointer>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include "hostmodel/key_assignment.h"
#include "platform/qt/key_capture.h"
#include "platform/qt/on_screen_keyboard.h"
#include "session/keyboard_session.h"
#include "skin/qt/skinned_dialog.h"
#include "ui/editors/editor_controls.h"
#include "ui/main/key_table.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace vardex::device {
struct ActiveProfile;
}
namespace vardex::hostmodel {
struct HostModel;
}
namespace vardex::platform::qt {
class MessageBoxService;
class ShellService;
}  // namespace vardex::platform::qt
namespace vardex::session {
class LanguageSession;
}
namespace vardex::skin {
class PictureButton;
}

namespace vardex::ui::editors {

class MacroSection;

// The keyboard view's control that opens the editor in macro-only mode (G9, also the target of
// the main window's macro entry button).
inline constexpr int kMacroOnlyControl = kIdG9;

// The pages of the editor; each offers one kind of record (the key page two: its own function
// back, or another key or mouse action).
enum class EditorPage { Key, Macro, Media, Function };

// The page on which a record of this kind is edited; a kind the editor does not offer shows on
// the key page (and stays as it was loaded unless another page is chosen).
EditorPage PageOf(hostmodel::AssignmentKind kind);

// The mouse list's positions and their key ids.
inline constexpr std::array<uint16_t, 5> kMouseKeys = {0x171, 0x172, 0x173, 0x161, 0x162};

// The keyboard view as the key editor sees it: the button of the key being edited (the editor
// opens beside it) and the button's edited look while the editor runs. Control ids are the
// keyboard view's.
class EditedKeyView {
 public:
  virtual ~EditedKeyView() = default;
  // Null when the view has no such button.
  virtual QWidget* KeyButton(int controlId) const = 0;
  virtual void ShowEditing(int controlId, bool editing) = 0;
};

struct KeyEditorContext {
  // The keyboard session: the host model edited, the active profile, the changes-pending state,
  // the editors-open count, and the signal that closes the keyboard's dialogs.
  session::KeyboardSession& session;
  const session::LanguageSession& language;
  platform::qt::MessageBoxService& messages;
  platform::qt::ShellService& shell;
  EditedKeyView& keys;
  std::filesystem::path skinFolder;  // Skins/, holding Composite.ini
  platform::qt::OnScreenKeyboardEnvironment onScreenKeyboard =
      platform::qt::SystemOnScreenKeyboardEnvironment();
};

class KeyEditor final : public skin::SkinnedDialog {
  Q_OBJECT

 public:
  // parent: the window the editor is modal to.
  KeyEditor(KeyEditorContext context, QWidget* parent);
  ~KeyEditor() override;

  // OpenKeyEditor: -1 for a control that is no key or G key (nothing shown), else the dialog's
  // result after it ran modally.
  int OpenKeyEditor(int controlId);
  // The opening without the modal loop: false (nothing shown) for a control that is no key.
  bool Begin(int controlId);
  // Cancel when open (the main window's close-if-open).
  void CloseIfOpen();
  // The language switch (UM_LANG) while open: every caption, list and key name in the current
  // language, keeping what is chosen.
  void Relabel();
  bool IsOpen() const { return openCount_ > 0; }

  // Apply (the hidden Apply button, and OK): false when nothing was stored.
  bool Apply();

  // State, for tests.
  // The kind of record OK stores: the chosen page's, or the kind the key was loaded with.
  hostmodel::AssignmentKind Kind() const { return kind_; }
  EditorPage Page() const { return PageOf(kind_); }
  int RecordRow() const { return recordRow_; }
  bool MacroOnly() const { return macroOnly_; }
  uint16_t CapturedKey() const { return capturedKey_; }
  bool Dirty() const { return dirty_; }
  bool Capturing() const { return capturing_; }
  bool KeyboardMode() const;
  QWidget* Control(EditorControl control) const;
  MacroSection& Macros() { return *macros_; }
  platform::qt::KeyCapture& Capture() { return *capture_; }

 signals:
  // The help key (F1), unless a macro is being recorded.
  void HelpRequested();

 public slots:
  // OK: stores the edit and closes; Cancel (and Escape): closes without storing.
  void accept() override;
  void reject() override;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Opening steps.
  bool Initialise() override;
  void CreateControls();
  void PlaceControls();
  void SkinPage(int pictureSet);
  void FillLists();
  void ApplyTexts();
  void ApplyFonts();
  void PlaceBesideButton();
  // Pages.
  void ShowPage(bool opening);
  void SetKeyboardMode(bool keyboard);
  void SetCapturing(bool on);
  bool OnStroke(const platform::qt::KeyStroke& stroke);
  void Take(uint16_t keyId);
  void SetDirty(bool dirty);
  // The macro page with macros listed but none chosen.
  bool MacroMissing() const;
  void UpdateOkButton();
  // The user's commands: a page button, the keyboard and mouse boxes, Clear, the on-screen
  // keyboard button.
  void ChoosePage(EditorPage page);
  void ChooseKeyboardMode(bool keyboard);
  void OnClear();
  void OnOnScreenKeyboard();
  // Closing.
  void Finish(int result);
  QString Text(const char* key) const;
  skin::PictureButton* Button(EditorControl control) const;

  KeyEditorContext context_;
  std::unique_ptr<MacroSection> macros_;
  std::unique_ptr<platform::qt::KeyCapture> capture_;
  std::map<EditorControl, QWidget*> controls_;
  session::Subscription dialogsClosing_;
  QLineEdit* keyName_ = nullptr;
  QComboBox* mediaList_ = nullptr;
  QComboBox* functionList_ = nullptr;
  QComboBox* mouseList_ = nullptr;
  QCheckBox* keyboardBox_ = nullptr;
  QCheckBox* mouseBox_ = nullptr;
  int control_ = 0;
  int recordRow_ = 0;
  bool macroOnly_ = false;
  hostmodel::AssignmentKind kind_ = hostmodel::AssignmentKind::Default;
  uint16_t capturedKey_ = 0;
  uint32_t initialValue_ = 0;
  bool dirty_ = false;
  bool capturing_ = false;
  bool macroPageShown_ = false;  // the macro page has been shown in this opening
  // The key captured before the last one, while that one may be the Ctrl of a Ctrl+Tab.
  std::optional<uint16_t> previousCapture_;
  int openCount_ = 0;
};

}  // namespace vardex::ui::editors
