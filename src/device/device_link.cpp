/*
 * Switches the shared sizes to the connected model, and keeps the default key map and its read
 * flag under one mutex, so that a thread can copy the image while another replaces it.
 */
#include "device/device_link.h"

namespace vardex::device {

DeviceLink::DeviceLink(std::shared_ptr<platform::HidBackend> backend)
    : backend_(std::move(backend)), commandChannel_(backend_) {}

void DeviceLink::SetModel(uint16_t vendor, uint16_t product) {
  // Ids other than kModel126's get kModel128's sizes, so support must be checked before the call.
  const KeyboardModel& model =
      (vendor == kModel126.vendorId && product == kModel126.productId) ? kModel126 : kModel128;
  keyCount = model.keyCount;
  imageLength = model.imageLength;
  profileStride = model.imageLength;
  vendorId = vendor;
  productId = product;
}

DefaultKeyMapImage DeviceLink::DefaultKeyMap() const {
  std::lock_guard<std::mutex> guard(defaultKeyMapMutex_);
  // The copy is complete before the guard unlocks.
  return defaultKeyMap_;
}

void DeviceLink::SetDefaultKeyMap(const DefaultKeyMapImage& image) {
  std::lock_guard<std::mutex> guard(defaultKeyMapMutex_);
  defaultKeyMap_ = image;
  defaultKeyMapRead_ = true;
}

bool DeviceLink::DefaultKeyMapRead() const {
  std::lock_guard<std::mutex> guard(defaultKeyMapMutex_);
  return defaultKeyMapRead_;
}

void DeviceLink::ForgetDefaultKeyMapRead() {
  std::lock_guard<std::mutex> guard(defaultKeyMapMutex_);
  defaultKeyMapRead_ = false;
}

}  // namespace vardex::device
