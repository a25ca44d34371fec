#!/bin/sh
# Rewrites the golden files under tests/golden from the current build, for a
# change that is meant to alter them. Review the diff by hand before
# committing: every line is a register write the rules must explain.
# Usage: tools/regen-golden.sh [BUILD_DIR]   (default: build)
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
cmake --build "$build" --target larktests -j8
LARK_REGEN_GOLDEN=1 "$build/tests/larktests" --gtest_filter='*ReviewedOne*'
git -C "$here" diff --stat -- tests/golden
