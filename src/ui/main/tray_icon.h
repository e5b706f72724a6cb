// The tray icon of the main window: three pictures (keyboard not connected 128, connected 141,
// activity request 142) with a remembered base picture, the tooltip, and the menu of three
// commands whose texts are taken afresh from the language every time it opens. Runs on the
// user-interface thread; device threads reach it through the main window's queued calls.
#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

class QMenu;

namespace vardex::platform::qt {
class TrayService;
}
namespace vardex::skin {
class IniSource;
}

class QAction;

namespace vardex::ui {

inline constexpr int kTrayPictureDisconnected = 128;  // also the application icon
inline constexpr int kTrayPictureConnected = 141;
inline constexpr int kTrayPictureRequest = 142;

// The three tray pictures of the main skin: section "SCREEN" names them under "TrayDisconnected"
// (128), "TrayConnected" (141) and "TrayRequest" (142), relative to `skinFolder`; each is loaded
// with its hand-drawn smaller sizes. A missing or unreadable one gives a null icon.
std::map<int, QIcon> LoadTrayPictures(const skin::IniSource& mainSkin,
                                      const std::filesystem::path& skinFolder);

class TrayIcon final : public QObject {
  Q_OBJECT

 public:
  // The text of a "TEXT" key in the current language.
  using TextLookup = std::function<QString(const char* key)>;

  // The window's action of a command id (Open, About, Exit, ...).
  using ActionLookup = std::function<QAction*(int commandId)>;

  // pictures: icon id (128, 141, 142) -> picture. The icon is not shown until Create. The menu
  // shows the window's own actions of Open, About and Exit.
  TrayIcon(platform::qt::TrayService& tray, std::map<int, QIcon> pictures, TextLookup texts,
           ActionLookup actions, QObject* parent = nullptr);
  ~TrayIcon() override;

  // Shows the icon with picture 128 and the tooltip "KEYBOARD_TRAY_DESC" (taken now). When the
  // desktop's tray comes back, the service adds the icon again and it shows the current picture.
  void Create();
  // Replaces the tooltip (shown at once when the icon is).
  void SetTooltip(const QString& text);
  // Removes the icon; the current picture id becomes 0.
  void Remove();

  // (base, id): shows id and remembers it as the base picture.
  void SetBase(int iconId);
  // (base, 0): shows the remembered base picture again.
  void RestoreBase();
  // (request): shows picture 142.
  void ShowRequest();
  // Picture id shown now (0 when removed) and the remembered base.
  int Current() const { return current_; }
  int Base() const { return base_; }

  // The popup menu (first item default and bold); relabelled with "MENU_11", "MENU_22" and
  // "MENU_33" (and the text keys of added commands) each time it is about to show.
  QMenu& Menu();
  // Adds an action before the last item (Exit), labelled with the text of `textKey`.
  void AddCommand(QAction* action, const char* textKey);
  // The items' texts in the current language (also each time the menu is about to show).
  void Relabel();

 private:
  void Show(int iconId);

  platform::qt::TrayService& tray_;
  std::map<int, QIcon> pictures_;
  TextLookup texts_;
  ActionLookup actions_;
  std::unique_ptr<QMenu> menu_;
  int current_ = 0;
  int base_ = 128;
  QString tooltip_;
};

}  // namespace vardex::ui
