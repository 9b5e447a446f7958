#!/bin/sh
# Photographs the built game for the README and the docs: starts it on a private X server at
# 1024 x 768, lets it settle, drives it with xdotool, saves window-sized PNG files and ends it
# with Escape. Last it films the demo (--demo) into an animated GIF. It builds nothing.
#
# Usage: tools/screenshot/screenshot.sh [BUILD_DIR [OUT_DIR]]
#   BUILD_DIR  folder with the built verdaxis and its Verdaxis asset tree (default: build)
#   OUT_DIR    folder the PNG files are written to (default: docs)
# Needs Xvfb, xdotool and ImageMagick (import, convert).
set -eu

build_dir=${1:-build}
out_dir=${2:-docs}
width=1024
height=768

fail() {
    printf 'screenshot: %s\n' "$1" >&2
    exit 1
}

[ -x "$build_dir/verdaxis" ] || fail "no built game at $build_dir/verdaxis"
[ -d "$build_dir/Verdaxis" ] || fail "no asset tree at $build_dir/Verdaxis"
for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed"
done
mkdir -p -- "$out_dir"
out_dir=$(cd -- "$out_dir" && pwd)
build_dir=$(cd -- "$build_dir" && pwd)

work=$(mktemp -d)
running() {
    [ ! -s "$work/game.status" ]
}
xvfb_pid=
game_pid=
cleanup() {
    if [ -n "$game_pid" ] && running; then
        kill "$game_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf -- "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# Xvfb picks a free display itself and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
tries=0
until [ -s "$work/display" ]; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || fail "Xvfb did not start (see its log: $(cat "$work/xvfb.log"))"
    sleep 0.1
done
DISPLAY=:$(tr -d '\n' <"$work/display")
export DISPLAY

# The game reads its asset tree relative to the working directory. Its exit status is written
# to a file, since a finished child that is not yet waited for still answers kill -0. Arguments
# go to the game before the window size.
start_game() {
    rm -f -- "$work/game.pid" "$work/game.status"
    (
        cd -- "$build_dir" || exit 1
        ./verdaxis "$@" "$width" "$height" 0 60 &
        echo "$!" >"$work/game.pid"
        status=0
        wait "$!" || status=$?
        echo "$status" >"$work/game.status"
    ) >"$work/game.log" 2>&1 &
    tries=0
    until [ -s "$work/game.pid" ]; do
        tries=$((tries + 1))
        [ "$tries" -le 50 ] || fail "the game did not start: $(cat "$work/game.log")"
        sleep 0.1
    done
    game_pid=$(cat "$work/game.pid")

    window=
    tries=0
    while [ -z "$window" ]; do
        tries=$((tries + 1))
        [ "$tries" -le 100 ] || fail "the game window did not appear"
        running || fail "the game ended early: $(cat "$work/game.log")"
        sleep 0.2
        window=$(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null | head -n 1) || window=
    done
}

# Escape is held until the game is gone: the frame loop looks at it once per frame.
stop_game() {
    xdotool windowfocus "$window" keydown Escape
    tries=0
    while running; do
        tries=$((tries + 1))
        [ "$tries" -le 100 ] || fail "the game did not end on Escape"
        sleep 0.2
    done
    xdotool keyup Escape
    [ "$(cat "$work/game.status")" = 0 ] || fail "the game ended with an error: $(cat "$work/game.log")"
    game_pid=
}

geometry_value() {
    xdotool getwindowgeometry --shell "$window" | sed -n "s/^$1=\([0-9]*\)\$/\1/p"
}

# The window's picture, into a file of the scratch folder.
grab() {
    xdotool getwindowgeometry "$window" >/dev/null || fail "the game window is gone"
    crop="$(geometry_value WIDTH)x$(geometry_value HEIGHT)+$(geometry_value X)+$(geometry_value Y)"
    import -window root -crop "$crop" "$work/$1"
}

shoot() {
    grab shot.png
    convert "$work/shot.png" +repage "$out_dir/$1"
    printf 'screenshot: %s\n' "$out_dir/$1"
}

# The demo from its first picture until just after its first disintegration, as fast as the
# pictures can be taken, at half size, played back at the pace they were taken at. Until the
# first frame is drawn the window is black: such pictures are left out.
film_demo() {
    frames=0
    after=0
    while [ "$frames" -lt 60 ] && [ "$after" -lt 3 ]; do
        running || fail "the demo ended early: $(cat "$work/game.log")"
        # Uncompressed, so a picture is taken quickly; the GIF is made from them at the end.
        frame=$(printf 'frame%03d.miff' "$frames")
        grab "$frame"
        if [ "$frames" -eq 0 ] && [ "$(convert "$work/$frame" -format '%[fx:mean>0.02]' info:)" = 0 ]; then
            rm -f -- "$work/$frame"
            continue
        fi
        [ "$frames" -gt 0 ] || filming_since=$(date +%s)
        frames=$((frames + 1))
        if grep -q ' destroyed plant ' "$work/game.log"; then
            after=$((after + 1))
        fi
    done
    [ "$after" -gt 0 ] || fail "the demo destroyed no plant while filmed"
    delay=$(((($(date +%s) - filming_since) * 100) / frames))
    [ "$delay" -ge 20 ] || delay=20
    convert -delay "$delay" -loop 0 "$work"/frame*.miff +repage -resize 50% -layers Optimize "$out_dir/$1"
    printf 'screenshot: %s (%d frames, %d ms apart)\n' "$out_dir/$1" "$frames" "$((delay * 10))"
}

# Held for the given seconds; the game polls keys once a frame, and a frame on a software
# renderer can take a tenth of a second, so nothing shorter than that is reliable.
hold() {
    xdotool windowfocus "$window" keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
}

tap() {
    hold "$1" 0.4
    sleep 0.6
}

# Mouse look: the game turns by the cursor's distance from the window centre each frame and
# puts the cursor back, so one step is one move away from the centre followed by a pause.
turn() {
    steps=$1
    while [ "$steps" -gt 0 ]; do
        xdotool mousemove --window "$window" $((width / 2 + $2)) $((height / 2))
        sleep 0.5
        steps=$((steps - 1))
    done
}

# Each tour starts a fresh game, so every view begins from the start position and heading.
start_game
# Plants seed once a second and grow, so a longer wait shows a fuller field.
sleep 20
shoot screenshot.png
# The same field without the configuration panel.
tap F7
shoot view-field.png
tap F7
tap F3
shoot view-wireframe.png
tap F3
# Towards the rock ahead on the left, with its power-up hovering above it.
turn 1 -260
hold w 2.5
shoot view-rock-powerup.png
stop_game

start_game
sleep 8
# Round to the ice block behind the start, with its power-up above it.
turn 2 -450
hold w 2
shoot view-ice-block.png
stop_game

# The demo plays by itself. The title counts frames from the first frame on, before that frame
# shows anything: filming starts a moment later.
start_game --demo
tries=0
until xdotool getwindowname "$window" | grep -q 'FPS'; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || fail "the demo never finished its first second"
    sleep 0.2
done
sleep 1
film_demo demo.gif
stop_game
