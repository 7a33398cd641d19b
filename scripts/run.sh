#!/usr/bin/env bash
# Installs what the runner needs, builds it with the module library and the sample resource library,
# and then:
#   - with a display: starts it with the heart sample open and the module's main window shown;
#   - without one: runs the sample job (resources/samples/heart-fill.script) under a virtual display
#     it starts itself, and says where the stone layout is (build/heart-fill/, SVG and PNG).
#
#   scripts/run.sh [DRAWING.svg] [runner options]      (glimra-runner --help lists them)
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
runner=build/release/hostapp/glimra-runner

say() { printf 'run: %s\n' "$*"; }

has_display() { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }

if has_display; then
  scripts/install-deps.sh
else
  # The virtual display is the one package more; without it the job runs on the offscreen platform.
  scripts/install-deps.sh --runner || { scripts/install-deps.sh; say "no virtual display could be installed: the job runs offscreen"; }
fi
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIVO_WERROR=ON >/dev/null
cmake --build build/release --target glimra-runner mivo_sample_library -j "${MIVO_JOBS:-$(nproc)}"

if has_display; then
  exec "$runner" --main-window "$@"
fi

job="$top/resources/samples/heart-fill.script"
out="$top/build/heart-fill"
mkdir -p "$out"
if [ $# -gt 0 ]; then
  args=("$@")
else
  args=(--script "$job")
  say "no display: running the sample job $(basename "$job") (the heart, the first stone, a shifted grid)"
fi
log="$out/run.log"
status=0
if command -v xvfb-run >/dev/null; then
  (cd "$out" && xvfb-run -a -s "-screen 0 1600x1200x24" "$top/$runner" "${args[@]}") | tee "$log" || status=$?
else
  (cd "$out" && QT_QPA_PLATFORM=offscreen "$top/$runner" "${args[@]}") | tee "$log" || status=$?
fi
if [ "$status" -ne 0 ]; then
  say "the job failed (exit $status); see the message above"
  exit "$status"
fi
if [ $# -eq 0 ]; then
  stones=$(sed -n 's/.*: saved .* (\([0-9]*\) stones\{0,1\})$/\1/p' "$log" | tail -n 1)
  say "done: ${stones:-no} stones on the heart, in"
  say "  $out/heart-fill.svg"
  say "  $out/heart-fill.png"
fi
