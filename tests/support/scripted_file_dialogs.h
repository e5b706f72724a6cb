// A file-dialog service for tests: records every request and answers from a script instead of a
// person. An unscripted dialog counts as a fault and is cancelled.
#pragma once

#include "platform/qt/file_dialog_service.h"

#include <deque>
#include <filesystem>
#include <optional>
#include <vector>

namespace vardex::testing {

class ScriptedFileDialogs final : public platform::qt::FileDialogService {
 public:
  struct Asked {
    bool save = false;
    platform::qt::FileDialogRequest request;
  };
  std::vector<Asked> asked;
  // Next answers, in order; nullopt cancels the dialog.
  std::deque<std::optional<std::filesystem::path>> answers;
  int unscripted = 0;

  std::optional<std::filesystem::path> ChooseOpenFile(
      const platform::qt::FileDialogRequest& request, QWidget* /*owner*/ = nullptr) override {
    return Answer(false, request);
  }
  std::optional<std::filesystem::path> ChooseSaveFile(
      const platform::qt::FileDialogRequest& request, QWidget* /*owner*/ = nullptr) override {
    return Answer(true, request);
  }

 private:
  std::optional<std::filesystem::path> Answer(bool save,
                                              const platform::qt::FileDialogRequest& request) {
    asked.push_back({save, request});
    if (answers.empty()) {
      ++unscripted;
      return std::nullopt;
    }
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace vardex::testing
