/*
 * Turns an announcement into the summary, body and category of a notification. Each text is looked
 * up by its language key through one helper, which falls back to the English constant beside it.
 * Connecting and disconnecting have fixed texts, while a profile switch picks its summary by
 * profile number. The variant for application switches builds on the plain profile switch and
 * replaces only its body. Nothing is kept between calls, so the result depends on the arguments
 * alone.
 */
#include "duvizodu/notification_texts.h"

#include <array>
#include <string_view>

#include "keys/text_encoding.h"

namespace vardex::duvizodu {
namespace {

// Every English text of the companion.
constexpr std::string_view kConnectedSummary = "Keyboard connected";
constexpr std::string_view kDisconnectedSummary = "Keyboard disconnected";
constexpr std::string_view kKeyboardName = "Vardex Tolmar keyboard";
constexpr std::string_view kNoKeyboard = "No Vardex Tolmar keyboard is connected.";
constexpr std::array<std::string_view, 3> kProfileNames{"Profile 1", "Profile 2", "Profile 3"};
constexpr std::string_view kProfileSwitchedBody = "The keyboard switched to this on-board profile.";
// Ends in a blank because the application's name is appended directly; a language file's text
// needs its own separator in the same way.
constexpr std::string_view kApplicationSwitchedBody = "Switched for the application in focus: ";
constexpr std::string_view kUnknownProfileSummary = "Profile switched";
constexpr std::string_view kUnknownProfileBody = "The keyboard switched its on-board profile.";

// Language keys of the texts: the language file chosen in the tray utility words them.
constexpr std::string_view kConnectedSummaryKey = "NOTIFY_CONNECTED";
constexpr std::string_view kDisconnectedSummaryKey = "NOTIFY_DISCONNECTED";
constexpr std::string_view kProfileSwitchedBodyKey = "NOTIFY_PROFILE_SWITCHED";
constexpr std::string_view kApplicationSwitchedBodyKey = "NOTIFY_APPLICATION_SWITCHED";
constexpr std::string_view kUnknownProfileSummaryKey = "NOTIFY_UNKNOWN_PROFILE";
constexpr std::string_view kUnknownProfileBodyKey = "NOTIFY_UNKNOWN_PROFILE_BODY";
constexpr std::string_view kKeyboardNameKey = "KEYBOARD_TRAY_DESC";
constexpr std::string_view kNoKeyboardKey = "MAIN_NO_DEVICE_PROMPT";
// Runs parallel to kProfileNames: one index picks the key here and its English fallback there, so
// both arrays must keep the same length and order.
constexpr std::array<std::string_view, 3> kProfileNameKeys{"PROFILE_1", "PROFILE_2", "PROFILE_3"};

// The language file's text of key; english when the file has none (missing or left empty).
std::string TextOr(const keys::LanguageTexts& texts, std::string_view key,
                   std::string_view english) {
  const std::u16string text = texts.GetText(key);
  // Tested before the conversion, as kMissingText is compared in UTF-16; either case yields the
  // English text, which is already UTF-8.
  if (text.empty() || text == keys::kMissingText) return std::string(english);
  return keys::ToUtf8(text);
}

}  // namespace

NotificationText ComposeNotification(const Announcement& announcement,
                                     const keys::LanguageTexts& texts) {
  switch (announcement.event) {
    case KeyboardEvent::Connected:
      return {TextOr(texts, kConnectedSummaryKey, kConnectedSummary),
              TextOr(texts, kKeyboardNameKey, kKeyboardName), "device.added"};
    case KeyboardEvent::Disconnected:
      return {TextOr(texts, kDisconnectedSummaryKey, kDisconnectedSummary),
              TextOr(texts, kNoKeyboardKey, kNoKeyboard), "device.removed"};
    case KeyboardEvent::ProfileSwitched: break;
  }
  const int profile = announcement.profile;
  // The name table sets the range: 0 to 2 have names, while -1 or 3 gets the general summary and
  // body instead of reading outside the arrays.
  if (profile < 0 || profile >= static_cast<int>(kProfileNames.size())) {
    return {TextOr(texts, kUnknownProfileSummaryKey, kUnknownProfileSummary),
            TextOr(texts, kUnknownProfileBodyKey, kUnknownProfileBody), "device"};
  }
  // Converted only after the range check, since a negative number would become a huge index.
  const auto index = static_cast<size_t>(profile);
  return {TextOr(texts, kProfileNameKeys[index], kProfileNames[index]),
          TextOr(texts, kProfileSwitchedBodyKey, kProfileSwitchedBody), "device"};
}

NotificationText ComposeApplicationSwitch(int profile, const std::string& application,
                                          const keys::LanguageTexts& texts) {
  NotificationText text = ComposeNotification(ProfileSwitch(profile), texts);
  // Outside the named range the general body stays and the application's name is left out. For
  // profile 1 and "Editor", the English result is the summary "Profile 2" with the body "Switched
  // for the application in focus: Editor".
  if (profile >= 0 && profile < static_cast<int>(kProfileNames.size()))
    text.body = TextOr(texts, kApplicationSwitchedBodyKey, kApplicationSwitchedBody) + application;
  return text;
}

}  // namespace vardex::duvizodu
