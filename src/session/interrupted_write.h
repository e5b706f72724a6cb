// Interrupted configuration writes: the keyboard writer's journal kept beside the profile cache
// (write_journal.h), and finishing what it holds at a later connection (the tray utility after
// its question, `vardexctl repair`).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "device/device_link.h"
#include "device/result_codes.h"
#include "devicemodel/pending_write.h"
#include "session/write_journal.h"

namespace vardex::session {

// The journal file of one user data folder as the keyboard writer's port: saved before a write's
// first frame, removed after its end.
class WriteJournalFile final : public devicemodel::PendingWritePort {
 public:
  explicit WriteJournalFile(std::filesystem::path userDataFolder)
      : folder_(std::move(userDataFolder)) {}

  std::vector<int> PendingKeyMapProfiles() override;
  void WriteStarting(const devicemodel::PendingWrite& write) override;
  void WriteCompleted() override;

 private:
  std::filesystem::path folder_;
};

enum class FinishResult {
  Nothing,        // no write is pending
  Finished,       // every part was sent again; the journal is gone
  Damaged,        // the journal cannot be read; nothing was sent
  OtherKeyboard,  // the journal was written for another model; nothing was sent
  Busy,           // another program kept the keyboard; nothing was sent
  Failed,         // a transfer failed (result says which); the journal stays
};
struct FinishOutcome {
  FinishResult step = FinishResult::Nothing;
  device::DeviceResult result = device::DeviceResult::Ok;
};

// Whether a journal lies in the folder (pending or damaged), without reading the keyboard.
JournalRead::State InterruptedWriteState(const std::filesystem::path& userDataFolder);

// Sends the interrupted write of the folder's journal to the connected keyboard again, holding
// the keyboard from the journal's read to its removal, so a write another program starts
// meanwhile keeps its own journal.
FinishOutcome FinishInterruptedWrite(device::DeviceLink& link,
                                     const std::filesystem::path& userDataFolder);

// Forgets the interrupted write the user was asked about (asked), holding the keyboard so that
// a write another program is sending meanwhile keeps its journal. A journal that no longer holds
// asked belongs to a newer interrupted write and stays, to be offered at the next connection.
// False when the keyboard could not be held or the journal not removed.
bool DiscardInterruptedWrite(device::DeviceLink& link, const std::filesystem::path& userDataFolder,
                             const devicemodel::PendingWrite& asked);

}  // namespace vardex::session
