// The image slider of the lighting panel: a position 0..5 shown as one of the skin's level
// pictures ("0.bmp" .. "25.bmp", five levels per step). A click or drag moves it to the nearest
// position, as do the arrow, Home and End keys; every change of position is told once.
#pragma once

#include <QPixmap>
#include <QWidget>

#include <array>

namespace vardex::ui {

class LightingSlider final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPositions = 6;  // 0..5

  explicit LightingSlider(QWidget* parent = nullptr);

  // The level pictures, one per position.
  void SetPictures(const std::array<QPixmap, kPositions>& pictures);
  int Position() const { return position_; }
  // Shows the position without telling anyone (a refresh from the panel state).
  void SetPosition(int position);
  // What a user's move does: shows it and tells PositionMoved when it changed.
  void MoveTo(int position);

 signals:
  void PositionMoved(int position);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int PositionAt(int x) const;

  std::array<QPixmap, kPositions> pictures_;
  int position_ = 0;
};

}  // namespace vardex::ui
