#include "skin/qt/fatal_exit.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

namespace vardex::skin {
namespace {

FatalExitHook& CurrentHook() {
  static FatalExitHook hook;
  return hook;
}

}  // namespace

FatalExitHook SetFatalExitHook(FatalExitHook hook) {
  return std::exchange(CurrentHook(), std::move(hook));
}

void EndForMissingSkinPicture(const QString& what, const QString& file) {
  const QByteArray message =
      QStringLiteral(
          "vardex-tolmar: the %1 picture \"%2\" of the skin is missing or cannot be decoded; "
          "the installation is incomplete.\n")
          .arg(what, file)
          .toLocal8Bit();
  std::fputs(message.constData(), stderr);
  std::fflush(nullptr);
  if (const FatalExitHook& hook = CurrentHook()) {
    hook(kMissingSkinExitCode);
    return;
  }
  // At once: the device threads may still run, so neither exit handlers nor static destructors
  // may run under them.
  ::_exit(kMissingSkinExitCode);
}

}  // namespace vardex::skin
