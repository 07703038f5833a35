#!/usr/bin/env bash
# Kills quorvine-dev with SIGKILL at random moments and checks, after each restart, that no finished
# recording was lost but to the clean-up, that every JSON record in the save folder and the library still
# parses, and that no video is left without its record nor a record without its video.
#
# It plays on the stage (standins/stage): signed in to the stand-in service, with the stand-in game.
# Each round takes one step of a cycle (a match begins, goes on or ends; the game ends, which lets the
# library import, verify and clean up; painted recordings of known matches appear; a new game starts),
# waits a random while, notes what was under way, kills the application and starts it again.
# The storage limit is LIMIT_GB (1), and each painted recording has PADDING_MB (400) of holes at its end,
# so that a few of them fill the limit and the clean-up removes the oldest recordings.
# Build `stage` first; ROUNDS (200) sets the count.
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds=${ROUNDS:-200}
limit_bytes=$((${LIMIT_GB:-1} * 1000000000))
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

coproc STAGE {
    exec build/linux/bin/stage --game --signed-in --recordings 1 --matches 6 --storage-limit-gb "${LIMIT_GB:-1}" \
        --padding-mb "${PADDING_MB:-400}" -- \
        --post-match-ms 1500 --worker-ms 300 2>"$scratch/stage.log"
}
read -r setting <&"${STAGE[0]}"
save=$(jq -r .saveDir <<<"$setting")
library=$(jq -r .library <<<"$setting")
# The mode filter moves unwanted recordings into the profile's trash.
trash=$(dirname "$(dirname "$(dirname "$save")")")/local/Trash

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

declare -A finished=() sizes=() started=() pruned=() recycled=()
failures=0
parsed=0
seen_bytes=0
fail() {
    echo "round $round ($1): $2" >&2
    failures=$((failures + 1))
}

in_trash() {
    [ -f "$trash/files/$1" ] && [ -f "$trash/info/$1.trashinfo" ]
}

# The clean-up takes the oldest first (by the start in the record, then by name), and only once the folder
# has been over its limit: a recording that it took is gone with every finished one older than it, or is
# being removed under its journal.
taken_by_clean_up() {
    local other
    ((seen_bytes > limit_bytes)) || return 1
    [ ! -e "$save/${1%.json}.pruning.json" ] || return 0
    for other in "${!finished[@]}"; do
        ((started[$other] < started[$1])) || { ((started[$other] == started[$1])) && [[ $other < $1 ]]; } ||
            continue
        [ ! -f "$save/$other" ] || return 1
    done
}

check() {
    local file name video stem
    while IFS= read -r -d '' file; do
        # A live record may have been closed since the listing.
        if jq empty "$file" 2>/dev/null; then
            parsed=$((parsed + 1))
        elif [ -e "$file" ]; then
            fail "$1" "unreadable: $file"
        fi
    done < <(find "$save" "$library" -name '*.json' -type f -print0)
    # A record is finished once it is complete, or closed after a crash, and its video is beside it.
    for file in "$save"/*.json; do
        name=$(basename "$file")
        [[ -e $file && $name != *.*.json ]] || continue
        video=$(jq -r 'select(.status == "完了" or .status == "中断") | .file' "$file" 2>/dev/null || true)
        [ -n "$video" ] || continue
        if [ ! -f "$save/$video" ]; then
            in_trash "$video" || fail "$1" "a record without its video: $name"
        elif [ -z "${finished[$name]:-}" ] && [ -z "${pruned[$name]:-}" ] && [ -z "${recycled[$name]:-}" ]; then
            finished[$name]=$video
            started[$name]=$(date -d "$(jq -r .started_at "$file")" +%s%3N)
            sizes[$name]=$(stat -c %s "$save/$video")
            seen_bytes=$((seen_bytes + sizes[$name]))
        fi
    done
    for name in "${!finished[@]}"; do
        [ -f "$save/$name" ] && [ -f "$save/${finished[$name]}" ] && continue
        if in_trash "${finished[$name]}"; then
            recycled[$name]=1
        elif taken_by_clean_up "$name"; then
            [ -e "$save/${name%.json}.pruning.json" ] || pruned[$name]=1
        else
            fail "$1" "lost: $name"
        fi
    done
    for name in "${!pruned[@]}" "${!recycled[@]}"; do unset "finished[$name]"; done
    # A video that has its final name is beside its record, or its live record, or the clean-up's journal.
    for file in "$save"/*.mp4; do
        name=$(basename "$file")
        [[ -e $file && $name != *.recording.mp4 ]] || continue
        stem=${name%.mp4}
        [ -e "$save/$stem.json" ] || [ -e "$save/$stem.recording.json" ] || [ -e "$save/$stem.pruning.json" ] ||
            fail "$1" "a video without its record: $name"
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
echo "rounds: $rounds; finished recordings kept: ${#finished[@]}; removed by the clean-up: ${#pruned[@]};" \
    "moved to the trash by the mode filter: ${#recycled[@]};" \
    "in the library: $(find "$library/matches" -name '*.json' | wc -l); JSON files parsed: $parsed; failures: $failures"
for at in "${!moments[@]}"; do echo "  killed during $at: ${moments[$at]}"; done
((failures == 0))
