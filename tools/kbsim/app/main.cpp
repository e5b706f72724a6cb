// vardex-kbsim: a simulated Vardex Tolmar keyboard on the virtual HID bus, with fault injection
// through a control socket.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cli_options.h"
#include "kbsim/control_channel.h"
#include "kbsim/sim_keyboard.h"
#include "kbsim/vhid_server.h"

namespace {

using vardex::kbsim::app::ParsedCommandLine;

int RunCtl(const vardex::kbsim::app::CtlOptions& options) {
  const std::string answer =
      vardex::kbsim::SendControlRequest(options.controlPath, options.request);
  std::printf("%s\n", answer.c_str());
  // Only the start of the answer counts: rfind with position 0 can match nowhere else. Any other
  // answer, an empty one included, gives exit status 1, so scripts can tell a refusal from the 2
  // of a bad command line.
  return answer.rfind("ok", 0) == 0 ? 0 : 1;
}

// Blocks the stop signals in every thread started after this call; the main thread then waits
// for one of them with sigwait.
sigset_t BlockStopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
  return signals;
}

void Warn(const std::string& message) {
  std::fprintf(stderr, "vardex-kbsim: %s\n", message.c_str());
}

// Runs the simulator until a stop signal arrives. The signals are blocked first, so that threads
// started later inherit the mask and sigwait receives the signal. The keyboard is shared by the
// bus server and the control server, and is configured before either starts.
int RunServe(const vardex::kbsim::app::ServeOptions& options) {
  const sigset_t stopSignals = BlockStopSignals();
  auto keyboard = std::make_shared<vardex::kbsim::SimKeyboard>(options.model);
  keyboard->SetWarningHandler(Warn);
  keyboard->SetBootloaderDelayMs(options.bootloaderDelayMs);
  keyboard->SetLatencyMs(options.latencyMs);
  if (!options.stateFile.empty()) {
    // A message about the state file is only a warning and the run goes on, whereas a failed start
    // of either server ends it with status 2.
    if (std::string message = keyboard->UseStateFile(options.stateFile); !message.empty()) {
      Warn(message);
    }
  }
  vardex::kbsim::VhidServer server(keyboard, options.busDir);
  if (std::string error = server.Start(); !error.empty()) {
    Warn(error);
    return 2;
  }
  std::unique_ptr<vardex::kbsim::ControlServer> control;
  if (!options.controlPath.empty()) {
    control = std::make_unique<vardex::kbsim::ControlServer>(keyboard, options.controlPath);
    if (std::string error = control->Start(); !error.empty()) {
      Warn(error);
      return 2;
    }
  }
  int signal = 0;
  sigwait(&stopSignals, &signal);
  // Taken down in the reverse order of the start: the control server goes before the bus server.
  control.reset();
  server.Stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // getenv gives null when the variable is unset, which the parser accepts.
  const ParsedCommandLine parsed =
      vardex::kbsim::app::ParseCommandLine(args, std::getenv("VARDEX_VHID_DIR"));
  switch (parsed.mode) {
    case ParsedCommandLine::Mode::Help:
      std::fputs(vardex::kbsim::app::UsageText(), stdout);
      return 0;
    case ParsedCommandLine::Mode::Error:
      std::fprintf(stderr, "vardex-kbsim: %s\n(see vardex-kbsim --help)\n", parsed.error.c_str());
      return 2;
    case ParsedCommandLine::Mode::Ctl: return RunCtl(parsed.ctl);
    case ParsedCommandLine::Mode::Serve: break;
  }
  return RunServe(parsed.serve);
}
