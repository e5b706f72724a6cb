#include "platform/qt/message_box_service.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>

#include <algorithm>

namespace vardex::platform::qt {
namespace {

// The boxes open now, innermost last.
std::vector<QPointer<QMessageBox>>& OpenBoxes() {
  static std::vector<QPointer<QMessageBox>> boxes;
  return boxes;
}

// Modal, captioned with the application's display name; the text may hold line breaks but is
// never rich text.
int RunBox(QMessageBox& box, const QString& text) {
  box.setWindowTitle(QGuiApplication::applicationDisplayName());
  box.setText(text);
  box.setTextFormat(Qt::PlainText);
  OpenBoxes().emplace_back(&box);
  const int result = box.exec();
  auto& boxes = OpenBoxes();
  boxes.erase(std::remove(boxes.begin(), boxes.end(), &box), boxes.end());
  return result;
}

int RunBox(QMessageBox::Icon icon, const QString& text, QWidget* owner,
           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton preselected) {
  QMessageBox box(icon, QString(), QString(), buttons, owner);
  box.setDefaultButton(preselected);
  box.setEscapeButton(preselected);
  return RunBox(box, text);
}

}  // namespace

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
  const std::vector<QPointer<QMessageBox>> boxes = OpenBoxes();
  for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
    if (QMessageBox* box = it->data()) box->done(box->standardButton(box->escapeButton()));
  }
}

}  // namespace vardex::platform::qt
