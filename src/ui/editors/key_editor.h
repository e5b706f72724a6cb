// The key editor (Zentrix_DlgComposite): the skinned dialog in which a key gets another key, a
// mouse action, a macro, a multimedia key or a keyboard function, or its own function back; with
// the macro section (macro_section.h) on its macro page. One object, owned beside the main window
// and reused for every opening; the macro name counter lives as long as it does.
//
// Opening runs the dialog modally (OpenKeyEditor); Begin/finish are the same steps without the
// modal loop, for callers that drive the dialog themselves. Nothing is sent to the keyboard here:
// Apply stores the key's record and the macro list in the host model and enables the main
// window's Apply.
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

#include "platform/qt/key_capture.h"
#include "platform/qt/on_screen_keyboard.h"
#include "session/keyboard_session.h"
#include "skin/qt/skinned_dialog.h"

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
namespace vardex::ui {
class MainWindow;
}

namespace vardex::ui::editors {

class MacroSection;

// Control ids of the key part.
inline constexpr int kIdEditorOk = 1;
inline constexpr int kIdEditorCancel = 2;
inline constexpr int kIdEditorApply = 1015;
inline constexpr int kIdPageKey = 1028;
inline constexpr int kIdPageMacro = 1029;
inline constexpr int kIdPageMedia = 1030;
inline constexpr int kIdPageFunction = 1031;
inline constexpr int kIdClear = 1032;
inline constexpr int kIdPagePicture = 1033;
inline constexpr int kIdKeyName = 1127;
inline constexpr int kIdMediaList = 1128;
inline constexpr int kIdFunctionList = 1129;
inline constexpr int kIdTitlePicture = 1131;
inline constexpr int kIdOnScreenKeyboard = 1132;
inline constexpr int kIdKeyboardLabel = 1134;
inline constexpr int kIdMouseLabel = 1135;
inline constexpr int kIdKeyboardBox = 1185;
inline constexpr int kIdMouseBox = 1186;
inline constexpr int kIdMouseList = 1187;
inline constexpr int kIdHintLabel = 1199;
inline constexpr int kIdSingleLabel = 1201;
inline constexpr int kIdMediaLabel = 1202;
inline constexpr int kIdFunctionLabel = 1203;

// The control that opens the editor in macro-only mode (G9, also the macro-edit button's target).
inline constexpr int kMacroOnlyControl = 1143;

// Pages (the record kind being edited).
inline constexpr int kPageCleared = 0;
inline constexpr int kPageSingleKey = 2;
inline constexpr int kPageMacro = 4;
inline constexpr int kPageMedia = 7;
inline constexpr int kPageFunction = 8;

// Mouse positions of 1187 and their key ids.
inline constexpr std::array<uint16_t, 5> kMouseKeys = {0x171, 0x172, 0x173, 0x161, 0x162};

struct KeyEditorContext {
  // The keyboard session: the host model edited, the active profile, the changes-pending state.
  session::KeyboardSession& session;
  const session::LanguageSession& language;
  platform::qt::MessageBoxService& messages;
  platform::qt::ShellService& shell;
  MainWindow& window;
  std::filesystem::path skinFolder;  // Skins/, holding Composite.ini
  platform::qt::OnScreenKeyboardEnvironment onScreenKeyboard =
      platform::qt::SystemOnScreenKeyboardEnvironment();
};

class KeyEditor final : public skin::SkinnedDialog {
  Q_OBJECT

 public:
  explicit KeyEditor(KeyEditorContext context);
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

  // Apply (1015): false when nothing was stored.
  bool Apply();
  // A page button, Clear, the KB/MOU boxes, OK/Cancel, the on-screen keyboard: as clicked.
  void OnCommand(int id);

  // State, for the main window and tests.
  int Page() const { return page_; }
  int RecordRow() const { return recordRow_; }
  bool MacroOnly() const { return macroOnly_; }
  uint16_t CapturedKey() const { return capturedKey_; }
  bool Dirty() const { return dirty_; }
  bool Capturing() const { return capturing_; }
  bool KeyboardMode() const;
  QWidget* Control(int id) const;
  MacroSection& Macros() { return *macros_; }
  platform::qt::KeyCapture& Capture() { return *capture_; }

 public slots:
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
  void SetPage(int page);
  void SetKeyboardMode(bool keyboard);
  void SetCapturing(bool on);
  bool OnStroke(const platform::qt::KeyStroke& stroke);
  void Take(uint16_t keyId);
  void SetDirty(bool dirty);
  // The macro page with macros listed but none chosen.
  bool MacroMissing() const;
  void UpdateOkButton();
  void OnPageButton(int id);
  void OnClear();
  void OnOnScreenKeyboard();
  // Closing.
  void Finish(int result);
  QString Text(const char* key) const;
  skin::PictureButton* Button(int id) const;

  KeyEditorContext context_;
  std::unique_ptr<MacroSection> macros_;
  std::unique_ptr<platform::qt::KeyCapture> capture_;
  std::map<int, skin::PictureButton*> buttons_;
  std::map<int, QWidget*> controls_;
  QLineEdit* keyName_ = nullptr;
  QComboBox* mediaList_ = nullptr;
  QComboBox* functionList_ = nullptr;
  QComboBox* mouseList_ = nullptr;
  QCheckBox* keyboardBox_ = nullptr;
  QCheckBox* mouseBox_ = nullptr;
  int control_ = 0;
  int recordRow_ = 0;
  bool macroOnly_ = false;
  int page_ = kPageCleared;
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
