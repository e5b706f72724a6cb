// The interrupted-write journal over arbitrary bytes: decoding is bounded and total, and a
// journal that decodes encodes back to the same bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "session/write_journal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const auto decoded = vardex::session::DecodeWriteJournal(bytes);
  if (!decoded) return 0;
  const std::vector<uint8_t> again = vardex::session::EncodeWriteJournal(*decoded);
  if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) std::abort();
  return 0;
}
