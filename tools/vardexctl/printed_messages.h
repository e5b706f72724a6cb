// The message boxes of the core, for a program without windows: the language text of the key on
// stderr.
#pragma once

#include <cstdio>
#include <string_view>

#include "hostmodel/message_port.h"
#include "keys/language_texts.h"
#include "keys/text_encoding.h"

namespace vardex::ctl {

class PrintedMessages final : public hostmodel::MessagePort {
 public:
  explicit PrintedMessages(const keys::LanguageTexts& texts) : texts_(texts) {}
  void ShowMessage(std::string_view key, hostmodel::MessageStyle) override {
    std::fprintf(stderr, "vardexctl: %s\n", keys::ToUtf8(texts_.GetText(key)).c_str());
  }

 private:
  const keys::LanguageTexts& texts_;
};

}  // namespace vardex::ctl
