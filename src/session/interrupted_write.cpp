/*
 * Keeps a journal of a configuration write around its sending, and later replays or drops a
 * journal that was left behind. WriteJournalFile is the side the keyboard writer calls; the free
 * functions work on the same folder at a later connection. Finishing and discarding both take the
 * keyboard hold before they read the journal and keep it until they return, so the journal they
 * judge is the one they remove.
 */
#include "session/interrupted_write.h"

#include "device/keyboard_hold.h"
#include "device/result_codes.h"

namespace vardex::session {

std::vector<int> WriteJournalFile::PendingKeyMapProfiles() {
  std::vector<int> profiles;
  // A damaged journal gives an empty list, just as a missing one does.
  const JournalRead read = ReadWriteJournal(folder_);
  if (read.state != JournalRead::Pending) return profiles;
  for (const auto& keyMap : read.write.keyMaps) profiles.push_back(keyMap.profile);
  return profiles;
}

void WriteJournalFile::WriteStarting(const devicemodel::PendingWrite& write) {
  SaveWriteJournal(folder_, write);
}

void WriteJournalFile::WriteCompleted() { RemoveWriteJournal(folder_); }

JournalRead::State InterruptedWriteState(const std::filesystem::path& userDataFolder) {
  return ReadWriteJournal(userDataFolder).state;
}

FinishOutcome FinishInterruptedWrite(device::DeviceLink& link,
                                     const std::filesystem::path& userDataFolder) {
  FinishOutcome outcome;
  const device::KeyboardHold hold(link);
  if (!hold) {
    outcome.step = hold.Busy() ? FinishResult::Busy : FinishResult::Failed;
    outcome.result = hold.Busy() ? device::DeviceResult::Busy : device::DeviceResult::NoDevice;
    return outcome;
  }
  const JournalRead read = ReadWriteJournal(userDataFolder);
  // The untouched outcome already says Nothing and Ok.
  if (read.state == JournalRead::None) return outcome;
  if (read.state == JournalRead::Damaged) {
    outcome.step = FinishResult::Damaged;
    return outcome;
  }
  if (!devicemodel::FitsKeyboard(read.write, link)) {
    outcome.step = FinishResult::OtherKeyboard;
    return outcome;
  }
  outcome.result = devicemodel::SendPendingWrite(link, read.write);
  if (outcome.result != device::DeviceResult::Ok) {
    outcome.step =
        outcome.result == device::DeviceResult::Busy ? FinishResult::Busy : FinishResult::Failed;
    return outcome;
  }
  // Reached only after an Ok send; a failed one returned above, so its journal can be tried again.
  RemoveWriteJournal(userDataFolder);
  outcome.step = FinishResult::Finished;
  return outcome;
}

bool DiscardInterruptedWrite(device::DeviceLink& link, const std::filesystem::path& userDataFolder,
                             const devicemodel::PendingWrite& asked) {
  const device::KeyboardHold hold(link);
  if (!hold) return false;
  const JournalRead read = ReadWriteJournal(userDataFolder);
  // A missing, damaged or different journal returns true with the file left alone, so true does
  // not prove that something was removed.
  if (read.state != JournalRead::Pending || read.write != asked) return true;
  return RemoveWriteJournal(userDataFolder);
}

}  // namespace vardex::session
