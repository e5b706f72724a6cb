#pragma once
// PictureButton: an image button whose five looks are cut from shared state canvases. Every paint
// is one copy from a prepared canvas (plus optional text), never a picture decode.
#include "skin/core/button_look.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>

namespace vardex::skin {

class PictureButton : public QAbstractButton {
  Q_OBJECT
 public:
  // Told after each paint whether the look drawn was the normal canvas.
  using DrawCallback = std::function<void(PictureButton* button, bool drewNormal)>;

  // Windows text-format flags understood by the text drawing (DT_*).
  static constexpr unsigned kFormatCenter = 0x01;
  static constexpr unsigned kFormatRight = 0x02;
  static constexpr unsigned kFormatVCenter = 0x04;
  static constexpr unsigned kFormatBottom = 0x08;
  static constexpr unsigned kFormatWordBreak = 0x10;
  static constexpr unsigned kFormatSingleLine = 0x20;
  static constexpr unsigned kDefaultFormat = 37;  // centred both ways, one line
  static constexpr int kTooltipDelayMs = 300;
  // The keyboard focus ring: the skin's hover orange, dotted, inside the button's edge.
  static constexpr QRgb kFocusRingColour = 0xFFFF8200;
  static constexpr int kOutlineCap = 100;
  static constexpr int kRotatedWeight = 956;
  static constexpr int kMaxTextLength = 260;

  explicit PictureButton(QWidget* parent = nullptr);

  void SetPictures(int x, int y, const QPixmap& normal, const QPixmap& hover,
                   const QPixmap& pressed, const QPixmap& disabled, const QPixmap& selected,
                   bool redraw = true);
  void SetCanvases(const QPixmap& normal, const QPixmap& hover, const QPixmap& pressed,
                   const QPixmap& disabled, const QPixmap& selected, bool redraw = true);
  // Lets go of every look and of the composed face, without a repaint: for a closed window, whose
  // next opening sets its looks again.
  void ReleaseLooks();
  void SetToggleLooks(const QPixmap& offCanvas, const QPixmap& onCanvas, bool toggleEnabled,
                      bool isOn, bool redraw = true);
  void SetSelected(bool selected, bool redraw = true);
  // The percentage is only stored; with outline mode on it is capped at 100.
  void SetOutline(const QColor& colour, int percentage, bool enabled);
  void SetTextStyle(bool enabled, int points, const QString& face, const QColor& normal,
                    const QColor& hover, const QColor& pressed, const QColor& disabled,
                    const QColor& selected, unsigned format = kDefaultFormat);
  void SetTextOffsets(int left, int right, int top, int bottom);
  // Angle in tenths of a degree, counter-clockwise; `rotated` also selects weight 956 and
  // centres the rotated text in the button.
  void SetTextAngle(int tenthsOfDegree, bool rotated);
  // A non-empty text replaces the tooltip and (de)activates it; an empty text changes nothing.
  void SetTooltipText(const QString& text, bool activate = true);
  void SetDrawCallback(DrawCallback callback);
  // A colour laid over whatever look is drawn (before the text), its alpha giving its strength;
  // the look shows through, so hover, pressed, selected and the others stay told apart. The
  // outermost `inset` pixels are left untinted (the gap around a key cap). An invalid or fully
  // transparent colour removes it. Returns whether the tint changed; only then, and with
  // `redraw`, the button is repainted. A paint costs one translucent fill and builds no picture.
  bool SetTint(const QColor& colour, int inset = 0, bool redraw = true);
  QColor Tint() const { return tint_; }

  // State, for the windows that own buttons and for tests.
  Look CurrentLook() const;
  QPoint SourcePosition() const { return source_; }
  bool IsHovered() const { return hover_; }
  bool IsSelectedLook() const { return selected_; }
  bool OutlineEnabled() const { return outline_; }
  int OutlinePercentage() const { return outlinePercent_; }
  QString TooltipText() const { return tooltipText_; }
  bool TooltipActive() const { return tooltipActive_; }
  const QPixmap& CanvasFor(Look look) const;
  // The caption's font, the area it is drawn in, and its angle in tenths of a degree.
  QFont TextFont() const;
  QRect TextArea() const;
  int TextAngle() const { return textAngle_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void RedrawIf(bool redraw);
  void DrawText(QPainter& painter, Look look) const;
  void DrawCanvas(QPainter& painter, const QPixmap& canvas) const;
  void DrawFocusRing(QPainter& painter) const;
  // The look's picture with the caption drawn on it, kept while a tint is set.
  const QPixmap& ComposedFace(Look look, const QPixmap& canvas);
  void ShowTooltip();

  enum Slot { kNormal, kHover, kPressed, kDisabled, kSelected };
  std::array<QPixmap, 5> canvases_;
  QPixmap toggleOff_;
  QPixmap toggleOn_;
  QPoint source_{0, 0};
  bool hover_ = false;
  bool selected_ = false;
  bool toggleEnabled_ = false;
  bool toggleIsOn_ = false;
  bool outline_ = false;
  QColor outlineColour_{Qt::black};
  int outlinePercent_ = 0;
  bool textEnabled_ = false;
  int fontPoints_ = 8;
  QString fontFace_ = QStringLiteral("Tahoma Unicode MS");
  std::array<QColor, 5> textColours_{QColor(Qt::black), QColor(Qt::black), QColor(Qt::black),
                                     QColor(Qt::black), QColor(Qt::black)};
  unsigned textFormat_ = kDefaultFormat;
  int offsetLeft_ = 0;
  int offsetRight_ = 0;
  int offsetTop_ = 0;
  int offsetBottom_ = 0;
  int textAngle_ = 0;
  bool rotatedText_ = false;
  DrawCallback drawCallback_;
  QString tooltipText_;
  bool tooltipActive_ = false;
  bool accessibleNameFromTooltip_ = false;
  QTimer tooltipTimer_;
  QColor tint_;  // invalid: no tint
  int tintInset_ = 0;
  // What the composed face was drawn from; any difference builds it again.
  struct FaceKey {
    Look look = Look::Normal;
    qint64 canvas = 0;
    QPoint source;
    QSize size;
    qreal ratio = 1;
    QString text;
    int textStyle = 0;
    bool enabled = true;
    bool operator==(const FaceKey&) const = default;
  };
  int textStyleVersion_ = 0;
  QPixmap face_;
  FaceKey faceKey_;
};

}  // namespace vardex::skin
