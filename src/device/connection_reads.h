// The reads every program makes once the keyboard's command channel is open: the keyboard's own
// default key map (installed in the link, so that key maps may be written) and its device block
// (the macro capacity).
#pragma once

#include "device/device_link.h"

namespace vardex::device {

struct ConnectionReads {
  bool defaultKeyMapRead = false;
  bool deviceBlockRead = false;
};

ConnectionReads ReadAtConnection(DeviceLink& link);

}  // namespace vardex::device
