// What every vardexctl command gets: its parsed arguments, and a keyboard connected the way the
// device monitor connects one (command channel open, model sizes set, default key map and device
// block read).
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_table.h"
#include "device/active_profile.h"
#include "device/device_link.h"
#include "device/result_codes.h"
#include "session/key_actions.h"

namespace vardex::ctl {

// Why a command that writes key maps refuses after the connection's default key map read failed.
inline constexpr const char* kNoDefaultKeyMapMessage =
    "the keyboard's default key map could not be read, so writing key maps would disable keys; "
    "unplug the keyboard and plug it in again, or try again";

// An on-board profile number as typed: "0", "1" or "2"; nullopt for anything else.
std::optional<int> ParseProfileNumber(std::string_view text);

struct CtlArgs {
  bool trace = false;
  bool json = false;
  bool verbose = false;
  session::KeyNameStyle names = session::KeyNameStyle::Own;  // --names
  std::optional<int> profile;                                // --profile N
  std::vector<std::string> flags;  // the command's own flags that were given (e.g. "--lighting")
  std::map<std::string, std::string, std::less<>> values;  // --updater PATH, --backup FILE
  std::vector<std::string> positional;                     // after the command name
  bool HasFlag(const std::string& flag) const;
  // The value of an option that takes one (kValueOptions); nullopt when not given.
  std::optional<std::string> Value(std::string_view option) const;
};

class CtlContext {
 public:
  explicit CtlContext(CtlArgs args);

  const CtlArgs& Args() const { return args_; }
  // Finds the keyboard's command interface, opens it and reads what the monitor reads at
  // connection. On failure prints the message and returns the exit code to end with
  // (kExitNoKeyboard, kExitNoPermission or kExitFailure); kExitOk when connected.
  int Connect();
  // Connect for a command that writes the configuration: a keyboard that went away during the
  // connection reads also ends it (kExitNoKeyboard, with a message that says so).
  int ConnectToWrite();

  device::DeviceLink& Link() { return *link_; }
  device::ActiveProfile& App() { return activeProfile_; }
  // Profile index for record and colour offsets: --profile, else 0. Also set as the link's
  // current profile index by connect().
  int ProfileIndex() const { return args_.profile.value_or(0); }

  // Prints "vardexctl: <what>: <result description> (<code>)" on stderr.
  // Commands call this once they changed the keyboard's configuration; main() then asks a
  // running tray utility to read the keyboard again.
  void NoteConfigurationWritten() { configurationWritten_ = true; }
  bool ConfigurationWritten() const { return configurationWritten_; }

  static int FailWithResult(const std::string& what, device::DeviceResult code);
  static int Fail(const std::string& message, int exitCode = kExitFailure);

 private:
  CtlArgs args_;
  device::ActiveProfile activeProfile_;
  std::unique_ptr<device::DeviceLink> link_;
  bool keyboardLeft_ = false;  // set by Connect()
  bool configurationWritten_ = false;
};

}  // namespace vardex::ctl
