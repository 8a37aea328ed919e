#!/usr/bin/env bash
# Makes the house ad clip and the decoder's test clips from the game's own art and music
# with the ffmpeg command (librsvg reads the SVG art). Re-run after changing the art or the
# song; the outputs are committed.
#   assets/ads/house.webm          12 s, 360x640, VP9 + Opus: the house ad
#   tests/engine/video/fixtures/   tiny clips: H.264/AAC in MP4, VP9/Opus in WebM, one
#                                  without sound, one cut off, one not a video at all
# Usage: tools/ads/make-house-ad.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
command -v ffmpeg >/dev/null || { echo "make-house-ad: needs the ffmpeg command (apt-get install ffmpeg)" >&2; exit 1; }
art="$root/assets/art"
font="$root/assets/fonts/DejaVuSans-Bold.ttf"
out="$root/assets/ads"
fixtures="$root/tests/engine/video/fixtures"
mkdir -p "$out" "$fixtures"
ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }

# The ember stage: its sky, sun and silhouette; the guitar swings in with the beat, the menu
# ring pulses behind it, the title and the call to play come in on the song's opening.
dur=12
fps=24
ff -loop 1 -framerate $fps -t $dur -i "$art/backgrounds/ember/sky.svg" \
   -loop 1 -framerate $fps -t $dur -i "$art/backgrounds/ember/sun.svg" \
   -loop 1 -framerate $fps -t $dur -i "$art/backgrounds/ember/silhouette.svg" \
   -loop 1 -framerate $fps -t $dur -i "$art/ui/menu/ring_big.svg" \
   -loop 1 -framerate $fps -t $dur -i "$root/assets/demo/guitar.svg" \
   -ss 8 -t $dur -i "$root/assets/songs/ember.mp3" \
   -filter_complex "
     [0:v]scale=360:640,format=yuva420p[sky];
     [1:v]scale=360:640,format=rgba[sun];
     [2:v]scale=360:640,format=rgba[sil];
     [3:v]format=rgba,scale=w='220':h='220'[ring];
     [4:v]format=rgba,scale=120:240,rotate='0.18*sin(2*PI*t*1.1)':c=none:ow=200:oh=260[gtr];
     [sky][sun]overlay=0:'-40+20*t/$dur'[a];
     [a][sil]overlay=0:0[b];
     [b][ring]overlay=(W-w)/2:'250+6*sin(2*PI*t*2.2)'[c];
     [c][gtr]overlay=(W-w)/2:'if(lt(t,1.2),640-(640-230)*t/1.2,230)'[d];
     [d]drawtext=fontfile=$font:text=STRUMLINE:fontsize=46:fontcolor=0xFFD23D:borderw=3:bordercolor=0x3A0A06:x=(w-tw)/2:y=90:alpha='min(1,max(0,(t-0.8)/0.6))',
        drawtext=fontfile=$font:text='Tap to the beat':fontsize=24:fontcolor=white:x=(w-tw)/2:y=150:alpha='min(1,max(0,(t-2)/0.6))',
        drawtext=fontfile=$font:text='PLAY FREE':fontsize=30:fontcolor=0x0F0202:box=1:boxcolor=0xFFD23D:boxborderw=14:x=(w-tw)/2:y=540:enable='gte(t,6)',
        format=yuv420p[v];
     [5:a]afade=t=in:d=0.5,afade=t=out:st=$((dur-1)):d=1,aresample=48000[au]" \
   -map "[v]" -map "[au]" -t $dur -r $fps \
   -c:v libvpx-vp9 -b:v 300k -deadline good -cpu-used 4 -row-mt 1 -g 48 \
   -c:a libopus -b:a 48k -ac 2 "$out/house.webm"

# Test clips: 2 s of the same art at 96x160, 10 pictures a second, with a 440 Hz tone.
small="-loop 1 -framerate 10 -t 2 -i $art/backgrounds/ember/sky.svg"
tone="-f lavfi -t 2 -i sine=frequency=440:sample_rate=44100"
vf="scale=96:160,drawtext=fontfile=$font:text=%{n}:fontsize=40:fontcolor=white:x=20:y=60,format=yuv420p"
ff $small $tone -vf "$vf" -r 10 -c:v libx264 -preset veryfast -g 10 -c:a aac -b:a 32k -ac 2 -shortest "$fixtures/tone.mp4"
ff $small $tone -vf "$vf" -r 10 -c:v libvpx-vp9 -b:v 60k -deadline realtime -g 10 -c:a libopus -b:a 24k "$fixtures/tone.webm"
ff $small -vf "$vf" -r 10 -c:v libvpx-vp9 -b:v 60k -deadline realtime -g 10 "$fixtures/silent.webm"
# The first 40 % of a clip, as a download that stopped.
size=$(stat -c %s "$fixtures/tone.webm")
head -c $((size * 4 / 10)) "$fixtures/tone.webm" > "$fixtures/cutoff.webm"
# A sound file is a container FFmpeg opens but holds no picture.
ff $tone -c:a libopus -b:a 24k "$fixtures/sound-only.webm"
ls -l "$out/house.webm" "$fixtures"
