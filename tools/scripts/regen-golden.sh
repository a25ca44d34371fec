#!/bin/sh
# Rewrites the golden files under tests/golden from the current build, for a
# change that is meant to alter them. Review the diff by hand before
# committing: every line is a register write or a tick the rules must explain.
# Usage: tools/scripts/regen-golden.sh [BUILD_DIR]   (default: build/dev, the dev preset's)
set -e
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build/dev}
cmake --build "$build" --target larktests -j8
LARK_REGEN_GOLDEN=1 "$build/tests/larktests" --gtest_filter='*ReviewedOne*'
git -C "$here" diff --stat -- tests/golden
