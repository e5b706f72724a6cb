#include "kbsim/sim_interfaces.h"

#include <iterator>

namespace vardex::kbsim {
namespace {

// The boot keyboard descriptor of the HID specification (8-byte input report: modifiers,
// reserved byte, six key codes; 1-byte LED output report).
constexpr uint8_t kBootKeyboardDescriptor[] = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01,              // Generic Desktop, Keyboard, Application
    0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7,              //   Keyboard page, usages E0..E7
    0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08,  //   0..1, 8 x 1 bit
    0x81, 0x02,                                      //   Input (Data, Var, Abs): modifiers
    0x95, 0x01, 0x75, 0x08, 0x81, 0x01,              //   Input (Const): reserved byte
    0x95, 0x05, 0x75, 0x01, 0x05, 0x08,              //   LED page, 5 x 1 bit
    0x19, 0x01, 0x29, 0x05, 0x91, 0x02,              //   Output (Data, Var, Abs): LEDs
    0x95, 0x01, 0x75, 0x03, 0x91, 0x01,              //   Output (Const): padding
    0x95, 0x06, 0x75, 0x08, 0x15, 0x00, 0x25, 0x65,  //   6 x 8 bit, 0..101
    0x05, 0x07, 0x19, 0x00, 0x29, 0x65,              //   Keyboard page, usages 0..101
    0x81, 0x00,                                      //   Input (Data, Array, Abs): keys
    0xC0,                                            // End Collection
};

constexpr uint8_t kCommandInterfaceDescriptor[] = {
    0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01,        // Consumer, Consumer Control, Application
    0x85, 0x03,                                //   Report ID 3
    0x15, 0x00, 0x26, 0xFF, 0x1F,              //   Logical 0..0x1FFF
    0x19, 0x00, 0x2A, 0xFF, 0x1F,              //   Usages 0..0x1FFF
    0x75, 0x10, 0x95, 0x01,                    //   1 x 16 bit
    0x81, 0x00,                                //   Input (Data, Array, Abs)
    0xC0,                                      // End Collection
    0x06, 0x1C, 0xFF, 0x09, 0x92, 0xA1, 0x01,  // Vendor page 0xFF1C, usage 0x92, Application
    0x85, 0x04,                                //   Report ID 4
    0x15, 0x00, 0x26, 0xFF, 0x00,              //   Logical 0..255
    0x75, 0x08, 0x95, 0x3F,                    //   63 x 8 bit
    0x09, 0x01, 0x81, 0x02,                    //   Input (Data, Var, Abs)
    0x09, 0x01, 0x91, 0x02,                    //   Output (Data, Var, Abs)
    0xC0,                                      // End Collection
};

}  // namespace

int SimInterface::CollectionOfReport(uint8_t reportId) const {
  for (size_t i = 0; i < collections.size(); ++i) {
    if (collections[i].reportId == reportId) return static_cast<int>(i) + 1;
  }
  return 0;
}

const std::vector<SimInterface>& SimInterfaces() {
  static const std::vector<SimInterface> kInterfaces{
      {kBootKeyboardInterface, kBootKeyboardDescriptor, {{0x0001, 0x0006, 0}}},
      {kCommandInterface, kCommandInterfaceDescriptor, {{0x000C, 0x0001, 3}, {0xFF1C, 0x0092, 4}}},
  };
  return kInterfaces;
}

const SimInterface* FindSimInterface(int number) {
  for (const SimInterface& iface : SimInterfaces()) {
    if (iface.number == number) return &iface;
  }
  return nullptr;
}

}  // namespace vardex::kbsim
