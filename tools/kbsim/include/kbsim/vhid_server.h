// Serves a simulated keyboard on the virtual HID bus (a folder, VARDEX_VHID_DIR):
//  - every interface is a pair STEM.desc (the identity and report descriptor, see
//    WriteDescFile) and STEM.sock, a listening SOCK_SEQPACKET socket;
//  - any number of hosts may connect; each message a host sends is one output report, each
//    input report of the interface goes to every open connection; a connection that closes
//    without sending anything is fine;
//  - leaving the bus unlinks STEM.desc and STEM.sock first, then closes the connections, so a
//    pending read of a host fails;
//  - a host that does not read its connection does not hold the keyboard up: a report that its
//    socket cannot take at once is dropped for that connection (hidraw drops too when a reader's
//    queue is full). An empty message counts as closing the connection.
//
// One worker thread does all socket work; the keyboard hands it reports and presence changes.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "kbsim/sim_interfaces.h"
#include "kbsim/sim_keyboard.h"
#include "platform/os/unique_fd.h"

namespace vardex::kbsim {

using platform::os::UniqueFd;

// The bytes of STEM.desc: "VHID", version 1, vendor id, product id, version number, interface
// number, descriptor length N, then the N descriptor bytes (all fields 16-bit little-endian).
std::vector<uint8_t> BuildDescFile(const SimModel& model, const SimInterface& iface);

class VhidServer {
 public:
  VhidServer(std::shared_ptr<SimKeyboard> keyboard, std::filesystem::path busDir);
  ~VhidServer();  // leaves the bus
  VhidServer(const VhidServer&) = delete;
  VhidServer& operator=(const VhidServer&) = delete;

  // Puts the keyboard on the bus (when it is present) and starts serving. Empty on success, else
  // why the bus cannot be served (nothing is left behind then).
  std::string Start();
  void Stop();

  std::string Stem(int interfaceNumber) const;
  std::filesystem::path DescPath(int interfaceNumber) const;
  std::filesystem::path SocketPath(int interfaceNumber) const;
  // Open host connections of the interface (as the worker last saw them).
  int ConnectionCount(int interfaceNumber) const;

 private:
  class Mailbox;
  struct Endpoint;

  void Run();
  std::string Serve();
  std::string ListenHidden(Endpoint& endpoint);
  std::filesystem::path HiddenSocketPath(int interfaceNumber) const;
  void Leave();
  void ProcessMailbox();
  void AcceptConnections(Endpoint& endpoint);
  void ReadConnection(Endpoint& endpoint, size_t index);
  void Broadcast(int interfaceNumber, std::span<const uint8_t> report);
  void PublishCounts();

  std::shared_ptr<SimKeyboard> keyboard_;
  std::filesystem::path busDir_;
  std::shared_ptr<Mailbox> mailbox_;
  std::vector<Endpoint> endpoints_;
  bool serving_ = false;
  bool registered_ = false;  // the mailbox is one of the keyboard's sinks
  std::atomic<bool> stopping_{false};
  std::array<std::atomic<int>, 2> connectionCounts_{};
  std::thread worker_;
};

}  // namespace vardex::kbsim
