// The journal of an interrupted configuration write: "$Profile0.journal" beside the profile cache,
// holding the parts a multi-part write was sending (devicemodel/pending_write.h) until all of
// them went through. Saved atomically before the first frame and removed after the last one, so
// its presence means the keyboard may hold part of that write.
//
// Format (version 1, little-endian):
//
//   0  4  magic "VXWJ"
//   4  2  format version (1)
//   6  2  vendor id          8  2  product id
//  10  2  key map count (0..3)
//  12  4  macro area length in bytes
//  16     key maps: per key map 2 profile (0..2), 2 length, the bytes; then the macro area
//  end 4  CRC-32 (IEEE) of every byte before it
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "devicemodel/pending_write.h"

namespace vardex::session {

// userDataFolder / "$Profile0.journal"; empty without a user data folder.
std::filesystem::path WriteJournalPath(const std::filesystem::path& userDataFolder);

std::vector<uint8_t> EncodeWriteJournal(const devicemodel::PendingWrite& write);
// nullopt for bytes of another format or version, a wrong length or checksum.
std::optional<devicemodel::PendingWrite> DecodeWriteJournal(std::span<const uint8_t> bytes);

struct JournalRead {
  enum State {
    None,     // no journal: nothing is pending
    Pending,  // write holds what an interrupted write was sending
    Damaged,  // a journal that cannot be read: reported, and otherwise treated as none
  } state = None;
  devicemodel::PendingWrite write;
};

// Reads the journal of the user data folder; a damaged one is logged.
JournalRead ReadWriteJournal(const std::filesystem::path& userDataFolder);
// Saves write as the journal (the folder is created when missing). False, logged, when it could
// not be written: the old journal, if any, then stays as it was.
bool SaveWriteJournal(const std::filesystem::path& userDataFolder,
                      const devicemodel::PendingWrite& write);
// Removes the journal; true when none is left.
bool RemoveWriteJournal(const std::filesystem::path& userDataFolder);

}  // namespace vardex::session
