#!/usr/bin/env bash
# Captures a loopback session of the real programs with dumpcap — the simulated MOC's telemetry
# and command links, a relay client of the console's telemetry server and, when it is built, the
# partner simulator on the console's SCM server — and checks that
# tshark with tools/wireshark/orvalet.lua decodes the APIDs and sequence counts the console
# recorded, the SCM sequence numbers it logged, the ARR codes it recorded, and good telecommand
# checksums, and the partner's SCM and replies as it sent and read them. Skipped (exit 77) where
# tshark is missing or capturing is not permitted.
set -euo pipefail
headless=$1 mocsim=$2 decode=$3 source=$4 partnersim=${5:-}
dissector=$source/tools/wireshark/orvalet.lua

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*" >&2; exit 1; }
command -v tshark >/dev/null && command -v dumpcap >/dev/null ||
  skip "tshark and dumpcap are not installed (scripts/deps installs them)"

scratch=$(mktemp -d /tmp/orvalet-capture.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -n "${ORVALET_KEEP_CAPTURE:-}" ] && echo "kept $scratch" || rm -rf "$scratch"
}
trap cleanup EXIT

# Capturing on the loopback interface needs the right to capture.
if ! dumpcap -q -i lo -a packets:1 -a duration:1 -w "$scratch/probe.pcapng" >"$scratch/probe.log" 2>&1; then
  skip "capturing on the loopback interface is not permitted here: $(tail -1 "$scratch/probe.log")"
fi

mission=$scratch/mission
cp -r "$source/mission" "$mission"
# Every frame in three writes, so that the dissector puts frames together across segments, and
# five stray bytes before every tenth frame, which the console and the dissector pass over.
"$mocsim" --mission "$mission" --port 0 --command-port 0 --heartbeat-ms 0 --rate 100 \
  --frames 40 --read-sizes 100,100,98 --chunk-delay-ms 1 --stray-every 10 --quiet \
  >"$scratch/sim.out" 2>&1 &
