#!/bin/sh
# Redraws lettering/: white on black, 48 pixels high. Kept as images so that the painter needs no font.
set -eu
cd "$(dirname "$0")/lettering"
font=/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc

text() { # TEXT X
    echo "drawtext=fontfile=$font:fontsize=40:fontcolor=white:text='$1':x=$2-tw/2:y=40-ascent"
}

draw() { # NAME WIDTH FILTERS
    ffmpeg -v error -y -f lavfi -i "color=black:s=$2x48,format=rgb24" -vf "$3" -frames:v 1 -pix_fmt gray "$1.png"
}

for digit in 0 1 2 3 4 5 6 7 8 9; do draw $digit 26 "$(text $digit 13)"; done
draw colon 14 "$(text '\:' 7)"
draw attack 170 "$(text アタック w/2)"
draw defense 250 "$(text ディフェンス w/2)"
draw victory 190 "$(text VICTORY w/2)"
draw defeat 170 "$(text DEFEAT w/2)"
draw draw 130 "$(text DRAW w/2)"
