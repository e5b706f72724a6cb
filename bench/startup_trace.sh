#!/usr/bin/env bash
# Where the start-up of vardex-tolmar goes, 10 ms at a time: the utility is started in a virtual X
# server against a simulated keyboard and sampled (perf, 2000 Hz, with call stacks) from exec to
# the MapNotify of its main window. Each 10 ms slot shows the CPU time sampled in it and what ran
# most: the innermost function of ours on the stack, with the library it was in when that was
# not ours; a slot without samples is time spent waiting (for the X server, the keyboard, the
# disk).
# Usage: bench/startup_trace.sh [BIN_DIR]   (default build/bin; needs perf, Xvfb and python3)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/bin}
benchdir=$(cd "$bin/../bench" && pwd)
# shellcheck source=../scripts/lib/xvfb.sh
. scripts/lib/xvfb.sh
# shellcheck source=lib/sim_home.sh
. bench/lib/sim_home.sh
work=$(mktemp -d)
cleanup() {
  set +e
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null
  stop_sim_keyboard
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
use_sim_home "$work"
start_xvfb
start_sim_keyboard "$bin" 0c45:5004
# One start to warm the disk cache and leave the profile cache behind, as a second day's start.
line=$("$benchdir/map_notify_start" "$bin/vardex-tolmar")
app_pid=$(sed 's/.*pid=\([0-9]*\).*/\1/' <<<"$line")
sleep 1
"$bin/vardex-tolmar" /Kill >/dev/null 2>&1 || true
sleep 0.5
app_pid=""
perf record -q -F 2000 --call-graph dwarf,16384 -o "$work/perf.data" -- \
  "$benchdir/map_notify_start" "$bin/vardex-tolmar" >"$work/map.txt" 2>/dev/null
app_pid=$(sed 's/.*pid=\([0-9]*\).*/\1/' "$work/map.txt")
echo "start to MapNotify: $(cat "$work/map.txt")"
perf script -i "$work/perf.data" -F comm,pid,time,ip,sym,dso 2>/dev/null >"$work/samples.txt"
python3 - "$work/samples.txt" "$app_pid" "$(sed 's/.*map_ms=\([^ ]*\).*/\1/' "$work/map.txt")" <<'PY'
import collections, re, sys
path, pid, map_ms = sys.argv[1], sys.argv[2], float(sys.argv[3])
samples = []  # (time, label)
head = re.compile(r"^\s*(\S.*?)\s+(\d+)\s+([\d.]+):\s*$")
def label(frames):
    for sym, dso in frames:
        if "vardex::" in sym:
            name = re.sub(r"\(anonymous namespace\)::", "", sym)
            name = re.sub(r"\(.*", "", name)
            name = name.replace("vardex::", "")
            return name if frames[0][1] == dso else "%s (%s)" % (name, frames[0][1])
    return frames[0][1] if frames else "?"
with open(path, errors="replace") as f:
    current = None
    for line in f:
        m = head.match(line)
        if m:
            current = [m.group(2), float(m.group(3)), []]
            samples.append(current)
            continue
        line = line.strip()
        if current is not None and line:
            parts = line.split(None, 1)
            rest = parts[1] if len(parts) > 1 else ""
            dso = re.search(r"\(([^()]*)\)\s*$", rest)
            d = dso.group(1).rsplit("/", 1)[-1] if dso else "?"
            sym = rest[: dso.start()].strip() if dso else rest
            current[2].append((sym, d))
ours = [s for s in samples if s[0] == pid]
if not ours:
    print("no samples of the utility"); sys.exit(0)
t0 = ours[0][1]
slots = collections.defaultdict(collections.Counter)
for _, t, frames in ours:
    slots[int((t - t0) * 100)][label(frames)] += 1
end = int(map_ms / 10) + 1
print("%-10s %6s  %s" % ("ms", "cpu ms", "what ran most (samples)"))
for slot in range(0, max(end, max(slots) + 1)):
    c = slots.get(slot, collections.Counter())
    total = sum(c.values())
    top = ", ".join("%s %d" % (k, v) for k, v in c.most_common(3)) if total else "(waiting)"
    print("%4d-%-5d %6.1f  %s" % (slot * 10, slot * 10 + 10, total / 2.0, top))
print("(samples at 2000 Hz: one sample = 0.5 ms of CPU; times from the utility's first sample,"
      " which follows exec by the loader's first page faults)")
PY
