#!/usr/bin/env python3
"""Start-up in a window: time to the first frame and peak memory of kestra-farm against the
engine's bare viewer (kestra-viewer), measured the same way in one run.

Each program is started with KESTRA_FIRST_FRAME_MARK set, so the window says on stderr (on the
monotonic clock) when its first picture went out; the time to the first frame is that moment
less the moment the program was started. The program then runs on for --settle seconds and is
stopped with SIGTERM; its peak resident memory is the maximum RSS the kernel reports for it
(ru_maxrss, as /usr/bin/time -v shows it). The two programs take turns, --runs times each, and
the medians are compared with the budget (peak RSS of the game at most 150 MB, its first frame
at most 1.5 times the viewer's); the exit code is 3 when a budget is not met.

With --farm the game is also started a third way in each round: on its start screen the start
button is pressed (xdotool clicks the window where the button stands in the default window) and
the farm plays for --farm-settle seconds, so the peak also holds the farm on screen: its scene,
the icon atlas and the texts of the HUD. That peak is held to the same budget.

It needs a display: run it under Xvfb, e.g.

    xvfb-run -a -s "-screen 0 1280x1024x24" python3 bench/window_start.py
    DISPLAY=:27 python3 bench/window_start.py --build build/release --runs 7
"""

import argparse
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

PEAK_BUDGET_MB = 150.0
FIRST_FRAME_BUDGET = 1.5
MARK = "kestra: first frame at "


# Where the start button stands in the default 540 x 960 window, as parts of its width and
# height from the top-left.
START_BUTTON = (0.5, 0.656)
# Seconds from the first frame (the advice screen) until the start button takes a press.
START_SCREEN_WAIT = 6.0


def press_start(pid, timeout):
    """Clicks the start button in the window of process `pid`."""
    found = subprocess.run(["xdotool", "search", "--sync", "--pid", str(pid)],
                           capture_output=True, text=True, timeout=timeout, check=True)
    window = found.stdout.split()[0]
    geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                              capture_output=True, text=True, check=True).stdout
    size = dict(line.split("=", 1) for line in geometry.split())
    x = int(int(size["WIDTH"]) * START_BUTTON[0])
    y = int(int(size["HEIGHT"]) * START_BUTTON[1])
    subprocess.run(["xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1"],
                   check=True)


def run_once(command, settle, timeout, to_farm=0.0):
    """Starts `command`, returns (seconds to the first frame, peak RSS in MB). With `to_farm`
    the start button is pressed on the start screen and the farm runs that many seconds."""
    env = dict(os.environ, KESTRA_FIRST_FRAME_MARK="1")
    started = time.monotonic()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                             env=env, text=True)
    first = None
    deadline = started + timeout
    while time.monotonic() < deadline:
        line = child.stderr.readline()
        if not line:
            break
        if line.startswith(MARK):
            first = float(line[len(MARK):]) - started
            break
    if first is not None:
        if to_farm > 0:
            time.sleep(START_SCREEN_WAIT)
            press_start(child.pid, timeout)
            time.sleep(to_farm)
        else:
            time.sleep(settle)
    child.send_signal(signal.SIGTERM)
    child.stderr.close()
    _, _, usage = os.wait4(child.pid, 0)
    child.returncode = 0
    if first is None:
        raise RuntimeError(f"{command[0]} showed no first frame within {timeout} s")
    return first, usage.ru_maxrss / 1024.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build/release",
                        help="folder holding kestra-farm and kestra-viewer (build/release)")
    parser.add_argument("--runs", type=int, default=5, help="starts of each program (5)")
    parser.add_argument("--settle", type=float, default=3.0,
                        help="seconds each program runs on after its first frame (3)")
    parser.add_argument("--timeout", type=float, default=30.0,
                        help="seconds to wait for a first frame (30)")
    parser.add_argument("--farm", action="store_true",
                        help="also press start and measure the peak with the farm on screen")
    parser.add_argument("--farm-settle", type=float, default=12.0,
                        help="seconds the farm plays after the start button (12)")
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        sys.exit("window_start.py: no DISPLAY; run it under Xvfb (see --help)")

    farm = os.path.join(args.build, "kestra-farm")
    viewer = os.path.join(args.build, "kestra-viewer")
    results = {"kestra-viewer": [], "kestra-farm": [], "kestra-farm, farm": []}
    with tempfile.TemporaryDirectory(prefix="kestra-window-start-") as scratch:
        for run in range(args.runs):
            # A fresh save each time: the first start of a new player.
            save = os.path.join(scratch, f"save{run}.db")
            starts = [("kestra-viewer", [viewer], 0.0),
                      ("kestra-farm", [farm, "--save", save], 0.0)]
            if args.farm:
                starts.append(("kestra-farm, farm", [farm, "--save", save + "-farm"],
                               args.farm_settle))
            for name, command, to_farm in starts:
                first, peak = run_once(command, args.settle, args.timeout, to_farm)
                results[name].append((first, peak))
                print(f"run {run + 1}: {name:17s} first frame {first * 1000:7.1f} ms   "
                      f"peak RSS {peak:6.1f} MB", flush=True)

    def medians(name):
        rows = results[name]
        return (statistics.median(r[0] for r in rows), statistics.median(r[1] for r in rows),
                max(r[1] for r in rows))

    viewer_first, viewer_peak, _ = medians("kestra-viewer")
    farm_first, farm_peak, farm_worst = medians("kestra-farm")
    ratio = farm_first / viewer_first
    print(f"\nmedian of {args.runs}:")
    print(f"  kestra-viewer  first frame {viewer_first * 1000:7.1f} ms   peak RSS "
          f"{viewer_peak:6.1f} MB")
    print(f"  kestra-farm    first frame {farm_first * 1000:7.1f} ms   peak RSS "
          f"{farm_peak:6.1f} MB (highest {farm_worst:.1f})")
    peak_met = farm_worst <= PEAK_BUDGET_MB
    if args.farm:
        _, on_farm_peak, on_farm_worst = medians("kestra-farm, farm")
        print(f"  kestra-farm with the farm on screen: peak RSS {on_farm_peak:6.1f} MB "
              f"(highest {on_farm_worst:.1f})")
        peak_met = peak_met and on_farm_worst <= PEAK_BUDGET_MB
    ratio_met = ratio <= FIRST_FRAME_BUDGET
    print(f"  first frame ratio {ratio:.2f} (budget {FIRST_FRAME_BUDGET}) "
          f"{'met' if ratio_met else 'NOT MET'}; peak RSS budget {PEAK_BUDGET_MB:.0f} MB "
          f"{'met' if peak_met else 'NOT MET'}")
    return 0 if peak_met and ratio_met else 3


if __name__ == "__main__":
    sys.exit(main())
