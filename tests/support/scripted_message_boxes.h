// A message-box service for tests: records every box and answers questions from a script
// instead of a person. An unscripted question counts as a fault and is answered No.
#pragma once

#include "platform/qt/message_box_service.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

namespace vardex::testing {

class ScriptedMessageBoxes final : public platform::qt::MessageBoxService {
 public:
  QStringList messages;      // texts of ShowMessage, in order
  QStringList questions;     // texts of AskYesNo, in order
  std::deque<bool> answers;  // next answers to questions, true = Yes
  // Apply/Discard/Cancel questions: their texts and next answers (unscripted: Cancel).
  QStringList pendingQuestions;
  std::deque<PendingAnswer> pendingAnswers;
  int unscriptedQuestions = 0;
  int closeRequests = 0;
  // Runs while a box "is open" (before it returns): lets a test act during the modal wait.
  std::function<void(const QString&)> whileOpen;

  void ShowMessage(const QString& text, QWidget* /*owner*/ = nullptr) override {
    messages.append(text);
    if (whileOpen) whileOpen(text);
  }

  bool AskYesNo(const QString& text, QWidget* /*owner*/ = nullptr) override {
    questions.append(text);
    const int closedBefore = closeRequests;
    if (whileOpen) whileOpen(text);
    if (closeRequests != closedBefore) return false;  // closed while open: as Escape
    if (answers.empty()) {
      ++unscriptedQuestions;
      return false;
    }
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  PendingAnswer AskApplyDiscardCancel(const QString& text, QWidget* /*owner*/ = nullptr) override {
    pendingQuestions.append(text);
    if (whileOpen) whileOpen(text);
    if (pendingAnswers.empty()) {
      ++unscriptedQuestions;
      return PendingAnswer::Cancel;
    }
    const PendingAnswer answer = pendingAnswers.front();
    pendingAnswers.pop_front();
    return answer;
  }
  void CloseOpenBoxes() override { ++closeRequests; }
};

}  // namespace vardex::testing
