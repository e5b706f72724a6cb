/*
 * Turns the argument list into one result whose mode tells the caller what to do: serve, send a
 * control request, print the help or report an error. A leading "ctl" selects the request form;
 * everything else is read as options, mostly flag and value pairs, from left to right. The first
 * problem ends the parsing with a fresh error result, so options gathered until then are dropped.
 * Nothing is printed or opened here.
 */
#include "cli_options.h"

#include <charconv>

namespace vardex::kbsim::app {
namespace {

// Accepts a whole decimal number from 0 to 600000, which is ten minutes, both ends included. Empty
// text, "20s" and "-1" are refused. out is written only on success, so a refused value leaves the
// earlier setting alone.
bool ParseMs(const std::string& text, int& out) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > 600000) {
    return false;
  }
  out = value;
  return true;
}

ParsedCommandLine Fail(std::string message) {
  ParsedCommandLine parsed;
  parsed.mode = ParsedCommandLine::Mode::Error;
  parsed.error = std::move(message);
  return parsed;
}

ParsedCommandLine ParseCtl(const std::vector<std::string>& args) {
  // args[0] is the word "ctl" itself, so three entries are the least that hold a path and one
  // request word.
  if (args.size() < 3) return Fail("ctl needs a control socket path and a request");
  ParsedCommandLine parsed;
  parsed.mode = ParsedCommandLine::Mode::Ctl;
  parsed.ctl.controlPath = args[1];
  for (size_t i = 2; i < args.size(); ++i) {
    // Joins the remaining words without a leading blank: from "ctl /tmp/kbsim.ctl profile 2",
    // index 2 gives "profile" and index 3 adds " 2". Words that look like options are part of the
    // request too.
    if (i > 2) parsed.ctl.request += ' ';
    parsed.ctl.request += args[i];
  }
  return parsed;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args,
                                   const char* vhidDirFromEnvironment) {
  if (!args.empty() && args[0] == "ctl") return ParseCtl(args);
  ParsedCommandLine parsed;
  // A reference into the result, so each option is stored in parsed.serve at once; when a flag is
  // repeated, the last value stays.
  ServeOptions& o = parsed.serve;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // Tested before a value is demanded, as help is the one flag that takes none. It returns at
    // once, so help needs no bus folder and later arguments are not examined.
    if (flag == "--help" || flag == "-h") {
      parsed.mode = ParsedCommandLine::Mode::Help;
      return parsed;
    }
    // The flag has not been compared with the known names yet, so a final "--model" and a final
    // misspelt flag get the same message.
    if (i + 1 >= args.size()) return Fail("unknown option or missing value: " + flag);
    // Advances i past the value, and the loop's own step then moves on to the next flag. The value
    // is taken whatever it looks like.
    const std::string& value = args[++i];
    if (flag == "--model") {
      const auto model = ParseModel(value);
      if (!model) return Fail("unknown model " + value + " (0c45:5004 or 320f:5000)");
      o.model = *model;
    } else if (flag == "--bus") {
      o.busDir = value;
    } else if (flag == "--state") {
      o.stateFile = value;
    } else if (flag == "--control") {
      o.controlPath = value;
    } else if (flag == "--bootloader-delay") {
      if (!ParseMs(value, o.bootloaderDelayMs)) return Fail("bad --bootloader-delay " + value);
    } else if (flag == "--latency") {
      if (!ParseMs(value, o.latencyMs)) return Fail("bad --latency " + value);
    } else {
      return Fail("unknown option " + flag);
    }
  }
  // The environment only fills a gap, so --bus wins. The null test must come first because a
  // string cannot be assigned from a null pointer; a variable that is set but empty still ends in
  // the error below.
  if (o.busDir.empty() && vhidDirFromEnvironment != nullptr) o.busDir = vhidDirFromEnvironment;
  if (o.busDir.empty()) return Fail("no bus folder: give --bus DIR or set VARDEX_VHID_DIR");
  return parsed;
}

// The text is a literal with static lifetime, so the caller must not free it. The defaults and
// ranges in it are written by hand and must be changed together with ServeOptions and the parser.
const char* UsageText() {
  return R"(Usage:
  vardex-kbsim [options]            serve a simulated Vardex Tolmar keyboard on a virtual HID bus
  vardex-kbsim ctl SOCKET REQUEST   send one request to a running simulator, print its answer

Options:
  --model 0c45:5004|320f:5000   keyboard model (default 0c45:5004: 126 keys, 378-byte key maps;
                                320f:5000: 128 keys, 512-byte key maps)
  --bus DIR                     the virtual HID bus folder (default $VARDEX_VHID_DIR)
  --state FILE                  keep the keyboard's memory in FILE: loaded at start when present,
                                saved atomically after every change. A damaged FILE is reported,
                                the keyboard starts from its factory state, and FILE is moved
                                to FILE.damaged at the first change.
  --bootloader-delay MS         time away from the bus after the boot-loader frame (default 2000)
  --latency MS                  answer every request MS milliseconds late (default 0)
  --control PATH                serve control requests on the UNIX socket PATH
  -h, --help                    this text

The keyboard appears on the bus as two interfaces, STEM-if0 (boot keyboard) and STEM-if1
(consumer control, report id 3, and the command collection, report id 4), where STEM is
kbsim-<vid><pid>-<process id>-1. SIGINT and SIGTERM take it off the bus and end the program.

Control requests (one line each, answered with one line starting "ok" or "error"):
  profile P              switch the active profile (0..2) as the profile key does and announce
                         it with consumer usage 0x0402
  consumer USAGE         send a consumer report (e.g. 0x0401 lighting changed, 0x1810, 0x1811)
  drop N|all|off         drop the next N replies (requests are still carried out)
  status ff|fe N|all     refuse the next N requests with that status (nothing carried out)
  status off             stop refusing
  latency MS             answer every request MS milliseconds late
  faults-after N         drops and refusals skip the next N requests (aim them at request N+1)
  unplug-after N|off     leave the bus right after answering the N-th request from now
  unplug | replug        leave the bus now / come back now
  bootloader-delay MS    time away after the boot-loader frame
  clear                  all faults off
  stats                  counters: present, profile, frames, replies, dropped, forced, ...
  frames [N]             the last N frames received, 64 bytes in hexadecimal each
  reset-stats            zero the counters and the frame log
  help                   list the requests

Example:
  vardex-kbsim --bus /tmp/bus --control /tmp/kbsim.ctl &
  vardex-kbsim ctl /tmp/kbsim.ctl profile 2
)";
}

}  // namespace vardex::kbsim::app
