// The HID interfaces the simulated keyboard presents:
//  - interface 0: a standard boot keyboard (one top-level collection, no report ids);
//  - interface 1: two top-level collections, the consumer control (usage page 0x000C usage
//    0x0001, report id 3: one 16-bit array slot holding the consumer usage) and the vendor
//    command collection (usage page 0xFF1C usage 0x92, report id 4, 63 data bytes in each
//    direction, so 64-byte reports counting the id).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vardex::kbsim {

inline constexpr int kBootKeyboardInterface = 0;
inline constexpr int kCommandInterface = 1;

struct SimCollection {
  uint16_t usagePage;
  uint16_t usage;
  uint8_t reportId;  // 0: the interface does not number its reports
};

struct SimInterface {
  int number;
  std::span<const uint8_t> descriptor;
  std::vector<SimCollection> collections;  // in descriptor order ("&col01" is the first)

  // 1-based index of the collection that owns input reports with this id; 0 when none.
  int CollectionOfReport(uint8_t reportId) const;
};

// Both interfaces, interface 0 first.
const std::vector<SimInterface>& SimInterfaces();
const SimInterface* FindSimInterface(int number);

}  // namespace vardex::kbsim
