#!/usr/bin/env bash
# Builds the converter fuzz target with clang and libFuzzer (AddressSanitizer
# and UndefinedBehaviorSanitizer on, its function type check named as well:
# the converters are called through the exports, as the library calls them),
# seeds it with SDF files that convert and runs it for a bounded time. Any
# crash, leak or sanitizer report fails the test.
#   run_sdf_fuzz.sh <clang++> <source root> <work folder> <seconds>
set -euo pipefail
cxx="$1"; root="$2"; work="$3"; seconds="$4"
mkdir -p "$work/corpus" "$work/artifacts"
support=(
  "$root/tests/modules/sdf/support/sdf_builder.cpp"
  "$root/tests/modules/conversion/support/catalogue_fixture.cpp"
  "$root/common/crc32.cpp" "$root/common/catalog_list.cpp" "$root/common/file_replacement.cpp"
  "$root/common/shared_folder.cpp" "$root/common/guarded_open.cpp"
)
sanitizers=(-fsanitize=fuzzer,address,undefined,function -fno-sanitize-recover=undefined,function)
"$cxx" -std=c++20 -O1 -I"$root" "$root/tests/modules/conversion/fuzz/sdf_fuzz_seeds.cpp" \
  "${support[@]}" "$root"/modules/sdf/*.cpp "$root"/modules/conversion/*.cpp -o "$work/sdf_fuzz_seeds"
# The converter exports of a legacy and of a target-scheme module of the fuzz build.
exports="$root/modules/exports/converter_exports.cpp"
"$cxx" -std=c++20 -O1 -g "${sanitizers[@]}" -I"$root" -c "$exports" -o "$work/legacy_exports.o" \
  -DTAVROX_MODULE_GETTERS=GetFuzzAFM3106 -DTAVROX_MODULE_CONVERTER=ConvertToFuzzAFM3106 \
  -DTAVROX_MODULE_TARGET='"TavroAG1"' -DTAVROX_MODULE_BUILD=3106 -DTAVROX_MODULE_LEGACY_CONVERTER=1 \
  -DTAVROX_MODULE_BOOT_CODE=1
"$cxx" -std=c++20 -O1 -g "${sanitizers[@]}" -I"$root" -c "$exports" -o "$work/target_exports.o" \
  -DTAVROX_MODULE_GETTERS=GetFuzzCG2_FM3106 -DTAVROX_MODULE_CONVERTER=ConvertToFuzzCG2_FM3106 \
  -DTAVROX_MODULE_TARGET='"TavroCG2"' -DTAVROX_MODULE_BUILD=3106 -DTAVROX_MODULE_LEGACY_CONVERTER=0 \
  -DTAVROX_MODULE_BOOT_CODE=2
"$cxx" -std=c++20 -O1 -g "${sanitizers[@]}" -I"$root" \
  "$root/tests/modules/conversion/fuzz/sdf_conversion_fuzz.cpp" "$root/tests/modules/conversion/fuzz/fuzz_module.cpp" \
  "$work/legacy_exports.o" "$work/target_exports.o" \
  "${support[@]}" "$root"/modules/sdf/*.cpp "$root"/modules/conversion/*.cpp -o "$work/sdf_conversion_fuzz"
"$work/sdf_fuzz_seeds" "$work/corpus"
cd "$work"
exec ./sdf_conversion_fuzz -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=8192 \
  -artifact_prefix="$work/artifacts/" -print_final_stats=1 corpus
