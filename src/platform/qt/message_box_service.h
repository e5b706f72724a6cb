// Message boxes as the program uses them: one text with an OK button, a Yes/No question with
// No preselected, or the Apply/Discard/Cancel question about unapplied changes; each carries the
// application's display name as its caption. Windows ask through this interface so that
// tests answer instead of a person.
#pragma once

#include <QPointer>
#include <QString>

#include <vector>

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
  // Apply preselected; Escape and closing the box give Cancel.
  enum class PendingAnswer { Apply, Discard, Cancel };
  virtual PendingAnswer AskApplyDiscardCancel(const QString& text, QWidget* owner = nullptr) = 0;
  // Ends every box that is open now as Escape would (the keyboard left: its questions go).
  virtual void CloseOpenBoxes() = 0;
};

class QtMessageBoxService final : public MessageBoxService {
 public:
  void ShowMessage(const QString& text, QWidget* owner = nullptr) override;
  bool AskYesNo(const QString& text, QWidget* owner = nullptr) override;
  PendingAnswer AskApplyDiscardCancel(const QString& text, QWidget* owner = nullptr) override;
  void CloseOpenBoxes() override;

 private:
  int RunBox(QMessageBox& box, const QString& text);
  int RunBox(int icon, const QString& text, QWidget* owner, int buttons, int preselected);

  std::vector<QPointer<QMessageBox>> open_;  // the boxes open now, innermost last
};

}  // namespace vardex::platform::qt
