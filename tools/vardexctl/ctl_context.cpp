/*
 * Connects a command to the keyboard and turns what goes wrong into a message on stderr and an
 * exit code. Connect() scans, opens and reads through the session layer, and remembers in
 * keyboardLeft_ whether the keyboard vanished meanwhile; ConnectToWrite() builds on it and refuses
 * in that case. Both return a code the command can end with.
 */
#include "ctl_context.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "device/access_diagnosis.h"
#include "device/result_codes.h"
#include "device/supported_devices.h"
#include "persistence/settings_paths.h"
#include "session/keyboard_connection.h"

namespace vardex::ctl {

namespace {

// Writes one report as a single line on stderr: the direction character, then the bytes in hex,
// such as "> 04 1f". The buffer of four holds two digits, a space and the terminating zero; the
// last byte gets no space.
void PrintReport(char direction, std::span<const uint8_t> report) {
  std::string line(1, direction);
  line += ' ';
  char hex[4];
  for (size_t i = 0; i < report.size(); ++i) {
    std::snprintf(hex, sizeof hex, i + 1 < report.size() ? "%02x " : "%02x", report[i]);
    line += hex;
  }
  line += '\n';
  std::fputs(line.c_str(), stderr);
}

}  // namespace

// The length test comes first, so empty text never reaches text[0], and "01" or "12" are refused.
std::optional<int> ParseProfileNumber(std::string_view text) {
  if (text.size() != 1 || text[0] < '0' || text[0] > '2') return std::nullopt;
  return text[0] - '0';
}

bool CtlArgs::HasFlag(const std::string& flag) const {
  return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

std::optional<std::string> CtlArgs::Value(std::string_view option) const {
  const auto found = values.find(option);
  if (found == values.end()) return std::nullopt;
  return found->second;
}

CtlContext::CtlContext(CtlArgs args)
    : args_(std::move(args)),
      link_(std::make_unique<device::DeviceLink>(platform::MakeSystemHidBackend())) {
  // Set here, ahead of Connect(), so that the trace is in place when the connection's own reads
  // run.
  if (args_.trace) link_->CommandChannel().SetTrace(PrintReport);
}

int CtlContext::Connect() {
  device::ConnectionReads reads;
  const session::ConnectResult connected = session::ConnectKeyboard(*link_, &reads);
  if (connected == session::ConnectResult::CannotScan) {
    return Fail("cannot list the HID interfaces of this system");
  }
  if (connected == session::ConnectResult::NoKeyboard) {
    // An interface that may not be opened also ends as NoKeyboard, so the permission diagnosis
    // comes before the general message.
    if (const auto problem = device::FindPermissionProblem(
            link_->SharedBackend(), persistence::RunningExecutableFolder())) {
      return Fail(device::DescribePermissionProblem(*problem), kExitNoPermission);
    }
    return Fail(
        "no Vardex Tolmar keyboard found (is it plugged in, and may you open its "
        "hidraw device?)",
        kExitNoKeyboard);
  }
  // Only a warning, as commands that merely read can still be useful without the default key map.
  if (!reads.defaultKeyMapRead) {
    std::fputs("vardexctl: warning: the keyboard's default key map could not be read\n", stderr);
  }
  // The reads that failed name their results in the commands' own messages.
  keyboardLeft_ = connected == session::ConnectResult::KeyboardLeft;
  // Reached for KeyboardLeft too: Connect() still returns kExitOk then, and only ConnectToWrite()
  // treats it as a failure.
  link_->currentProfileIndex = ProfileIndex();
  return kExitOk;
}

int CtlContext::ConnectToWrite() {
  if (const int code = Connect(); code != kExitOk) return code;
  if (keyboardLeft_) {
    return Fail("the keyboard went away while it was being read (was it unplugged?)",
                kExitNoKeyboard);
  }
  return kExitOk;
}

int CtlContext::FailWithResult(const std::string& what, device::DeviceResult code) {
  const auto text = device::DescribeResult(code);
  // The description is a view that need not end in a zero byte, hence the explicit length.
  std::fprintf(stderr, "vardexctl: %s: %.*s (result %d)\n", what.c_str(),
               static_cast<int>(text.size()), text.data(), device::ResultCode(code));
  return kExitFailure;
}

int CtlContext::Fail(const std::string& message, int exitCode) {
  std::fprintf(stderr, "vardexctl: %s\n", message.c_str());
  return exitCode;
}

}  // namespace vardex::ctl
