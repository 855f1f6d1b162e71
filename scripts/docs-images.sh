#!/usr/bin/env bash
# Regenerates the pictures in docs/ from headless runs of vgademo (after the
# scenes or the demo assets change). Usage: scripts/docs-images.sh [build dir
# [output dir]]; the output directory (default docs/) is where the pictures
# go, so that a test can make them elsewhere and compare (the runs are
# deterministic: the same build makes the same bytes).
# The judder strip is assembled with netpbm (apt-get install netpbm), which
# nothing else here needs.
set -euo pipefail
for tool in pngtopnm pamcut pamscale pbmtext pnmcat pnmpad pnmtopng; do
    command -v "$tool" >/dev/null || { echo "docs-images.sh: $tool missing: apt-get install netpbm" >&2; exit 1; }
done
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
vgademo="${1:-$root/build}/vgademo"
examples="${1:-$root/build}/examples"
docs="${2:-$root/docs}"
mkdir -p "$docs"
# The README's pictures stay small (the scroller's textures compress poorly,
# about 15 KB a frame), so the GIFs hold fewer frames a second than the
# machine shows: 10 for the short runs, 5 for the long tour. Each begins
# where the scene first shows its picture (--capture-from), not on the
# screen before it.
# Four tiles right, then two down, ending at rest: frames 11 to 165, 2.2
# seconds (the first view is shown from frame 11).
"$vgademo" --headless --scene rolscr --keys-inline "10 right down; 85 right up; 85 down down; 135 down up" \
    --frames 165 --capture-from 11 --fps 10 --gif "$docs/rolscr.gif"
"$vgademo" --headless --scene pattern --frames 100 --png-at "100:$docs/pattern.png"
# The scroller's own demonstration tour, from its first view (frame 3).
"$vgademo" --headless --scene rolscr --capture-from 3 --fps 5 --gif "$docs/rolscr-tour.gif" >/dev/null
# Both phases of the pan scene, briefly, from frame 11, once the space
# picture is loaded and in its colours.
"$vgademo" --headless --scene pan --capture-from 11 --fps 10 --gif "$docs/pan.gif" >/dev/null --keys-inline \
    "20 right down; 140 right up; 142 esc tap; 170 right down; 170 down down; 210 down up; 250 right up; 252 esc tap"
# The kit showcase's first two seconds (its turning palette gives every
# frame a colour table of its own, so longer runs pass 400 KB).
"$vgademo" --headless --scene kit --frames 128 --gif "$docs/kit.gif" >/dev/null
# The fade scene's whole script (about 14 seconds), four frames a second.
"$vgademo" --headless --scene fade --fps 4 --gif "$docs/fade.gif"
# The zoom scene after an early key.
"$vgademo" --headless --scene zoom --keys-inline "20 space tap" --fps 10 --gif "$docs/zoom.gif" >/dev/null
# One period of the wave (40 frames of three retraces), so the GIF loops.
"$vgademo" --headless --scene wave --frames 123 --gif "$docs/wave.gif"
# The horizontal scroller across the picture and over the wrap, from frame
# 21, once the picture is loaded and its palette set.
"$vgademo" --headless --scene hscroll --keys-inline "352 esc tap" --capture-from 21 --fps 5 --gif "$docs/hscroll.gif"
# The video memory view in the middle of the scroller's first glide: the
# display on scroll page 1, the tiles on the drawing page (page 3).
"$vgademo" --headless --scene rolscr --keys-inline "10 right tap" --frames 48 --png-vram "48:$docs/vram.png"
# The example programs (examples/), each a second in.
for example in flipbar copper spritemap; do
    "$examples/$example" --headless --frames 70 --png-at "70:$docs/example-$example.png" >/dev/null
done
# The adapter's modes beyond the kit's (examples/modes): Mode X until the
# key of frame 60, then mode 0x12.
"$examples/modes" --headless --frames 110 --png-at "50:$docs/mode-x.png" --png-at "110:$docs/mode-12.png" >/dev/null
# The event view and the palette view of a frame of the kit showcase: its
# Map Mask writes as it draws, its palette band rewritten in the retrace.
"$vgademo" --headless --scene kit --frames 92 --png-events "90:$docs/events.png" \
    --png-palette "90:$docs/palette.png" >/dev/null
# The judder of Pan's order of writes under the VGA's own latch: the same
# 72 x 8 pixels (the left edge of a road) of frames 12 to 21 of a glide to
# the right, one under the other, four times enlarged; under --latch vga the
# view steps back every fourth frame. Assembled with netpbm.
strip=$(mktemp -d)
for latch in frame vga; do
    pngs=()
    for n in $(seq 12 21); do pngs+=(--png-at "$n:$strip/$latch-$n.png"); done
    "$vgademo" --headless --scene rolscr --keys-inline "10 right down; 85 right up" --frames 22 \
        --latch "$latch" "${pngs[@]}" >/dev/null
    rows=()
    for n in $(seq 12 21); do
        pngtopnm "$strip/$latch-$n.png" | pamcut -left 56 -top 104 -width 72 -height 8 | pamscale 4 \
            >"$strip/$latch-$n.ppm"
        rows+=("$strip/$latch-$n.ppm")
    done
    pbmtext -builtin fixed -- "--latch $latch" | pamscale 2 2>/dev/null >"$strip/label.pgm"
    pnmcat -tb -white -jleft "$strip/label.pgm" "${rows[@]}" | pnmpad -white -left 24 >"$strip/$latch.ppm"
done
numbers=("$strip/blank.pbm")
pbmtext -builtin fixed -- " " | pamscale 2 2>/dev/null | pnmpad -white -height 28 >"${numbers[0]}"
for n in $(seq 12 21); do
    pbmtext -builtin fixed -- "$n" | pnmpad -white -height 32 -width 24 >"$strip/n$n.pbm"
    numbers+=("$strip/n$n.pbm")
done
pnmcat -tb -white -jright "${numbers[@]}" >"$strip/numbers.pbm"
pnmcat -lr -white -jbottom "$strip/numbers.pbm" "$strip/frame.ppm" "$strip/vga.ppm" |
    pnmpad -white -left 8 -right 8 -top 8 -bottom 8 | pnmtopng -compression 9 >"$docs/judder.png"
rm -r "$strip"
