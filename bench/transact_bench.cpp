// Host CPU time per command exchange with the simulated keyboard (model 320f:5000, no latency):
// one Transact of a single frame, and one chunked 512-byte WriteKeyMap (10 frames).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "device/command_protocol.h"
#include "device/device_link.h"
#include "device/result_codes.h"
#include "kbsim/sim_frame.h"
#include "kbsim/simulated_backend.h"

namespace {

using namespace vardex;

// The members are built in declaration order, and each takes the one before it, so keyboard,
// backend and link must stay in this order.
struct Rig {
  Rig()
      : keyboard(std::make_shared<kbsim::SimKeyboard>(kbsim::kSimModel128)),
        backend(std::make_shared<kbsim::SimulatedBackend>(keyboard)),
        link(backend) {
    // A failed enumeration gives an empty list: the loop body never runs, opened stays false and
    // the benchmarks skip with an error.
    for (const auto& path : backend->Enumerate().value_or(std::vector<std::string>{})) {
      if (path.find("&col02") != std::string::npos) {
        opened = link.CommandChannel().Open(path, true, true);
      }
    }
    link.present = opened;
    link.SetModel(0x320F, 0x5000);
  }
  std::shared_ptr<kbsim::SimKeyboard> keyboard;
  std::shared_ptr<kbsim::SimulatedBackend> backend;
  device::DeviceLink link;
  bool opened = false;
};

void BmTransact(benchmark::State& state) {
  Rig rig;
  if (!rig.opened) return state.SkipWithError("no simulated command channel");
  // Request and reply buffer are made once, outside the timed loop, so neither building nor
  // allocating them counts.
  const kbsim::Frame request = kbsim::BuildRequest(3, 44, 0);
  std::vector<uint8_t> reply(64);
  for (auto _ : state) {
    // Checked on each pass, so that a failing exchange ends the run instead of being timed.
    if (device::Transact(rig.link, request, reply) != device::DeviceResult::Ok) {
      return state.SkipWithError("Transact failed");
    }
    benchmark::DoNotOptimize(reply.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BmTransact);

void BmWriteKeyMap512(benchmark::State& state) {
  Rig rig;
  if (!rig.opened) return state.SkipWithError("no simulated command channel");
  std::vector<uint8_t> image(512, 0x02);
  for (auto _ : state) {
    if (device::WriteKeyMap(rig.link, image, 1) != device::DeviceResult::Ok) {
      return state.SkipWithError("WriteKeyMap failed");
    }
  }
  // An item is one whole map here, but a single exchange in BmTransact.
  state.SetItemsProcessed(state.iterations());
  // Counts the image alone, without framing: 1000 iterations report 512000 bytes.
  state.SetBytesProcessed(state.iterations() * 512);
}
BENCHMARK(BmWriteKeyMap512);

}  // namespace
