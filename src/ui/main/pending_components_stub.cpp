// Temporary stand-ins for the keyboard view, the tray icon and the About dialog, whose real
// implementations are being written beside this file. They keep the interfaces of their headers
// and just enough behaviour for the main window to run: the tray pictures and menu, a plain About
// window, and a keyboard view that reports its key ids and places nothing. This file goes away
// once the real ones are in.
#include <QDialog>
#include <QMenu>

#include "platform/qt/tray_service.h"
#include "skin/qt/png_button.h"
#include "ui/main/about_dialog.h"
#include "ui/main/control_ids.h"
#include "ui/main/key_table.h"
#include "ui/main/keyboard_view.h"
#include "ui/main/tray_icon.h"

namespace vardex::ui {

class KeyboardView::Impl {
 public:
  KeyViewActions actions;
  std::array<uint16_t, kViewKeyCount> ids{};
};

KeyboardView::KeyboardView(QWidget& /*window*/, const persistence::AppSettings& /*settings*/,
                           KeyViewActions actions)
    : impl_(std::make_unique<Impl>()) {
  impl_->actions = std::move(actions);
  for (const ViewKey& key : kViewKeys) impl_->ids[static_cast<size_t>(key.position)] = key.keyId;
}
KeyboardView::~KeyboardView() = default;
void KeyboardView::Place(const skin::IniSource& /*skin*/, const KeyViewPictures& /*pictures*/) {}
void KeyboardView::ToggleFlip() {}
void KeyboardView::ApplyFlipGroups() {}
int KeyboardView::FlipState() const { return 0; }
skin::CPngButton* KeyboardView::Button(int /*controlId*/) const { return nullptr; }
void KeyboardView::Click(int controlId) {
  if (impl_->actions.openKeyEditor) impl_->actions.openKeyEditor(controlId);
}
std::span<const uint16_t> KeyboardView::KeyButtonIds() const { return impl_->ids; }
void KeyboardView::ShowAssignment(const hostmodel::KeyButton& /*button*/,
                                  const hostmodel::AssignmentDisplay& /*display*/) {}
void KeyboardView::UpdateExtraKeyEnabling() {}
void KeyboardView::EnableApply() {
  if (impl_->actions.enableApply) impl_->actions.enableApply();
}

TrayIcon::TrayIcon(platform::qt::TrayService& tray, std::map<int, QIcon> pictures, TextLookup texts,
                   QObject* parent)
    : QObject(parent), tray_(tray), pictures_(std::move(pictures)), texts_(std::move(texts)) {
  menu_ = std::make_unique<QMenu>();
  const std::pair<int, const char*> items[] = {
      {kMenuOpen, "MENU_11"}, {kMenuAbout, "MENU_22"}, {kMenuExit, "MENU_33"}};
  for (const auto& [command, key] : items) {
    QAction* action = menu_->addAction(texts_(key));
    action->setData(command);
    connect(action, &QAction::triggered, this, [this, command] { emit Command(command); });
  }
  connect(menu_.get(), &QMenu::aboutToShow, this, &TrayIcon::Relabel);
  connect(&tray_, &platform::qt::TrayService::DoubleClicked, this,
          [this] { emit Command(kMenuOpen); });
}
TrayIcon::~TrayIcon() = default;
void TrayIcon::Create() {
  current_ = 128;
  tray_.SetMenu(menu_.get());
  tray_.Show(pictures_[128], texts_("KEYBOARD_TRAY_DESC"));
}
void TrayIcon::Remove() {
  tray_.Hide();
  current_ = 0;
}
void TrayIcon::SetBase(int iconId) {
  base_ = iconId;
  Show(iconId);
}
void TrayIcon::RestoreBase() { Show(base_); }
void TrayIcon::ShowRequest() { Show(142); }
QMenu& TrayIcon::Menu() { return *menu_; }
void TrayIcon::Show(int iconId) {
  if (iconId == current_ || current_ == 0) return;
  current_ = iconId;
  tray_.SetPicture(pictures_[iconId]);
}
void TrayIcon::Relabel() {
  const char* keys[] = {"MENU_11", "MENU_22", "MENU_33"};
  int n = 0;
  for (QAction* action : menu_->actions()) action->setText(texts_(keys[n++ % 3]));
}

AboutDialog::AboutDialog(TextLookup texts, std::function<int()> currentLanguage, QObject* parent)
    : QObject(parent), texts_(std::move(texts)), currentLanguage_(std::move(currentLanguage)) {}
AboutDialog::~AboutDialog() { delete window_.data(); }
void AboutDialog::Open(const QString& /*linkAddress*/) {
  if (window_) return;
  window_ = new QDialog();
  window_->setAttribute(Qt::WA_DeleteOnClose);
  OnLanguage(currentLanguage_ ? currentLanguage_() : 0);
  window_->show();
}
void AboutDialog::OnLanguage(int languageIndex) {
  if (window_) window_->setWindowTitle(texts_("LANG_ABOUT_TITLE", languageIndex));
}
bool AboutDialog::CloseIfOpen() {
  delete window_.data();
  return true;
}
bool AboutDialog::IsOpen() const { return !window_.isNull(); }
QDialog* AboutDialog::Window() const { return window_.data(); }

}  // namespace vardex::ui
