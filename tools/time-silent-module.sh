#!/usr/bin/env bash
# Times whole runs of the example program against an emulated chassis whose DMM stops answering at one place,
# for each place named (all when none is), with the driver's real time limits. Every run listens on loopback, so
# run it in a network namespace of your own:
#   ip netns exec <namespace> tools/time-silent-module.sh [place...]
# Places: never slot-open read-back initiate fetch close lost-getter wrong-channel.
# BUILD names the build folder (build/test).
set -euo pipefail
build=${BUILD:-build/test}
chassis=$build/tests/emulator/quor_silent_chassis
example=$build/examples/quor_dmm_readings
places=("$@")
[ ${#places[@]} -gt 0 ] || places=(never slot-open read-back initiate fetch close lost-getter wrong-channel)
for place in "${places[@]}"; do
  start=$(date +%s%N)
  outcome=$("$chassis" "$place" "$example" "{resource}" "Simulate=False,DriverSetup=Slots=(3)" 2>&1 >/dev/null |
    head -n 1) || true
  end=$(date +%s%N)
  printf '%-12s %7.2f s  %s\n' "$place" "$(((end - start) / 1000000))e-3" "${outcome:-ok}"
done
