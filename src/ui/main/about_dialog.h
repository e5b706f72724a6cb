// The About dialog: modeless, at most one window at a time, showing the product's link and the
// language's texts. The object lives for the whole process; its window exists between Open and
// OK, Cancel or CloseIfOpen.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QDialog;

namespace vardex::ui {

class AboutDialog final : public QObject {
  Q_OBJECT

 public:
  // The text of a "TEXT" key in the language of the given index (0..5).
  using TextLookup = std::function<QString(const char* key, int languageIndex)>;

  AboutDialog(TextLookup texts, std::function<int()> currentLanguage, QObject* parent = nullptr);
  ~AboutDialog() override;

  // Creates and shows the window unless it exists (then nothing happens); shows `linkAddress` as
  // the text and target of its hyperlink and relabels it in the current language. The window has
  // no parent, carries the application's icon, and names its controls by id ("1124", "1205",
  // "1206", "1").
  void Open(const QString& linkAddress);
  // UM_LANG: caption "LANG_ABOUT_TITLE", "GUANYU_JIESHAO", "GUANYU_BANQUAN", "LANG_ABOUT_OK".
  void OnLanguage(int languageIndex);
  // Destroys the window if it exists. Always true.
  bool CloseIfOpen();
  bool IsOpen() const;
  // The window while open (tests), else null.
  QDialog* Window() const;

 signals:
  // The help key (F1) pressed in the dialog.
  void HelpRequested();
  // The hyperlink (1124) clicked. Without a receiver the desktop opens the address itself.
  void LinkActivated(const QString& address);

 private:
  TextLookup texts_;
  std::function<int()> currentLanguage_;
  QPointer<QDialog> window_;
};

}  // namespace vardex::ui
