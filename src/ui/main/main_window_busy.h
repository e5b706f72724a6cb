// The busy picture of Apply (control 1177): ten frames "jdt1.bmp".."jdt10.bmp" from the skin
// folder shown in turn every 50 ms (timer 1050) while shown. Requests may come from any thread;
// they are carried out on the picture's own thread. Hiding happens 100 ms after its request.
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QTimer>

#include <array>
#include <filesystem>

#include "session/sequence_ports.h"
#include "skin/core/skin_catalogue.h"

namespace vardex::ui {

class BusyPicture final : public QLabel, public session::BusyIndicator {
  Q_OBJECT

 public:
  explicit BusyPicture(QWidget* parent);

  // Loads the frames; a missing frame shows nothing for its turn.
  void LoadFrames(const std::filesystem::path& skinFolder);

  void RequestShow() override;
  void RequestHide() override;

  bool Running() const { return timer_.isActive(); }
  // Frame shown now, 0..9.
  int Frame() const { return frame_; }
  // How many times the frame has advanced since the picture was last shown.
  int Advances() const { return advances_; }

 private:
  void Advance();
  void ShowNow();
  void HideNow();
  template <typename Call>
  void OnOwnThread(Call call);

  std::array<QPixmap, skin::kBusyFrames> frames_;
  QTimer timer_;
  int frame_ = 0;
  int advances_ = 0;
  int hideRequests_ = 0;
};

}  // namespace vardex::ui
