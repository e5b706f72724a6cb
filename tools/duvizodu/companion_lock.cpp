/*
 * Turns one attempt at the lock into a verdict and returns both together, so the caller's claim
 * keeps the lock held.
 */
#include "duvizodu/companion_lock.h"

namespace vardex::duvizodu {

CompanionLock ClaimCompanionLock(const std::optional<std::filesystem::path>& folder) {
  CompanionLock claim;
  // Leaves the default verdict, RunWithoutLock.
  if (!folder) return claim;
  switch (claim.lock.TryTake(*folder / kLockFileName)) {
    case platform::os::LockOutcome::Taken: claim.verdict = LockVerdict::Run; break;
    case platform::os::LockOutcome::HeldByOther: claim.verdict = LockVerdict::ExitAtOnce; break;
    case platform::os::LockOutcome::Failed: claim.verdict = LockVerdict::RunWithoutLock; break;
  }
  return claim;
}

}  // namespace vardex::duvizodu
