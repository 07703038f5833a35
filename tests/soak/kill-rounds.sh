#!/usr/bin/env bash
# Kills quorvine-dev with SIGKILL at random moments and checks, after each restart, that no finished
# recording was lost and that every JSON record in the save folder and the library still parses.
#
# It plays on the stage (standins/stage): signed in to the stand-in service, with the stand-in game.
# Each round takes one step of a cycle (a match begins, goes on or ends; the game ends, which lets the
# library import, verify and clean up; painted recordings of known matches appear; a new game starts),
# waits a random while, notes what was under way, kills the application and starts it again.
# Build `stage` first; ROUNDS (200) sets the count.
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds=${ROUNDS:-200}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

coproc STAGE {
    exec build/linux/bin/stage --game --signed-in --recordings 1 --matches 6 -- \
        --post-match-ms 1500 --worker-ms 300 2>"$scratch/stage.log"
}
read -r setting <&"${STAGE[0]}"
save=$(jq -r .saveDir <<<"$setting")
library=$(jq -r .library <<<"$setting")

ask() {
    echo "$1" >&"${STAGE[1]}"
    read -r answer <&"${STAGE[0]}"
    if jq -e 'has("error")' <<<"$answer" >/dev/null; then
        echo "stage: $1: $answer" >&2
        tail -50 "$scratch/stage.log" >&2
        exit 1
    fi
}

# What was under way when the kill came. The library gives way while the game runs.
moment() {
    if compgen -G "$save/*.recording.json" >/dev/null; then
        if [ $state = match ]; then echo recording; else echo finishing; fi
    elif compgen -G "$save/*.pruning.json" >/dev/null; then
        echo clean-up
    elif [ $state = none ] && [ -n "$(find "$library" -newer "$scratch/step" -type f -print -quit)" ]; then
        echo import-verification
    elif [ $state = none ]; then
        echo library-pass
    else
        echo game-menu
    fi
}

declare -A finished=()
failures=0
fail() {
    echo "round $round ($1): $2" >&2
    failures=$((failures + 1))
}

check() {
    local file name video
    while IFS= read -r -d '' file; do
        # A live record may have been closed since the listing.
        jq empty "$file" 2>/dev/null || [ ! -e "$file" ] || fail "$1" "unreadable: $file"
    done < <(find "$save" "$library" -name '*.json' -type f -print0)
    for name in "${!finished[@]}"; do
        [ -f "$save/$name" ] && [ -f "$save/${finished[$name]}" ] || fail "$1" "lost: $name"
    done
    # A record is finished once it is complete, or closed after a crash, and its video is beside it.
    for file in "$save"/*.json; do
        name=$(basename "$file")
        [[ -e $file && $name != *.*.json ]] || continue
        video=$(jq -r 'select(.status == "完了" or .status == "中断") | .file' "$file" 2>/dev/null || true)
        if [ -n "$video" ] && [ -f "$save/$video" ]; then finished[$name]=$video; fi
    done
}

state=menu
declare -A moments=()
for ((round = 1; round <= rounds; round++)); do
    touch "$scratch/step"
    case $state in
    menu) ask begin-match && state=match ;;
    match) if ((RANDOM % 2 == 0)); then ask end-match && state=over; fi ;;
    over) ask close-game && state=none ;;
    none)
        case $((RANDOM % 4)) in
        0 | 1) ask paint-recording ;;
        2) ask new-game && state=menu ;;
        esac
        ;;
    esac
    sleep "$((RANDOM % 3)).$((RANDOM % 10))"
    at=$(moment)
    moments[$at]=$((${moments[$at]:-0} + 1))
    ask kill-app
    check "$at"
    echo "round $round: killed during $at"
done
echo "rounds: $rounds; finished recordings kept: ${#finished[@]}; in the library: $(find "$library/matches" -name '*.json' | wc -l); failures: $failures"
for at in "${!moments[@]}"; do echo "  killed during $at: ${moments[$at]}"; done
((failures == 0))
