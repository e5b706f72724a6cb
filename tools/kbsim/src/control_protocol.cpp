/*
 * Turns one line of text into calls on a SimKeyboard and an answer that starts with "ok" or
 * "error". ExecuteControlRequest splits the line into lower-case words and picks a branch by the
 * first one. Requests with arguments go through WithNumber, WithCount, Frames or Status, which
 * reach the keyboard only after the arguments have been accepted. No state is kept here between
 * requests.
 */
#include "kbsim/control_protocol.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace vardex::kbsim {
namespace {

using Words = std::vector<std::string>;

// Lower-casing here lets the rest of the file compare verbs, "all", "off" and the "0x" prefix in
// one spelling. A blank line gives an empty list.
Words SplitWords(std::string_view line) {
  Words words;
  std::string current;
  for (char c : line) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!current.empty()) words.push_back(std::move(current));
      // A moved-from string has an unspecified value, so it is emptied explicitly before the next
      // word.
      current.clear();
    } else {
      current += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  if (!current.empty()) words.push_back(std::move(current));
  return words;
}

// Takes decimal or 0x-prefixed hexadecimal, with both limits included: "0x1f" gives 31. "12ms"
// fails because parsing stops before the end of the word, and a bare "0x" fails because no digits
// are left.
std::optional<long> ParseNumber(const std::string& word, long min, long max) {
  int base = 10;
  std::string_view digits = word;
  if (digits.starts_with("0x")) {
    base = 16;
    digits.remove_prefix(2);
  }
  long value = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
    return std::nullopt;
  }
  if (value < min || value > max) return std::nullopt;
  return value;
}

// "all" -> kEveryTime, "off" -> 0, else a count 0..1000000.
std::optional<int> ParseCount(const std::string& word) {
  if (word == "all") return kEveryTime;
  if (word == "off") return 0;
  const auto n = ParseNumber(word, 0, 1000000);
  return n ? std::optional<int>(static_cast<int>(*n)) : std::nullopt;
}

std::string Hex(const Frame& frame) {
  std::string text;
  char pair[3];
  for (uint8_t byte : frame) {
    std::snprintf(pair, sizeof pair, "%02x", byte);
    text += pair;
  }
  return text;
}

std::string Stats(const SimKeyboard& keyboard) {
  // The counters and the storage copy are taken under separate locks, so a frame handled between
  // the two calls may show in only one of them.
  const SimStats s = keyboard.Stats();
  const SimStorage storage = keyboard.Storage();
  // Seven counters of up to 20 digits, the profile number and the labels come to about 250
  // characters, so the longest line fits.
  char text[320];
  std::snprintf(text, sizeof text,
                "ok present=%d profile=%d frames=%llu replies=%llu dropped=%llu forced=%llu "
                "unbracketed=%llu consumer=%llu unplugs=%llu save=%s",
                keyboard.Present() ? 1 : 0, storage.ActiveProfile(),
                static_cast<unsigned long long>(s.framesReceived),
                static_cast<unsigned long long>(s.repliesSent),
                static_cast<unsigned long long>(s.repliesDropped),
                static_cast<unsigned long long>(s.statusesForced),
                static_cast<unsigned long long>(s.unbracketedWrites),
                static_cast<unsigned long long>(s.consumerReports),
                static_cast<unsigned long long>(s.unplugs),
                s.lastSaveError.empty() ? "ok" : "failed");
  return text;
}

std::string Frames(const SimKeyboard& keyboard, const Words& w) {
  long count = 1;
  if (w.size() == 2) {
    const auto n = ParseNumber(w[1], 1, 64);
    if (!n) return "error frames takes a count 1..64";
    count = *n;
  } else if (w.size() > 2) {
    return "error frames takes a count 1..64";
  }
  const std::vector<Frame> frames = keyboard.LastFrames();
  std::string answer = "ok";
  // With 10 logged frames and a count of 3, first is 7 and entries 7 to 9 are printed. A count
  // above the number logged prints them all, and an empty log gives a plain "ok".
  const size_t first =
      frames.size() > static_cast<size_t>(count) ? frames.size() - static_cast<size_t>(count) : 0;
  for (size_t i = first; i < frames.size(); ++i) answer += " " + Hex(frames[i]);
  return answer;
}

