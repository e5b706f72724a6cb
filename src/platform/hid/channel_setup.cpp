/*
 * Matches a path's identity text against an interface's real attributes and descriptor, and fills
 * the setup a channel is built from. PrepareChannel leaves both descriptors in the setup unset, so
 * the caller must put in the opened one. IsRemovalError sorts errno values for code that does the
 * transfers.
 */
#include "platform/hid/channel_setup.h"

#include <cerrno>

#include "platform/hid/hid_path.h"

namespace vardex::platform {

std::optional<ChannelSetup> PrepareChannel(std::string_view identity,
                                           const HidAttributes& attributes, int interfaceNumber,
                                           std::vector<uint8_t> descriptor, HidAccess access) {
  // A missing marker gives nullopt, which compares unequal to every id, so an identity without
  // vendor or product is refused too.
  if (HexAfterMarker(identity, "vid_") != attributes.vendorId ||
      HexAfterMarker(identity, "pid_") != attributes.productId) {
    return std::nullopt;  // the node now belongs to another device
  }
  if (const auto mi = HexAfterMarker(identity, "&mi_");
      mi && static_cast<int64_t>(*mi) != interfaceNumber) {
    return std::nullopt;
  }
  hid::ParseResult parsed = hid::ParseReportDescriptor(descriptor);
  if (!parsed.descriptor) return std::nullopt;
  const uint32_t index = HexAfterMarker(identity, "&col").value_or(1);
  // The index is 1-based: 0 would wrap in the index - 1 below, and "&col03" on a descriptor with
  // two collections is refused.
  if (index == 0 || index > parsed.descriptor->collections.size()) return std::nullopt;

  ChannelSetup setup;
  setup.attributes = attributes;
  setup.descriptor = std::move(descriptor);
  setup.collection = std::move(parsed.descriptor->collections[index - 1]);
  setup.collectionIndex = static_cast<int>(index);
  setup.numbered = parsed.descriptor->usesReportIds;
  setup.access = access;
  return setup;
}

bool IsRemovalError(int error) {
  switch (error) {
    case ENODEV:
    case ENXIO:
    case EIO:
    case EPIPE:
    case ECONNRESET:
    case ENOTCONN:
    case ESHUTDOWN: return true;
    default: return false;
  }
}

}  // namespace vardex::platform
