// The session's signals: listeners told in the order they connected, an ended subscription not
// told, a listener that ends another's subscription while the signal is emitted, and a
// subscription that outlives its signal.
#include "session/session_signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace vardex::session {
namespace {

TEST(SessionSignalTest, ListenersAreToldInOrderUntilTheirSubscriptionEnds) {
  Signal<int> signal;
  std::string told;
  std::optional<Subscription> second;
  Subscription first = signal.Connect([&](int n) {
    told += "a" + std::to_string(n);
    if (n == 2) second.reset();  // a dialog closing another one while the signal is emitted
  });
  second = signal.Connect([&](int n) { told += "b" + std::to_string(n); });
  Subscription third = signal.Connect([&](int n) { told += "c" + std::to_string(n); });
  signal.Emit(1);
  EXPECT_EQ(told, "a1b1c1");
  told.clear();
  signal.Emit(2);
  EXPECT_EQ(told, "a2c2");
  third.Reset();
  first = Subscription();
  told.clear();
  signal.Emit(3);
  EXPECT_EQ(told, "");
  EXPECT_EQ(signal.ListenerCount(), 0u);
}

TEST(SessionSignalTest, ASubscriptionOutlivesItsSignalAndAListenerMayEndItself) {
  Subscription kept;
  {
    auto signal = std::make_unique<Signal<>>();
    int calls = 0;
    Subscription self;
    self = signal->Connect([&] {
      ++calls;
      self.Reset();
    });
    signal->Emit();
    signal->Emit();
    EXPECT_EQ(calls, 1);
    kept = signal->Connect([] {});
  }
  kept.Reset();  // the signal is gone: nothing to end
}

}  // namespace
}  // namespace vardex::session
