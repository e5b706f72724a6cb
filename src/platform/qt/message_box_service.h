// Message boxes as the program uses them: one text with an OK button, or a Yes/No question with
// No preselected; neither has a caption of its own. Windows ask through this interface so that
// tests answer instead of a person.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>

class QMessageBox;
class QWidget;

namespace vardex::platform::qt {

class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  // Returns when the box has been dismissed. `owner` may be null (a box of its own).
  virtual void ShowMessage(const QString& text, QWidget* owner = nullptr) = 0;
  // True for Yes; No, Escape and closing the box give false.
  virtual bool AskYesNo(const QString& text, QWidget* owner = nullptr) = 0;
  // Closes every box open now, as Escape would (a question answers No): what they asked about
  // has gone (the keyboard left).
  virtual void CloseOpenBoxes() = 0;
};

class QtMessageBoxService final : public MessageBoxService {
 public:
  void ShowMessage(const QString& text, QWidget* owner = nullptr) override;
  bool AskYesNo(const QString& text, QWidget* owner = nullptr) override;
  void CloseOpenBoxes() override;

 private:
  int Run(int icon, const QString& text, QWidget* owner, int buttons, int preselected);

  QList<QPointer<QMessageBox>> open_;  // innermost last
};

}  // namespace vardex::platform::qt
