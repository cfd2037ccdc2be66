#!/usr/bin/env bash
# Builds the extraction fuzz target with clang and libFuzzer (AddressSanitizer
# and UndefinedBehaviorSanitizer on), seeds it with map files made by the map
# writer and runs it for a bounded time. Any crash, leak or sanitizer report
# fails the test.
#   run_map_fuzz.sh <clang++> <source root> <work folder> <seconds>
set -euo pipefail
cxx="$1"; root="$2"; work="$3"; seconds="$4"
outputs="$root/app/outputs"
mkdir -p "$work/corpus" "$work/artifacts"
"$cxx" -std=c++20 -O1 -I"$root" \
  "$root/tests/app/outputs/fuzz/map_fuzz_seeds.cpp" \
  "$outputs/map_writer.cpp" "$outputs/map_format.cpp" "$outputs/map_gzip.cpp" "$root/common/crc32.cpp" \
  -lz -o "$work/map_fuzz_seeds"
"$cxx" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$root" \
  "$root/tests/app/outputs/fuzz/map_extraction_fuzz.cpp" \
  "$outputs/map_extraction.cpp" "$outputs/map_gzip.cpp" "$outputs/map_format.cpp" \
  -lz -o "$work/map_extraction_fuzz"
"$work/map_fuzz_seeds" "$work/corpus"
cd "$work"
exec ./map_extraction_fuzz -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 \
  -artifact_prefix="$work/artifacts/" -print_final_stats=1 corpus
