/*
 * Hands the device layer's starting key map on to the device model.
 */
#include "devicemodel/default_key_map.h"

#include "device/initial_default_key_map.h"

namespace vardex::devicemodel {

DefaultKeyMap InitialDefaultKeyMap() { return device::InitialDefaultKeyMapImage(); }

}  // namespace vardex::devicemodel
