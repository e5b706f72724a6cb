// The shipped udev rule, run by a small evaluator of the rule keys it uses against the sysfs
// chains of each model's hidraw nodes: only the interface the utility opens (configuration
// collection and consumer reports) gets the seat's access, never the boot keyboard's, nor any
// other device's, nor a node of another subsystem.
#include <fnmatch.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vardex::platform {
namespace {

// One device of a sysfs chain, from the node up to the root.
struct SysDevice {
  std::string subsystem;
  std::string kernel;
  std::map<std::string, std::string> attrs;
};
using Chain = std::vector<SysDevice>;

struct Key {
  std::string name;  // SUBSYSTEM, ATTRS{idVendor}, TAG, GOTO, LABEL, ...
  std::string op;    // ==, !=, =, +=
  std::string value;
};

// A udev value matches with shell patterns, "|" separating alternatives.
bool ValueMatches(const std::string& pattern, const std::string& value) {
  std::stringstream alternatives(pattern);
  for (std::string one; std::getline(alternatives, one, '|');) {
    if (::fnmatch(one.c_str(), value.c_str(), 0) == 0) return true;
  }
  return false;
}

// Lines of the rule file, each split into its keys; an unknown key form fails the test.
std::vector<std::vector<Key>> ParseRules(const std::string& text) {
  static const std::regex kKey(
      R"re(\s*([A-Z_]+(?:\{[A-Za-z_]+\})?)\s*(==|!=|\+=|=)\s*"([^"]*)"\s*(,|$))re");
  std::vector<std::vector<Key>> rules;
  std::stringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<Key> keys;
    for (std::sregex_iterator it(line.begin(), line.end(), kKey), end; it != end; ++it) {
      keys.push_back({(*it)[1], (*it)[2], (*it)[3]});
    }
    // Every character of the line belongs to a key the evaluator understood.
    size_t covered = 0;
    for (std::sregex_iterator it(line.begin(), line.end(), kKey), end; it != end; ++it) {
      covered += static_cast<size_t>(it->length());
    }
    EXPECT_EQ(covered, line.size()) << "a key the evaluator does not read: " << line;
    rules.push_back(std::move(keys));
  }
  return rules;
}

// The tags the rules give the first device of chain. Supports what the shipped rule may use:
// SUBSYSTEM and KERNEL (== and !=) on the device, ATTRS{..} and SUBSYSTEMS (all of a line's on
// one device of the chain), TAG+=, GOTO and LABEL.
std::set<std::string> Evaluate(const std::vector<std::vector<Key>>& rules, const Chain& chain) {
  std::set<std::string> tags;
  std::string skipTo;
  for (const auto& keys : rules) {
    if (!skipTo.empty()) {
      if (keys.size() == 1 && keys[0].name == "LABEL" && keys[0].value == skipTo) skipTo.clear();
      continue;
    }
    bool matches = true;
    std::vector<const Key*> parentKeys;
    for (const Key& key : keys) {
      if (key.op != "==" && key.op != "!=") continue;
      if (key.name == "SUBSYSTEM" || key.name == "KERNEL") {
        const std::string& value = key.name == "SUBSYSTEM" ? chain[0].subsystem : chain[0].kernel;
        matches = matches && (ValueMatches(key.value, value) == (key.op == "=="));
      } else if (key.name.starts_with("ATTRS{") || key.name == "SUBSYSTEMS") {
        EXPECT_EQ(key.op, "==") << key.name;
        parentKeys.push_back(&key);
      } else {
        ADD_FAILURE() << "the evaluator does not know " << key.name;
        matches = false;
      }
    }
    if (matches && !parentKeys.empty()) {
      bool onOneDevice = false;
      for (const SysDevice& device : chain) {
        bool all = true;
        for (const Key* key : parentKeys) {
          if (key->name == "SUBSYSTEMS") {
            all = all && ValueMatches(key->value, device.subsystem);
          } else {
            const std::string attr = key->name.substr(6, key->name.size() - 7);
            const auto found = device.attrs.find(attr);
            all = all && found != device.attrs.end() && ValueMatches(key->value, found->second);
          }
        }
        onOneDevice = onOneDevice || all;
      }
      matches = onOneDevice;
    }
    if (!matches) continue;
    for (const Key& key : keys) {
      if (key.name == "TAG" && key.op == "+=") tags.insert(key.value);
      if (key.name == "GOTO") skipTo = key.value;
      if (key.op == "=" && key.name != "GOTO" && key.name != "LABEL") {
        ADD_FAILURE() << "the rule assigns " << key.name;
      }
    }
  }
  EXPECT_TRUE(skipTo.empty()) << "GOTO without its LABEL: " << skipTo;
  return tags;
}

// The chain of one node of a USB keyboard: the node, the HID device, the USB interface, the USB
// device and the host controller's root hub.
Chain UsbChain(const std::string& subsystem, const std::string& vendor, const std::string& product,
               const std::string& interfaceNumber) {
  const std::string bus = "1-2";
  return {
      {subsystem, subsystem == "hidraw" ? "hidraw3" : "event7", {{"dev", "241:3"}}},
      {"hid", "0003:" + vendor + ":" + product + ".0004", {{"country", "00"}}},
      {"usb",
       bus + ":1." + std::to_string(std::stoi(interfaceNumber)),
       {{"bInterfaceNumber", interfaceNumber}, {"bInterfaceClass", "03"}}},
      {"usb", bus, {{"idVendor", vendor}, {"idProduct", product}, {"bNumInterfaces", " 2"}}},
      {"usb", "usb1", {{"idVendor", "1d6b"}, {"idProduct", "0002"}}},
  };
}

TEST(UdevRuleTest, OnlyTheUtilitysInterfaceOfEachModelGetsTheSeatsAccess) {
  std::ifstream file(VARDEX_UDEV_RULE_FILE);
  ASSERT_TRUE(file) << VARDEX_UDEV_RULE_FILE;
  const std::string text((std::istreambuf_iterator<char>(file)), {});
  ASSERT_EQ(text.find("MODE"), std::string::npos);  // nothing wider than the seat's user
  ASSERT_EQ(text.find("GROUP"), std::string::npos);
  ASSERT_EQ(text.find("RUN"), std::string::npos);
  const auto rules = ParseRules(text);

  struct Case {
    const char* what;
    Chain chain;
    bool tagged;
  };
  const Case cases[] = {
      // The interfaces of the simulated keyboards (tools/kbsim): 0 the boot keyboard, 1 the
      // consumer and configuration collections.
      {"0c45:5004 configuration and consumer", UsbChain("hidraw", "0c45", "5004", "01"), true},
      {"320f:5000 configuration and consumer", UsbChain("hidraw", "320f", "5000", "01"), true},
      {"0c45:5004 boot keyboard", UsbChain("hidraw", "0c45", "5004", "00"), false},
      {"320f:5000 boot keyboard", UsbChain("hidraw", "320f", "5000", "00"), false},
      {"0c45:5004 input event node", UsbChain("input", "0c45", "5004", "01"), false},
      {"another product of the vendor", UsbChain("hidraw", "0c45", "5005", "01"), false},
      {"the ids crossed", UsbChain("hidraw", "0c45", "5000", "01"), false},
      {"another keyboard", UsbChain("hidraw", "046d", "c31c", "01"), false},
      {"a node without a USB parent",
       {{"hidraw", "hidraw9", {}}, {"hid", "0005:0C45:5004.0001", {}}},
       false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Evaluate(rules, c.chain).count("uaccess") == 1, c.tagged) << c.what;
  }
}

}  // namespace
}  // namespace vardex::platform
