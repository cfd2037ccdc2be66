#!/usr/bin/env bash
# Builds the mail-message fuzz target with clang and libFuzzer (AddressSanitizer
# and UndefinedBehaviorSanitizer on) against the built catalogue library, puts
# the field-filling stand-in module into the Registers folder of its work
# folder, seeds it with the worked example message and runs it for a bounded
# time. Any crash, leak or sanitizer report fails the test.
#   run_mail_fuzz.sh <clang++> <source root> <library> <field-filling module> <work folder> <seconds>
set -euo pipefail
cxx="$1"; root="$2"; library="$3"; module="$4"; work="$5"; seconds="$6"
mkdir -p "$work/corpus" "$work/artifacts"
rm -rf "$work/Registers"
mkdir -p "$work/Registers"
cp "$module" "$work/Registers/Tavrox_FR3220.dll"
"$cxx" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$root" \
  "$root/tests/catalogue/services/fuzz/mail_message_fuzz.cpp" "$root/catalogue/services/mail_message.cpp" \
  "$library" -Wl,-rpath,"$(dirname "$library")" -o "$work/mail_message_fuzz"

# Seeds: control byte, detail level (two bytes), then the message's first 30
# bytes: a received message from a class to slave 10, "send slave structure"
# with a configuration structure.
message='\xFF\xC0\x00\x00\x52\x49\x41\x21\x00\x00\x00\x00\x23\xC1\xAB\x00\x00\x00\x10\x10\x00\xA0\x20\x20\x02\x06\x00\x00\x02\xAF'
printf "\x00\x00\x00$message" > "$work/corpus/seed-builtin-short"
printf "\x00\x02\x00$message" > "$work/corpus/seed-builtin-labelled"
printf "\x1F\xFF\x00$message" > "$work/corpus/seed-builtin-codes-steered"
printf "\x01\xFF\x00$message" > "$work/corpus/seed-filling-codes"
printf "\x1F\x00\x00$message" > "$work/corpus/seed-filling-short-steered"
# Source and destination steered onto a register whose texts fill every field,
# command 0x0602 and structure 0xAF02: a line longer than the buffer, cut.
long='\xFF\xC0\x00\x00\x52\x49\x41\x21\x00\x00\x00\x00\x23\xC1\xAB\x00\x06\x00\x00\x00\x06\x00\x00\x00\x02\x00\x00\x00\x02\x00'
printf "\x1F\xFF\x00$long" > "$work/corpus/seed-filling-codes-cut"

cd "$work"
exec ./mail_message_fuzz -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=512 \
  -artifact_prefix="$work/artifacts/" -print_final_stats=1 corpus
