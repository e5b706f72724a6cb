// A signal of the keyboard session: the listeners of one kind of change, told in the order they
// connected. The views that subscribe (the dialogs, the profile menu) keep the Subscription that
// Connect returns; the listener is dropped when it ends or when the signal goes. Single-threaded:
// connected, emitted and ended on the session's thread only.
//
//   session::Subscription closing = session.Signals().dialogsClosing.Connect([this] { ... });
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace vardex::session {

// Ends its listener's connection when it ends; move-only.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> end) : end_(std::move(end)) {}
  Subscription(Subscription&& other) noexcept : end_(std::exchange(other.end_, {})) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      end_ = std::exchange(other.end_, {});
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  void Reset() {
    if (end_) std::exchange(end_, {})();
  }

 private:
  std::function<void()> end_;
};

template <typename... Args>
class Signal {
 public:
  using Listener = std::function<void(Args...)>;

  [[nodiscard]] Subscription Connect(Listener listener) {
    const uint64_t id = ++state_->lastId;
    state_->listeners.emplace(id, std::move(listener));
    return Subscription([weak = std::weak_ptr<State>(state_), id] {
      if (const std::shared_ptr<State> state = weak.lock()) state->listeners.erase(id);
    });
  }

  // Tells every listener connected now; one that ends meanwhile (a dialog closing another) is
  // not told any more.
  void Emit(Args... args) const {
    std::vector<uint64_t> ids;
    ids.reserve(state_->listeners.size());
    for (const auto& entry : state_->listeners) ids.push_back(entry.first);
    for (const uint64_t id : ids) {
      const auto it = state_->listeners.find(id);
      if (it == state_->listeners.end()) continue;
      const Listener listener = it->second;  // a listener may end its own connection
      listener(args...);
    }
  }

  size_t ListenerCount() const { return state_->listeners.size(); }

 private:
  struct State {
    std::map<uint64_t, Listener> listeners;
    uint64_t lastId = 0;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace vardex::session
