// The core's diagnostic log: one line per event (a connection that failed, an interface that may
// not be opened, a transfer that failed), with the path and the error. Quiet until a program
// installs a sink: vardexctl --verbose prints to standard error, the Qt programs forward each line
// to a QLoggingCategory of the same area. Callable from any thread; the sink is called with no
// lock of the caller's held but under the log's own lock, so lines never interleave.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vardex::platform::os {

// The layer a line comes from; the Qt programs have one logging category per area.
enum class LogArea { Device, Session };
enum class LogLevel { Debug, Info, Warning };

using LogSink = std::function<void(LogArea, LogLevel, std::string_view line)>;
// Whether a line of this area and level would reach the sink (so callers can skip building it).
using LogFilter = std::function<bool(LogArea, LogLevel)>;

// Installs the sink (an empty one ends logging). filter defaults to every line.
void SetLogSink(LogSink sink, LogFilter filter = {});

bool LogEnabled(LogArea area, LogLevel level);
void Log(LogArea area, LogLevel level, std::string_view line);

// "device", "session": the area's name, also the last part of its Qt category (vardex.device).
std::string_view LogAreaName(LogArea area);

// "PATH: WHAT: strerror(error)" — the usual form of a failed system call.
std::string DescribeErrno(std::string_view path, std::string_view what, int error);

}  // namespace vardex::platform::os