std::string Status(SimKeyboard& keyboard, const Words& w) {
  if (w.size() == 2 && w[1] == "off") {
    // A count of 0 stands for "off". ParseCount maps the word to 0 as well, so "status ff off"
    // makes this same call.
    keyboard.ForceStatus(kStatusError, 0);
    return "ok";
  }
  if (w.size() != 3 || (w[1] != "ff" && w[1] != "fe")) return "error usage: status ff|fe N|all";
  const auto count = ParseCount(w[2]);
  if (!count) return "error bad count: " + w[2];
  keyboard.ForceStatus(w[1] == "ff" ? kStatusError : kStatusOutOfRange, *count);
  return "ok";
}

// Calls apply only for exactly one argument within min..max, so the limits given by the callers
// also keep their narrowing casts lossless. What the keyboard method returns is not passed on.
std::string WithNumber(const Words& w, long min, long max, const char* usage,
                       const std::function<void(long)>& apply) {
  const auto n = w.size() == 2 ? ParseNumber(w[1], min, max) : std::nullopt;
  if (!n) return std::string("error usage: ") + usage;
  apply(*n);
  return "ok";
}

// Like WithNumber, but apply may also receive kEveryTime for "all" or 0 for "off".
std::string WithCount(const Words& w, const char* usage, const std::function<void(int)>& apply) {
  const auto n = w.size() == 2 ? ParseCount(w[1]) : std::nullopt;
  if (!n) return std::string("error usage: ") + usage;
  apply(*n);
  return "ok";
}

constexpr const char* kHelp =
    "ok requests: profile P | consumer USAGE | drop N|all|off | status ff|fe N|all | status off | "
    "latency MS | faults-after N | unplug-after N|off | unplug | replug | bootloader-delay MS | "
    "clear | stats | "
    "frames [N] | reset-stats | help";

}  // namespace

std::string ExecuteControlRequest(SimKeyboard& kb, std::string_view line) {
  const Words w = SplitWords(line);
  if (w.empty()) return "error empty request";
  const std::string& verb = w[0];
  // Verbs that take no argument are matched only when they stand alone; "stats now" falls through
  // to the unknown-request answer.
  const bool bare = w.size() == 1;
  if (verb == "help" && bare) return kHelp;
  if (verb == "stats" && bare) return Stats(kb);
  if (verb == "frames") return Frames(kb, w);
  if (verb == "status") return Status(kb, w);
  // The comma operator makes the call first and then returns "ok".
  if (verb == "reset-stats" && bare) return kb.ResetStats(), "ok";
  if (verb == "unplug" && bare) return kb.Unplug(), "ok";
  if (verb == "replug" && bare) return kb.Replug(), "ok";
  if (verb == "clear" && bare) return kb.ClearFaults(), "ok";
  if (verb == "profile") {
    // The usage text spells out the range, so it has to change together with kProfileCount.
    return WithNumber(w, 0, kProfileCount - 1, "profile 0..2",
                      [&](long p) { kb.SwitchProfile(static_cast<int>(p)); });
  }
  if (verb == "consumer") {
    return WithNumber(w, 0, 0xFFFF, "consumer USAGE",
                      [&](long u) { kb.SendConsumerUsage(static_cast<uint16_t>(u)); });
  }
  if (verb == "latency") {
    return WithNumber(w, 0, 600000, "latency MS",
                      [&](long ms) { kb.SetLatencyMs(static_cast<int>(ms)); });
  }
  if (verb == "bootloader-delay") {
    return WithNumber(w, 0, 600000, "bootloader-delay MS",
                      [&](long ms) { kb.SetBootloaderDelayMs(static_cast<int>(ms)); });
  }
  if (verb == "faults-after") {
    return WithNumber(w, 0, 1000000, "faults-after N",
                      [&](long n) { kb.HoldFaultsForFrames(static_cast<int>(n)); });
  }
  if (verb == "drop") return WithCount(w, "drop N|all|off", [&](int n) { kb.DropReplies(n); });
  if (verb == "unplug-after") {
    // Zero reaches the keyboard only through "off"; the numeric form starts at 1, so "unplug-after
    // 0" is answered with the usage text.
    if (w.size() == 2 && w[1] == "off") return kb.UnplugAfterFrames(0), "ok";
    return WithNumber(w, 1, 1000000, "unplug-after N|off",
                      [&](long n) { kb.UnplugAfterFrames(static_cast<int>(n)); });
  }
  // Quotes the line as it was received, before lower-casing, and cuts it to 80 characters to keep
  // the answer short.
  return "error unknown request: " + std::string(line.substr(0, 80)) + " (try help)";
}

}  // namespace vardex::kbsim
