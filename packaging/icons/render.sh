#!/bin/sh
# Renders the committed PNG icons from sorvane.svg (needs rsvg-convert from
# librsvg2-bin). Run it after changing the drawing.
set -eu
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" sorvane.svg -o "sorvane-$size.png"
done
