#!/bin/sh
# Redraws the shell's plain pictures into resources/images (see tools/draw_app_images.cpp).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/tools}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORVAN_TESTS=OFF -DZORVAN_BENCH=OFF >/dev/null
cmake --build "$build" --target draw_app_images
"$build/tools/draw_app_images" "$root/resources/images"
