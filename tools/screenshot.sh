#!/bin/sh
# Starts the program on the sample marker under a virtual X display and writes a
# picture of its windows: tools/screenshot.sh [out.png [program arguments...]]
# (--command ID, say, to picture the dialog a menu command opens)
# Builds build/run (like make run) when the program is not there yet. Settings come
# from a fresh folder (a virtual display has no window manager to maximise the window,
# so the placement fills the screen), with the file tree shown.
set -eu
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/quillomar.png}")
[ $# -gt 0 ] && shift
# QM_RUN_BUILD names another build folder holding the program (build/test, say).
build=${QM_RUN_BUILD:-${BUILD_DIR:-build}/run}
SUDO=$([ "$(id -u)" = 0 ] || echo sudo)

missing=""
for p in xvfb xauth; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  $SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi

if [ ! -x "$build/bin/quillomar" ] || [ ! -f "$build/samples/shirt.pat" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_SANITIZE=OFF
  cmake --build "$build" -j "${JOBS:-3}" --target quillomar samples
fi

config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
mkdir -p "$config/Tavelcor"
cat > "$config/Tavelcor/Quillomar 2000.ini" <<'INI'
[FileTree]
WindowPos="1, 1050, 560, 1270, 830"
[WindowSettings]
WindowState=0
WindowPos="1,1,-1,-1,-4,-4,0,0,1280,860"
INI

mkdir -p "$(dirname "$out")"
cd "$build/samples"
XDG_CONFIG_HOME="$config" xvfb-run -a -s "-screen 0 1280x900x24" \
  ../bin/quillomar -nologo shirt.pat "$@" --screenshot "$out"
echo "Wrote $out"
