#!/usr/bin/env bash
# Runs each libFuzzer harness of a fuzz build (cmake -DONDRIX_BUILD_FUZZ=ON, clang) for a bounded
# time. The seeds are the circuits of the test fixtures and the examples, the expressions found in
# them, and the regression inputs kept in tests/fuzz/corpus/<harness>/. A finding (sanitizer report,
# an input running over 10 s or using over 2 GB) fails the script; its input is left in the build
# folder (fuzz/<harness>/crash-*, timeout-*, oom-*).
#   scripts/fuzz.sh BUILD_DIR [SECONDS] [more libFuzzer options, e.g. -jobs=3 -workers=3 -runs=N]
# SECONDS (60 when not given) is each harness's time; the seeds are all run even when they take
# longer.
# FUZZ_HARNESSES="netlist expr" (any of the harnesses in $all below) runs only those.
# TMPDIR=/dev/shm puts the harnesses' scratch folders in memory (the saving harnesses flush every
# file they write to the disk, and wait for it on a busy machine).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
build=${1:?usage: scripts/fuzz.sh BUILD_DIR [SECONDS] [libFuzzer options]}
seconds=${2:-60}
shift $(($# < 2 ? $# : 2))
# Absolute paths: the harnesses work in a scratch folder of their own.
work="$(cd "$build" && pwd)/fuzz"
all="netlist expr schematic schematic_op complib settings stimulus jedec usrwav csv wav touchstone libindex ibis"
harnesses=${FUZZ_HARNESSES:-$all}
for harness in $all; do
    mkdir -p "$work/seeds/$harness" "$work/corpus/$harness" "$work/$harness"
done

# Circuits: every circuit, include and library text of the fixtures and the examples.
find tests/*/data examples -type f \( -iname '*.cir' -o -iname '*.ckt' -o -iname '*.inc' -o -iname '*.lib' \
    -o -iname '*.net' -o -iname '*.sp' \) -print0 | while IFS= read -r -d '' f; do
    cp "$f" "$work/seeds/netlist/$(echo "$f" | tr '/' '_')"
done
# Expressions: the braced values and the .PRINT/.PLOT items of those circuits, each under every
# compile mode (the harness reads two selector bytes before the text).
python3 - "$work/seeds/expr" tests/*/data examples <<'PY'
import os, re, sys
out, roots = sys.argv[1], sys.argv[2:]
texts = set()
for root in roots:
    for folder, _, files in os.walk(root):
        for name in files:
            if not re.search(r'\.(cir|ckt|inc|lib|net|sp)$', name, re.I):
                continue
            with open(os.path.join(folder, name), encoding='latin-1') as f:
                for line in f:
                    texts.update(m for m in re.findall(r'\{([^{}]+)\}', line))
                    if re.match(r'\s*\.(PRINT|PLOT)\b', line, re.I):
                        texts.update(w for w in line.split()[2:] if '(' in w)
for i, text in enumerate(sorted(texts)):
    for selector in range(0, 35, 7):
        with open(os.path.join(out, f'{i}-{selector}'), 'wb') as f:
            f.write(bytes([selector, selector % 6]) + text.encode('latin-1'))
PY

# Schematic files: the circuits above that begin with a "Main" section.
for f in "$work"/seeds/netlist/*; do
    if head -c 6 "$f" | grep -qi '^\[main\]'; then cp "$f" "$work/seeds/schematic/"; fi
done
# The operating-point harness reads the same schematics.
cp "$work"/seeds/schematic/* "$work/seeds/schematic_op/" 2>/dev/null || true
# Component libraries: the program's own and those of the fixtures, whole, and each definition on
# its own in a library of one (with its groups), which the fuzzer mutates faster.
python3 - "$work/seeds/complib" data tests/*/data <<'PY'
import os, re, sys
out, roots = sys.argv[1], sys.argv[2:]
for root in roots:
    for folder, _, files in os.walk(root):
        for name in files:
            if not name.lower().endswith('.cmp'):
                continue
            with open(os.path.join(folder, name), 'rb') as f:
                text = f.read()
            stem = os.path.join(folder, name).replace('/', '_')
            with open(os.path.join(out, stem), 'wb') as f:
                f.write(text)
            sections = [s for s in re.split(rb'(?=^\[)', text, flags=re.M) if s]
            head = re.sub(rb'Count=[0-9]+', b'Count=1', sections[0]) if sections[0].startswith(b'[Main]') else b''
            groups = []
            for i, section in enumerate(sections[1:]):
                if section.startswith(b'[group]') and b'Name=' in section:
                    groups.append(section)
                elif section.startswith(b'[group]'):
                    groups = groups[:-1]
                elif section.lower().startswith(b'[compdef]'):
                    ends = b''.join(b'[group]\r\nEnd=' + g.split(b'Name=', 1)[1] for g in reversed(groups))
                    with open(os.path.join(out, f'{stem}-{i}'), 'wb') as f:
                        f.write(head + b''.join(groups) + section + ends)
PY
# Settings files: the fixtures' .dat files that begin with a section header.
find tests/*/data -type f -iname '*.dat' -print0 | while IFS= read -r -d '' f; do
    if head -c 1 "$f" | grep -q '\['; then cp "$f" "$work/seeds/settings/$(echo "$f" | tr '/' '_')"; fi
done
# Data files by their extensions: stimulus (.stl), JEDEC (.jed), user waveforms (.usr), CSV, WAV.
for pair in stimulus:stl jedec:jed usrwav:usr csv:csv wav:wav; do
    find tests/*/data examples -type f -iname "*.${pair#*:}" -print0 | while IFS= read -r -d '' f; do
        cp "$f" "$work/seeds/${pair%:*}/$(echo "$f" | tr '/' '_')"
    done
done
# Model libraries (.lib, .inc) of the program and the fixtures for the library index.
find data tests/*/data examples -type f \( -iname '*.lib' -o -iname '*.inc' \) -print0 | while IFS= read -r -d '' f; do
    cp "$f" "$work/seeds/libindex/$(echo "$f" | tr '/' '_')"
done
# Touchstone files (.s2p, .y3p ...): the harness reads a byte of the port count before the text.
find tests/*/data examples -type f -iregex '.*\.[syzhgat][0-9]+p' -print0 | while IFS= read -r -d '' f; do
    ports=$(echo "$f" | sed 's/.*\.[a-zA-Z]\([0-9]*\)[pP]$/\1/')
    { printf "\\$(printf '%03o' $((ports - 1)))"; cat "$f"; } > "$work/seeds/touchstone/$(echo "$f" | tr '/' '_')"
done
# IBIS files (.ibs) of the fixtures.
find tests/*/data examples -type f -iname '*.ibs' -print0 | while IFS= read -r -d '' f; do
    cp "$f" "$work/seeds/ibis/$(echo "$f" | tr '/' '_')"
done

# Each run builds and frees a whole circuit: a small quarantine and short allocation stacks keep the
# sanitizer's bookkeeping from costing more than the run itself (about three times the executions).
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16:malloc_context_size=10}
status=0
found=()
for harness in $harnesses; do
    echo "fuzz_$harness: $seconds s"
    kept=()
    [ -d "$repo/tests/fuzz/corpus/$harness" ] && kept=("$repo/tests/fuzz/corpus/$harness")
    if ! (cd "$work/$harness" && "$work/../tests/fuzz/fuzz_$harness" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/$harness/" "$@" "$work/corpus/$harness" \
        "$work/seeds/$harness" "${kept[@]}") 2>&1 | tee "$work/$harness.log"; then
        status=1
        found+=("$harness")
    fi
done
# The findings again at the end, where a reader of the last lines sees them: the sanitizer's or the
# harness's own words and the input kept.
for harness in "${found[@]}"; do
    echo "fuzz_$harness found something:"
    grep -aE '^(ondrix fuzz:|==[0-9]+==ERROR|SUMMARY:|    #[0-9] )|Test unit written|artifact_prefix' "$work/$harness.log" | head -20
    ls -t "$work/$harness"/crash-* "$work/$harness"/timeout-* "$work/$harness"/oom-* 2>/dev/null | head -2 |
        while read -r input; do echo "  input $input:"; head -c 600 "$input" | cat -v | head -12; done
done
exit $status
