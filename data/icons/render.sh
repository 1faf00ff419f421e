#!/usr/bin/env bash
# Renders the icon's PNG sizes from its SVG (rsvg-convert, package librsvg2-bin). The PNGs are
# committed, so building needs no SVG renderer; run this again after changing the drawing.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" io.github.ostrel.Ostrel.svg -o "io.github.ostrel.Ostrel-$size.png"
done
