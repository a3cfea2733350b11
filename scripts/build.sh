#!/usr/bin/env bash
# Configures and builds into build/ (Ninja). Extra arguments go to cmake's configure step.
# TV_BUILD_DIR names another build folder, TV_BUILD_JOBS the parallel jobs (default: all
# processors), TV_BUILD_TARGETS the targets to build (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."
# ccache may serve the objects built on the precompiled header only when it is told that the header's
# time stamps and macros do not matter (the header's contents are hashed all the same).
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
dir="${TV_BUILD_DIR:-build}"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
targets=()
[ -n "${TV_BUILD_TARGETS:-}" ] && read -r -a targets <<<"$TV_BUILD_TARGETS"
cmake --build "$dir" --parallel "${TV_BUILD_JOBS:-$(nproc)}" ${targets[@]:+--target "${targets[@]}"}
