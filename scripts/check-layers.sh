#!/usr/bin/env bash
# Fails when a library reaches a layer it must not know. The page store (pages/) and the score
# model (score/) know nothing of each other or of the document layer above them (document/), the
# engine knows only itself and the platform layer, and the platform layer nothing above it.
# Checks the includes of the sources and, in each build tree given, the symbols that the page
# store and the score model take from each other's libraries and from the document layer's.
# Usage: scripts/check-layers.sh [BUILD_DIR...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

status=0

# Each folder, and the folders its includes may name.
git grep -n -E '^#include "[a-z_]+/' -- platform engine pages score | /usr/bin/python3 -c '
import re, sys
allowed = {
    "platform": ("platform/",),
    "engine": ("engine/", "platform/"),
    "pages": ("pages/", "platform/", "recognition/driver/"),
    "score": ("score/", "platform/", "recognition/"),
}
bad = []
for line in sys.stdin:
    path, _, text = line.rstrip("\n").split(":", 2)
    folder = path.split("/", 1)[0]
    named = re.match(r"#include \"([^\"]+)\"", text).group(1)
    if not named.startswith(allowed[folder]):
        bad.append(f"  {path}: {text}")
if bad:
    print("check-layers: includes of a layer above (pages/ and score/ know nothing of each other "
          "or of document/; the engine knows only itself and platform/):", file=sys.stderr)
    print("\n".join(bad), file=sys.stderr)
    sys.exit(1)
' || status=1

for dir in "$@"; do
    /usr/bin/python3 - "$dir" <<'PY' || status=1
import pathlib, subprocess, sys
build = pathlib.Path(sys.argv[1])
def symbols(name, kind):
    archives = list(build.rglob(f"libsg_{name}.a"))
    if not archives:
        return set()
    out = subprocess.run(["nm", "--defined-only" if kind == "defined" else "-u", str(archives[0])],
                         capture_output=True, text=True).stdout
    return {line.split()[-1] for line in out.splitlines()
            if len(line.split()) >= 2 and (kind == "undefined" or line.split()[-2] in "TDBRVW")}
bad = []
for user, providers in (("pages", ("score", "document")), ("score", ("pages", "document"))):
    needed = symbols(user, "undefined")
    for provider in providers:
        taken = sorted(needed & symbols(provider, "defined"))
        if taken:
            names = subprocess.run(["c++filt"], input="\n".join(taken), capture_output=True,
                                   text=True).stdout.split("\n")
            bad.append(f"  sg_{user} takes from sg_{provider}: " + ", ".join(n for n in names if n))
if bad:
    print(f"check-layers: in {sys.argv[1]}:", file=sys.stderr)
    print("\n".join(bad), file=sys.stderr)
    sys.exit(1)
PY
done
exit "$status"
