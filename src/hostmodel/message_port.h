// Message boxes the core asks for: one language text with an OK button. The user interface shows
// them; tools print them; tests record them.
#pragma once

#include <string_view>

namespace vardex::hostmodel {

enum class MessageStyle {
  Normal,
  Topmost,  // a topmost box (the macro-size refusal "EXTRA_MACRO_TOO_LONG")
};

class MessagePort {
 public:
  virtual ~MessagePort() = default;
  // Shows the "TEXT" language text of languageKey with an OK button; returns when dismissed.
  virtual void ShowMessage(std::string_view languageKey, MessageStyle style) = 0;
};

}  // namespace vardex::hostmodel
