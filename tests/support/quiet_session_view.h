// A session view with no windows: every step does nothing, questions are answered No, and the
// language keys of messages and questions are kept for the test to read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "session/headless_key_buttons.h"
#include "session/session_view.h"

namespace vardex::testing {

class QuietSessionView final : public session::SessionView {
 public:
  void ShowWindow() override {}
  void HideWindow() override {}
  void CloseKeyboardDialogs() override {}
  void SetTrayPicture(session::TrayPicture) override {}
  void ShowPermissionProblem(const std::string&) override {}
  void ShowMessage(std::string_view key) override { messages.emplace_back(key); }
  bool AskYesNo(std::string_view key) override {
    messages.emplace_back(key);
    return false;
  }
  void ShowBusy(bool) override {}
  void ShowApplyEnabled(bool) override {}
  void MarkProfileButton(int) override {}
  void RefreshLightingPanel() override {}
  void RecomputeKeyMarks() override {}
  void RefreshKeyView() override {}
  void SetProfileMenu(const session::ProfileMenu&) override {}
  void SwitchKeyToggleLooksOff() override {}
  void ShowReportRate(int) override {}
  hostmodel::KeyButtonPanel& KeyButtons() override { return buttons_; }

  // Language keys of the messages and questions, in order.
  std::vector<std::string> messages;

 private:
  session::HeadlessKeyButtons buttons_;
};

}  // namespace vardex::testing
