#!/usr/bin/env bash
# Fails when a function or variable is defined twice across the project's libraries of a build
# tree, or when a source declares a weak definition. A stand-in is a plain definition in its
# subsystem's stand-in file: when the real code lands and the stand-in stays, the two clash here
# even where the linker would pull in only one of them.
# Usage: scripts/check-duplicate-symbols.sh BUILD_DIR...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

status=0

# A weak definition silently loses to (or wins over) a real one: none in the project's sources.
if git grep -n -E '__attribute__\(\(weak\)\)|\[\[gnu::weak\]\]|#pragma weak' -- \
    ':(glob)**/*.cpp' ':(glob)**/*.h' >/tmp/weak.$$ 2>/dev/null; then
    echo "check-duplicate-symbols: weak definitions (make them plain stand-ins):" >&2
    cat /tmp/weak.$$ >&2
    status=1
fi
rm -f /tmp/weak.$$

for dir in "$@"; do
    mapfile -t archives < <(find "$dir" -name 'libsg_*.a' | sort)
    if [ "${#archives[@]}" -eq 0 ]; then
        echo "check-duplicate-symbols: no libraries under $dir" >&2
        status=1
        continue
    fi
    # Strong definitions only (text, data, bss, read-only); inline functions and templates are
    # weak or unique symbols and may be defined in many objects.
    nm -A --defined-only "${archives[@]}" 2>/dev/null |
        /usr/bin/python3 -c '
import collections, subprocess, sys
where = collections.defaultdict(set)
for line in sys.stdin:
    parts = line.split()
    if len(parts) < 3 or parts[-2] not in ("T", "D", "B", "R"):
        continue
    where[parts[-1]].add(parts[0].rsplit(":", 1)[0].rsplit("/", 1)[-1])
twice = sorted(s for s, files in where.items() if len(files) > 1)
if not twice:
    sys.exit(0)
names = subprocess.run(["c++filt"], input="\n".join(twice), capture_output=True,
                       text=True).stdout.split("\n")
print(f"check-duplicate-symbols: defined more than once in {sys.argv[1]} (delete the stand-in "
      "where the real code has landed):", file=sys.stderr)
for symbol, name in zip(twice, names):
    print(f"  {name}: " + ", ".join(sorted(where[symbol])), file=sys.stderr)
sys.exit(1)
' "$dir" || status=1
done
exit "$status"
