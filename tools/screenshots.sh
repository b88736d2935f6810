#!/bin/sh
# Pictures of the home, More and Settings screens in Arabic and French, light and dark (12 PNGs),
# taken by the program itself on a fresh, throw-away shop. Usage: tools/screenshots.sh OUTDIR [BUILDDIR [--demo]]
# With --demo the shop is the demo shop, and the till (a full cart, a receipt) and the catalogue and
# money screens (with the product form and a debt settlement) are pictured too.
set -eu
out=${1:?usage: tools/screenshots.sh OUTDIR [BUILDDIR]}
build=${2:-build}
shift; [ $# -gt 0 ] && shift
here=$(cd "$(dirname "$0")/.." && pwd)
exe="$here/$build/src/tillvane"
[ -x "$exe" ] || { echo "no program at $exe: build the 'tillvane' target first" >&2; exit 1; }
mkdir -p "$out"
out=$(cd "$out" && pwd)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
TILLVANE_DATA_DIR="$data" xvfb-run -a -s '-screen 0 1400x900x24' "$exe" --screenshot-tour "$out" "$@"
ls "$out"/*.png
