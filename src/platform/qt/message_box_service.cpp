#include "platform/qt/message_box_service.h"

#include <QMessageBox>

namespace vardex::platform::qt {
namespace {

// Modal, empty caption; the text may hold line breaks but is never rich text.
int RunBox(QMessageBox::Icon icon, const QString& text, QWidget* owner,
           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton preselected) {
  QMessageBox box(icon, QString(), text, buttons, owner);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(preselected);
  box.setEscapeButton(preselected);
  return box.exec();
}

}  // namespace

void QtMessageBoxService::ShowMessage(const QString& text, QWidget* owner) {
  RunBox(QMessageBox::Information, text, owner, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtMessageBoxService::AskYesNo(const QString& text, QWidget* owner) {
  return RunBox(QMessageBox::Question, text, owner, QMessageBox::Yes | QMessageBox::No,
                QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace vardex::platform::qt
