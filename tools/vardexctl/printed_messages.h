// The message boxes of the core, for a program without windows: the language text of the key on
// stderr.
#pragma once

#include <cstdio>
#include <string_view>

#include "devicemodel/keycodes/language_texts.h"
#include "hostmodel/message_port.h"
#include "persistence/text_codec.h"

namespace vardex::ctl {

class PrintedMessages final : public hostmodel::MessagePort {
 public:
  explicit PrintedMessages(const devicemodel::LanguageTexts& texts) : texts_(texts) {}
  void showMessage(std::string_view key, hostmodel::MessageStyle) override {
    std::fprintf(stderr, "vardexctl: %s\n",
                 persistence::Utf16ToUtf8(texts_.getText(key)).c_str());
  }

 private:
  const devicemodel::LanguageTexts& texts_;
};

}  // namespace vardex::ctl
