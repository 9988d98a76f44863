#!/usr/bin/env bash
# Builds the program and the tests with AddressSanitizer (leak check included) and
# UndefinedBehaviorSanitizer into build-sanitizers/, and runs the tests there: any
# memory fault, undefined behaviour or leak, in a test or in the program that the
# end-to-end tests start, fails its test. Not part of test.sh: the build takes
# as long again and the tests run a few times slower.
# Arguments go to ctest, e.g.: bash scripts/test-sanitizers.sh -R ProgramaTest
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined"
cmake -S . -B build-sanitizers -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$sanitizers -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers" >/dev/null
# Set before the build too: listing each test program's tests runs it.
# A report ends the process with status 99, which the program never uses itself:
# an end-to-end test that expects the program's own failure (status 1) still fails.
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:exitcode=99:suppressions=$PWD/scripts/asan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=99"
cmake --build build-sanitizers -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
cd build-sanitizers
# The clang pass checks sources, not behaviour: the normal build runs it.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" -E '^fuentes_compilan_con_clang$' "$@"
