/*
 * Builds each message box on the stack, runs it modally and turns the button that ended it into
 * the interface's answer. Every box passes through the two-argument RunBox, which lists it in
 * open_ while exec() runs. CloseOpenBoxes works from that list, reached through the nested event
 * loop while the asking calls still wait.
 */
#include "platform/qt/message_box_service.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>

#include <algorithm>

namespace vardex::platform::qt {
// Modal, captioned with the application's display name; the text may hold line breaks but is
// never rich text.
int QtMessageBoxService::RunBox(QMessageBox& box, const QString& text) {
  box.setWindowTitle(QGuiApplication::applicationDisplayName());
  box.setText(text);
  box.setTextFormat(Qt::PlainText);
  // Listed before exec(), because exec() blocks until the box ends and CloseOpenBoxes must find it
  // meanwhile.
  open_.emplace_back(&box);
  const int result = box.exec();
  open_.erase(std::remove(open_.begin(), open_.end(), &box), open_.end());
  return result;
}

// The header only forward-declares QMessageBox, so its nested enums cannot be named there; they
// travel as int and are cast back here.
int QtMessageBoxService::RunBox(int icon, const QString& text, QWidget* owner, int buttons,
                                int preselected) {
  QMessageBox box(static_cast<QMessageBox::Icon>(icon), QString(), QString(),
                  static_cast<QMessageBox::StandardButtons>(buttons), owner);
  box.setDefaultButton(static_cast<QMessageBox::StandardButton>(preselected));
  // Escape gives the preselected answer, so in AskYesNo it means No. CloseOpenBoxes reads this
  // button back.
  box.setEscapeButton(static_cast<QMessageBox::StandardButton>(preselected));
  return RunBox(box, text);
}

void QtMessageBoxService::ShowMessage(const QString& text, QWidget* owner) {
  RunBox(QMessageBox::Information, text, owner, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtMessageBoxService::AskYesNo(const QString& text, QWidget* owner) {
  return RunBox(QMessageBox::Question, text, owner, QMessageBox::Yes | QMessageBox::No,
                QMessageBox::No) == QMessageBox::Yes;
}

MessageBoxService::PendingAnswer QtMessageBoxService::AskApplyDiscardCancel(const QString& text,
                                                                            QWidget* owner) {
  QMessageBox box(QMessageBox::Question, QString(), QString(),
                  QMessageBox::Apply | QMessageBox::Discard | QMessageBox::Cancel, owner);
  box.setDefaultButton(QMessageBox::Apply);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (RunBox(box, text)) {
    case QMessageBox::Apply: return PendingAnswer::Apply;
    case QMessageBox::Discard: return PendingAnswer::Discard;
    default: return PendingAnswer::Cancel;
  }
}

void QtMessageBoxService::CloseOpenBoxes() {
  // Innermost first: each ends with its escape button, as the user's Escape would.
  const std::vector<QPointer<QMessageBox>> boxes = open_;
  // Walks a copy, since RunBox removes ended boxes from open_; a QPointer turns null if its box is
  // destroyed meanwhile.
  for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
    if (QMessageBox* box = it->data()) box->done(box->standardButton(box->escapeButton()));
  }
}

}  // namespace vardex::platform::qt
