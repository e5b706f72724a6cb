// The keyboard view's key buttons without a view, for the use cases that run without windows
// (vardexctl, tests): the key ids of the view's rows, and nothing to draw.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "hostmodel/key_button_text.h"

namespace vardex::session {

class HeadlessKeyButtons final : public hostmodel::KeyButtonPanel {
 public:
  HeadlessKeyButtons();
  std::span<const uint16_t> KeyButtonIds() const override { return ids_; }
  void ShowAssignment(const hostmodel::KeyButton&, const hostmodel::AssignmentDisplay&) override {}
  void UpdateExtraKeyEnabling() override {}
  void EnableApply() override {}

 private:
  std::vector<uint16_t> ids_;
};

}  // namespace vardex::session
