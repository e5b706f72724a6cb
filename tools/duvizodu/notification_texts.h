// The words of each announcement. Texts come from the language file where it has a fitting one
// ("TEXT" section); the rest, and every text the file lacks, are the English ones listed in
// notification_texts.cpp.
#pragma once

#include <string>

#include "duvizodu/announcements.h"
#include "keys/language_texts.h"

namespace vardex::duvizodu {

struct NotificationText {
  std::string summary;   // UTF-8, one short line
  std::string body;      // UTF-8, plain text
  std::string category;  // the notification category hint ("device.added", ...)
  bool operator==(const NotificationText&) const = default;
};

NotificationText ComposeNotification(const Announcement& announcement,
                                     const keys::LanguageTexts& texts);
// A switch the tray utility made for the application in focus: the profile (0..2) and the
// application's name.
NotificationText ComposeApplicationSwitch(int profile, const std::string& application,
                                          const keys::LanguageTexts& texts);

}  // namespace vardex::duvizodu
