/*
 * Builds interface paths and takes them apart again. Composing and splitting are inverses around
 * the scheme's ':' and the last '?', and HexAfterMarker reads back the numbers that FormatIdentity
 * wrote. The parsing side returns nullopt for malformed text, so callers must test the result
 * before using it.
 */
#include "platform/hid/hid_path.h"

#include <cstdio>

namespace vardex::platform {
namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = LowerAscii(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Returns the first match. An empty marker counts as not found, where a plain search would match
// at position 0.
size_t FindCaseInsensitive(std::string_view text, std::string_view marker) {
  if (marker.empty() || marker.size() > text.size()) return std::string_view::npos;
  for (size_t at = 0; at + marker.size() <= text.size(); ++at) {
    size_t i = 0;
    while (i < marker.size() && LowerAscii(text[at + i]) == LowerAscii(marker[i])) ++i;
    if (i == marker.size()) return at;
  }
  return std::string_view::npos;
}

}  // namespace

std::optional<uint32_t> HexAfterMarker(std::string_view path, std::string_view marker) {
  // Our backends end every path in '?' + identity; the search stays inside the identity so that
  // a folder named like "vid_test" on the way to a node cannot pose as one. A path without '?'
  // is searched whole.
  const size_t question = path.rfind('?');
  // Only the local view shrinks; the caller's text is untouched.
  if (question != std::string_view::npos) path.remove_prefix(question + 1);
  const size_t at = FindCaseInsensitive(path, marker);
  if (at == std::string_view::npos) return std::nullopt;
  uint32_t value = 0;
  size_t digits = 0;
  // At most 8 digits: the number must fit 32 bits; what follows is not part of it.
  for (size_t i = at + marker.size(); i < path.size() && digits < 8; ++i, ++digits) {
    const int d = HexDigit(path[i]);
    // The first non-hexadecimal character ends the number: "vid_0c45&pid_5004" searched for "vid_"
    // stops at '&' with 0x0c45.
    if (d < 0) break;
    value = value * 16 + static_cast<uint32_t>(d);
  }
  if (digits == 0) return std::nullopt;
  return value;
}

std::string FormatIdentity(uint16_t vendorId, uint16_t productId, int interfaceNumber,
                           int collection) {
  // The longest text is 17 characters for the ids plus 12 each for "&mi_" and "&col" with eight
  // digits, 41 in all, so used stays below the buffer size and the subtractions below cannot wrap.
  char buffer[64];
  int used = std::snprintf(buffer, sizeof buffer, "vid_%04x&pid_%04x", vendorId, productId);
  if (interfaceNumber >= 0) {
    used += std::snprintf(buffer + used, sizeof buffer - static_cast<size_t>(used), "&mi_%02x",
                          static_cast<unsigned>(interfaceNumber));
  }
  if (collection > 0) {
    std::snprintf(buffer + used, sizeof buffer - static_cast<size_t>(used), "&col%02x",
                  static_cast<unsigned>(collection));
  }
  return buffer;
}

std::string ComposeBackendPath(std::string_view scheme, std::string_view node,
                               std::string_view identity) {
  std::string path;
  path.reserve(scheme.size() + node.size() + identity.size() + 2);
  path.append(scheme).append(":").append(node).append("?").append(identity);
  return path;
}

std::optional<BackendPath> SplitBackendPath(std::string_view path, std::string_view scheme) {
  // The size test comes first because it guarantees that a character exists at the place where ':'
  // is expected.
  if (path.size() <= scheme.size() || path.substr(0, scheme.size()) != scheme ||
      path[scheme.size()] != ':') {
    return std::nullopt;
  }
  path.remove_prefix(scheme.size() + 1);
  // Splitting at the last '?' keeps a '?' inside the node name with the node; an empty node is
  // refused.
  const size_t question = path.rfind('?');
  if (question == std::string_view::npos || question == 0) return std::nullopt;
  return BackendPath{std::string(path.substr(0, question)), std::string(path.substr(question + 1))};
}

}  // namespace vardex::platform
