#include "platform/qt/message_box_service.h"

#include <QMessageBox>

namespace vardex::platform::qt {
// Modal, empty caption; the text may hold line breaks but is never rich text.
int QtMessageBoxService::Run(int icon, const QString& text, QWidget* owner, int buttons,
                             int preselected) {
  QMessageBox box(static_cast<QMessageBox::Icon>(icon), QString(), text,
                  static_cast<QMessageBox::StandardButtons>(buttons), owner);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(static_cast<QMessageBox::StandardButton>(preselected));
  box.setEscapeButton(static_cast<QMessageBox::StandardButton>(preselected));
  open_.append(&box);
  const int answer = box.exec();
  open_.removeAll(&box);
  return answer;
}

void QtMessageBoxService::CloseOpenBoxes() {
  // Innermost first: each box's escape button is No for a question and OK for a message.
  for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
    if (*it) (*it)->reject();
  }
}

void QtMessageBoxService::ShowMessage(const QString& text, QWidget* owner) {
  Run(QMessageBox::Information, text, owner, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtMessageBoxService::AskYesNo(const QString& text, QWidget* owner) {
  return Run(QMessageBox::Question, text, owner, QMessageBox::Yes | QMessageBox::No,
             QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace vardex::platform::qt
