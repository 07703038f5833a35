#!/bin/sh
# make-clips.sh FOLDER TEMPLATES: the small videos that both systems' decoders are tested on.
set -eu
mkdir -p "$1"
cd "$1"
run() { ffmpeg -v error -y "$@"; }

# Forty frames at ten a second, some out of decode order. Frame N is a grey of luma 40 + 4 N.
run -f lavfi -i 'color=s=64x36:r=10:d=4,geq=lum=40+4*N:cb=128:cr=128,scale=320:180' \
    -c:v libx264 -qp 4 -g 10 -bf 2 -x264-params b-adapt=0:scenecut=0 -pix_fmt yuv420p plain.mp4
run -i plain.mp4 -c copy -use_editlist 0 unedited.mp4
run -itsoffset 1.5 -i plain.mp4 -c copy delayed.mp4
# As the recorder writes them: in fragments, without edits, and with the frames in order.
run -i plain.mp4 -c:v libx264 -qp 4 -g 10 -bf 0 -movflags frag_keyframe+empty_moov fragmented.mp4
run -i plain.mp4 -c copy -movflags frag_keyframe+delay_moov fragmented-edited.mp4
run -f lavfi -i anullsrc=d=0.2 -c:a aac sound.mp4

# A headshot kill that the feed shows from second 1 on.
run -f lavfi -i color=0x303848:s=1280x720:r=4:d=3 -i "$2/marker-b.png" -i "$2/headshot.png" -filter_complex "
    color=0x46BEAA:s=300x24:r=4:d=3, drawbox=170:0:130:24:0xE14650:fill, drawbox=0:0:6:24:yellow:fill [banner];
    [banner][1] overlay=12:4 [marked]; [marked][2] overlay=136:2 [entry];
    [0][entry] overlay=950:80:enable='gte(t,1)'" -c:v libx264 -preset ultrafast -pix_fmt yuv420p kill.mp4
