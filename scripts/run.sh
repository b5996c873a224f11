#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DDNT_BENCH=OFF -DDNT_TESTS=OFF > /dev/null
cmake --build build
exec build/bin/dnt-editor "$@"
