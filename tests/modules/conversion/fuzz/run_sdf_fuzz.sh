#!/usr/bin/env bash
# Builds the converter fuzz target with clang and libFuzzer (AddressSanitizer
# and UndefinedBehaviorSanitizer on), seeds it with SDF files that convert
# and runs it for a bounded time. Any crash, leak or sanitizer report fails
# the test.
#   run_sdf_fuzz.sh <clang++> <source root> <work folder> <seconds>
set -euo pipefail
cxx="$1"; root="$2"; work="$3"; seconds="$4"
mkdir -p "$work/corpus" "$work/artifacts"
support=(
  "$root/tests/modules/sdf/support/sdf_builder.cpp"
  "$root/tests/modules/conversion/support/catalogue_fixture.cpp"
  "$root/common/crc32.cpp" "$root/common/catalog_list.cpp"
)
"$cxx" -std=c++20 -O1 -I"$root" "$root/tests/modules/conversion/fuzz/sdf_fuzz_seeds.cpp" \
  "${support[@]}" "$root"/modules/sdf/*.cpp "$root"/modules/conversion/*.cpp -o "$work/sdf_fuzz_seeds"
"$cxx" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$root" \
  "$root/tests/modules/conversion/fuzz/sdf_conversion_fuzz.cpp" \
  "${support[@]}" "$root"/modules/sdf/*.cpp "$root"/modules/conversion/*.cpp -o "$work/sdf_conversion_fuzz"
"$work/sdf_fuzz_seeds" "$work/corpus"
cd "$work"
exec ./sdf_conversion_fuzz -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=8192 \
  -artifact_prefix="$work/artifacts/" -print_final_stats=1 corpus
