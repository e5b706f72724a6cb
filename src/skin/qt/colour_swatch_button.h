#pragma once
// ColourSwatchButton: the colour button of the lighting panel. Left half: the colour in a sunken
// frame; right part: a grey drop-down face with a small black triangle. A click opens a palette of
// 10 columns with an "other" button that opens the colour dialog.
#include <QAbstractButton>
#include <QColor>
#include <QFrame>

namespace vardex::skin {

class ColourSwatchButton : public QAbstractButton {
  Q_OBJECT
 public:
  static constexpr int kPaletteColumns = 10;

  explicit ColourSwatchButton(QWidget* parent = nullptr);

  // An invalid colour means "none": the automatic colour is shown instead.
  QColor Colour() const { return colour_; }
  void SetColour(const QColor& colour);
  QColor AutomaticColour() const { return automatic_; }
  void SetAutomaticColour(const QColor& colour);
  // Caption of the palette's "other" button (a language text of the caller).
  void SetOtherText(const QString& text) { otherText_ = text; }

  // The palette swatches, row by row.
  static const QList<QColor>& PaletteColours();

  // Opens the palette under the button (also what a click does). Returns the popup, which
  // deletes itself when it closes.
  QFrame* ShowPalette();

 signals:
  // A colour was picked from the palette or the colour dialog.
  void ColourChosen(const QColor& colour);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Pick(const QColor& colour);

  QColor colour_;
  QColor automatic_{Qt::black};
  QString otherText_ = QStringLiteral("...");
  bool hover_ = false;
};

}  // namespace vardex::skin
