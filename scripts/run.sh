#!/usr/bin/env bash
# Installs what the runner needs, builds it with the module library and the sample resource library,
# and starts it with the heart sample open and the module's main window shown.
#
#   scripts/run.sh [DRAWING.svg] [runner options]      (glimra-runner --help lists them)
#
# Headless machines: xvfb-run -a scripts/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --runner
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIVO_WERROR=ON >/dev/null
cmake --build build/release --target glimra-runner mivo_sample_library -j "$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<'TEXT'
run: no display to show the runner on (neither DISPLAY nor WAYLAND_DISPLAY is set).
Start it under a virtual display instead:

    xvfb-run -a scripts/run.sh
TEXT
  exit 1
fi
exec build/release/hostapp/glimra-runner --main-window "$@"