pids+=($!)
tlm= cmd=
for _ in $(seq 100); do
  tlm=$(sed -n 's/^MOCSIM listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$scratch/sim.out")
  cmd=$(sed -n 's/^MOCSIM command port listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$scratch/sim.out")
  [ -n "$tlm" ] && [ -n "$cmd" ] && break
  sleep 0.1
done
[ -n "$tlm" ] && [ -n "$cmd" ] || fail "the simulator did not start: $(cat "$scratch/sim.out")"
# Ports for the console's relay and SCM servers, free a moment ago.
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
relay=$(free_port)
scm=0
filter="tcp port $tlm or tcp port $cmd or tcp port $relay"
if [ -n "$partnersim" ]; then
  scm=$(free_port)
  filter="$filter or tcp port $scm"
fi
sed -i -e "2s/.*/MOC telemetry port = $tlm/" -e "3s/.*/MOC command port = $cmd/" \
  -e "7s/.*/Telemetry relay port = $relay/" -e "10s/.*/SCM server port = $scm/" "$mission/cfg/orvalet.cfg"

dumpcap -i lo -f "$filter" -w "$scratch/session.pcapng" >"$scratch/dumpcap.log" 2>&1 &
capture=$!
pids+=($capture)
for _ in $(seq 100); do
  grep -qs "Capturing on" "$scratch/dumpcap.log" && break
  sleep 0.1
done
grep -qs "Capturing on" "$scratch/dumpcap.log" || fail "dumpcap did not start: $(cat "$scratch/dumpcap.log")"

# The relay client: connects once the server listens, says hello, keeps what it is sent.
(
  for _ in $(seq 200); do
    { exec 3<>"/dev/tcp/127.0.0.1/$relay"; } 2>/dev/null && break
    sleep 0.05
  done
  printf 'hello from the relay client' >&3
  cat <&3 >"$scratch/relayed.bin"
) &
pids+=($!)

# The session: relay server on, a client connected, 40 frames recorded, two commands answered;
# then the partner's SCM forwarded and its reply passed back.
scms=2
printf '%s\n' ':switch tserv on' ':wait-log "CONNECTED TO TELEMETRY SERVER"' \
  ':switch rec on' ':click STATUS START_STOP' ':set STATUS RAW_LENGTH 2' \
  ':set STATUS RAW_OFFSET 4' ':switch tlm on' ':wait-show STATUS RAW_VIEW[0] "  4: 00 28 "' \
  '/IDPUClearErrors' ':wait-show ARR_VIEW ARR_TEXT lines=1' ':tick 1' \
  '/IDPUClearErrors' ':wait-show ARR_VIEW ARR_TEXT lines=2' ':tick 1' >"$scratch/session.in"
if [ -n "$partnersim" ]; then
  scms=3
  printf '%s\n' ':switch sserv on' ':wait-log "DISCONNECTED FROM COMMAND SERVER"' \
    >>"$scratch/session.in"
  # The partner connects once the SCM server listens, sends one SCM and reads its reply.
  (
    for _ in $(seq 200); do
      "$partnersim" --mission "$mission" --port "$scm" --command IDPUClearErrors \
        >"$scratch/partner.out" 2>&1 && break
      sleep 0.05
    done
  ) &
  pids+=($!)
fi
echo ':quit' >>"$scratch/session.in"
"$headless" --manual-ticks "$mission" <"$scratch/session.in" >"$scratch/session.out" 2>&1 ||
  { cat "$scratch/session.out"; fail "the headless session"; }
# dumpcap writes what it has captured every half second: the last packets of the session, the
# ARRs, are in the file once tshark finds them there.
for _ in $(seq 100); do
  [ "$(tshark -r "$scratch/session.pcapng" -Y "tcp.srcport == $cmd && tcp.len > 0" 2>/dev/null |
       wc -l)" -ge "$scms" ] && break
  sleep 0.1
done
kill -TERM "$capture"
wait "$capture" || true

fields() {
  tshark -X "lua_script:$dissector" -o "orvalet.tlm_port:$tlm" -o "orvalet.cmd_port:$cmd" \
    -o "orvalet.relay_port:$relay" -o "orvalet.scm_port:$scm" -r "$scratch/session.pcapng" -T fields -E aggregator=' ' "$@"
}
# "APID SEQUENCE" of every frame of the packets that match, one a line, sorted; a packet may
# carry several frames.
frames() {
  fields -Y "$1 && orvalet.frame.apid" -E separator=/t -e orvalet.frame.apid -e orvalet.frame.sequence |
    while IFS=$'\t' read -r apids sequences; do
      paste -d' ' <(tr ' ' '\n' <<<"$apids") <(tr ' ' '\n' <<<"$sequences")
    done | sort
}

# The frames on the telemetry link are the ones the console recorded.
"$decode" --mission "$mission" -o "$scratch/csv" "$mission"/log/*.tlm
tail -q -n +2 "$scratch"/csv/apid-*.csv | cut -d, -f3,4 | tr ',' ' ' | sort >"$scratch/recorded.txt"
frames "tcp.srcport == $tlm" >"$scratch/captured.txt"
[ "$(wc -l <"$scratch/recorded.txt")" -eq 40 ] || fail "the console recorded $(wc -l <"$scratch/recorded.txt") frames"
diff "$scratch/recorded.txt" "$scratch/captured.txt" >&2 || fail "captured frames differ from the recorded ones"

[ "$(fields -Y "tcp.srcport == $tlm && orvalet.stray" -e frame.number | wc -l)" -eq 4 ] ||
  fail "the stray bytes before every tenth frame are not dissected as such"
grep -c 'RE-SYNC OK YELLOW' "$scratch/session.out" | grep -qx 4 || fail "the console did not re-sync 4 times"

# The relay client was sent the same frames.
frames "tcp.srcport == $relay" >"$scratch/relayed.txt"
diff "$scratch/recorded.txt" "$scratch/relayed.txt" >&2 || fail "relayed frames differ from the recorded ones"
fields -Y "tcp.dstport == $relay && orvalet.text" -e orvalet.text | grep -q '^hello from the relay client$' ||
  fail "the relay client's text is not dissected"

# SCM sequence numbers as the console logged its SCMs, in green.
sed -n 's/^LOG 007A00 [^ ]* [^ ]* SCM-[0-9]\{6\}\([0-9]\{4\}\).*/\1/p' "$scratch/session.out" >"$scratch/logged-scms.txt"
fields -Y "tcp.dstport == $cmd && orvalet.scm" -e orvalet.scm.sequence | tr ' ' '\n' >"$scratch/captured-scms.txt"
[ "$(wc -l <"$scratch/logged-scms.txt")" -eq "$scms" ] || fail "the console logged $(wc -l <"$scratch/logged-scms.txt") SCMs"
diff "$scratch/logged-scms.txt" "$scratch/captured-scms.txt" >&2 || fail "captured SCM numbers differ from the logged ones"
[ "$(fields -Y orvalet.tc -e orvalet.tc.checksum_good | tr ' ' '\n' | sort -u)" = "1" ] ||
  fail "a telecommand checksum is not good"

# ARR codes as the console recorded them in its .arr file (bytes 27-29 of each line).
tr '\r' '\n' <"$mission"/log/*.arr | sed '/^$/d' | cut -c28-30 | sed 's/^0*\([0-9]\)/\1/' >"$scratch/recorded-arrs.txt"
fields -Y "tcp.srcport == $cmd && orvalet.arr" -e orvalet.arr.status | tr ' ' '\n' >"$scratch/captured-arrs.txt"
[ "$(wc -l <"$scratch/recorded-arrs.txt")" -eq "$scms" ] || fail "the console recorded $(wc -l <"$scratch/recorded-arrs.txt") ARRs"
diff "$scratch/recorded-arrs.txt" "$scratch/captured-arrs.txt" >&2 || fail "captured ARR codes differ from the recorded ones"
fields -Y orvalet.arr -e orvalet.arr.status_text | grep -qx 'Success' || fail "no ARR status text"

# The partner's SCM and the replies it read, as it printed them: "REPLY <code> number <NNNN> ...".
if [ -n "$partnersim" ]; then
  sed -n 's/^REPLY \([0-9]*\) number \([0-9]*\).*/\1 \2/p' "$scratch/partner.out" >"$scratch/partner-replies.txt"
  [ -s "$scratch/partner-replies.txt" ] || fail "the partner read no reply: $(cat "$scratch/partner.out")"
  fields -Y "tcp.srcport == $scm && orvalet.arr" -E separator=' ' -e orvalet.arr.status \
    -e orvalet.arr.sequence | awk '{ printf "%03d %s\n", $1, $2 }' >"$scratch/captured-replies.txt"
  diff "$scratch/partner-replies.txt" "$scratch/captured-replies.txt" >&2 ||
    fail "captured replies to the partner differ from what it read"
  [ "$(fields -Y "tcp.dstport == $scm && orvalet.scm" -e orvalet.scm.sequence)" = 0042 ] ||
    fail "the partner's SCM is not dissected with its own number"
fi
echo "captured: $(wc -l <"$scratch/captured.txt") frames, $scms SCMs and their ARRs decoded as the console had them${partnersim:+, with the SCM and reply of the partner}"
