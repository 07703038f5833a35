#!/usr/bin/env bash
# Plays MATCHES (20) short matches of the stand-in game against one running quorvine-dev on the stage
# (standins/stage). After each, the game ends so that the library imports the recording, and once it has,
# the application's resident memory, anonymous memory, threads and open descriptors are printed, so that
# a leak shows as a rising column. Build `stage` first.
set -euo pipefail
cd "$(dirname "$0")/../.."
matches=${MATCHES:-20}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

coproc STAGE {
    exec build/linux/bin/stage --game --signed-in --recordings 1 --matches 6 -- \
        --post-match-ms 1000 2>"$scratch/stage.log"
}
read -r setting <&"${STAGE[0]}"
save=$(jq -r .saveDir <<<"$setting")
library=$(jq -r .library <<<"$setting")
app=$(pgrep -P "$STAGE_PID" -x quorvine-dev)

ask() {
    echo "$1" >&"${STAGE[1]}"
    read -r answer <&"${STAGE[0]}"
    if jq -e 'has("error")' <<<"$answer" >/dev/null; then
        echo "stage: $1: $answer" >&2
        exit 1
    fi
}

imported() { find "$library/matches" -name '*.json' | wc -l; }

sample() {
    local rss anon threads
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$app/status")
    anon=$(awk '/^RssAnon:/ {print $2}' "/proc/$app/status")
    threads=$(awk '/^Threads:/ {print $2}' "/proc/$app/status")
    printf '%-6s %9s %9s %8s %4s\n' "$1" "$rss" "$anon" "$threads" "$(find "/proc/$app/fd" -mindepth 1 | wc -l)"
}

printf '%-6s %9s %9s %8s %4s\n' match 'VmRSS kB' 'Anon kB' threads fds
sample 0
for ((match = 1; match <= matches; match++)); do
    before=$(imported)
    ((match == 1)) || ask new-game
    ask begin-match
    until compgen -G "$save/*.recording.json" >/dev/null; do sleep 0.2; done
    sleep 3
    ask end-match
    until ! compgen -G "$save/*.recording.json" >/dev/null; do sleep 0.2; done
    ask close-game
    until [ "$(imported)" -gt "$before" ]; do sleep 0.2; done
    sample "$match"
done
