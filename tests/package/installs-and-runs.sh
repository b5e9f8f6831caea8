#!/usr/bin/env bash
# Makes the .deb of the build in $1 with CPack, unpacks it into a scratch root with dpkg-deb -x,
# and checks what an installed system gets: the programs, their manual pages, the desktop entry
# and icon, the sample mission; every program's --help and --version; and a session of the
# installed simulator, headless console and decoder on a copy of the installed mission.
set -euo pipefail
build=$1
scratch=$(mktemp -d /tmp/orvalet-package.XXXXXX)
sim=
cleanup() {
  [ -n "$sim" ] && kill "$sim" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack"; }
deb=$(ls "$scratch"/pkg/orvalet_*.deb)
dpkg-deb -x "$deb" "$scratch/root"
root=$scratch/root/usr
dpkg-deb -f "$deb" Depends | grep -q libqt6core6 || fail "the package depends on no Qt library"

for p in orvalet orvalet-headless orvalet-mocsim orvalet-dbcheck orvalet-decode; do
  [ -x "$root/bin/$p" ] || fail "$p is not installed"
done
programs=()
for f in "$root"/bin/*; do programs+=("$(basename "$f")"); done
for p in "${programs[@]}"; do
  [ -s "$root/share/man/man1/$p.1.gz" ] || fail "$p has no manual page"
  QT_QPA_PLATFORM=offscreen "$root/bin/$p" --help | grep -q "$p" || fail "$p --help"
  [ "$("$root/bin/$p" --version)" = "$p $(dpkg-deb -f "$deb" Version)" ] || fail "$p --version"
done
for f in share/applications/orvalet.desktop share/icons/hicolor/scalable/apps/orvalet.svg \
         share/orvalet/mission/cfg/orvalet.cfg share/orvalet/mission/database/VANTOR_tlm.txt \
         share/orvalet/wireshark/orvalet.lua share/doc/orvalet/wireshark.md; do
  [ -s "$root/$f" ] || fail "$f is not installed"
done
code=0
QT_QPA_PLATFORM=offscreen "$root/bin/orvalet" "$scratch/no-such-mission" 2>/dev/null || code=$?
[ "$code" -eq 2 ] || fail "orvalet with a mission directory that is not there: exit $code"
grep -q '^Exec=orvalet' "$root/share/applications/orvalet.desktop" || fail "desktop entry"

# A mission of one's own from the installed sample, on ports the system chooses.
mission=$scratch/mission
cp -r "$root/share/orvalet/mission" "$mission"
mkdir -p "$mission/log"
"$root/bin/orvalet-mocsim" --mission "$mission" --port 0 --command-port 0 --rate 100 \
  --frames 20 --quiet >"$scratch/sim.out" 2>&1 &
sim=$!
port=
for _ in $(seq 100); do
  port=$(sed -n 's/^MOCSIM listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$scratch/sim.out")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || fail "the installed simulator did not start: $(cat "$scratch/sim.out")"
sed -i "2s/.*/MOC telemetry port = $port/" "$mission/cfg/orvalet.cfg"

# The mission directory as the headless console's argument; it records the 20 frames.
printf '%s\n' 'rem installed' ':switch rec on' ':click STATUS START_STOP' \
  ':set STATUS RAW_LENGTH 2' ':set STATUS RAW_OFFSET 4' ':switch tlm on' \
  ':wait-show STATUS RAW_VIEW[0] "  4: 00 14 "' ':quit' |
  (cd "$scratch" && "$root/bin/orvalet-headless" --manual-ticks "$mission") >"$scratch/session.out" ||
  { cat "$scratch/session.out"; fail "the installed headless console"; }
grep -q '^LOG 007A00 .* REM INSTALLED$' "$scratch/session.out" || fail "no REM line in the session"
recording=$(ls "$mission"/log/*.tlm)
[ "$(stat -c %s "$recording")" -eq $((20 * 298)) ] || fail "the recording does not hold 20 frames"
ls "$mission"/log/*.log >/dev/null || fail "no event-log file in the mission"

"$root/bin/orvalet-decode" --mission "$mission" --summary "$recording" >"$scratch/summary.out"
grep -q '^total: 20 frames, 0 bad checksums' "$scratch/summary.out" ||
  { cat "$scratch/summary.out"; fail "the installed decoder"; }
echo "package $(basename "$deb"): ${#programs[@]} programs installed and run"
