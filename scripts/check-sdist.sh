#!/usr/bin/env bash
# The source distribution holds tracked files only: an sdist made beside an
# untracked virtual environment and build tree (a probe file put in each
# virtual environment directory meanwhile) must list nothing that git does not
# track, apart from the PKG-INFO the backend writes. Needs the test extra
# (`build`) and a git checkout.
#   scripts/check-sdist.sh
set -euo pipefail
cd "$(dirname "$0")/.."

out="$(mktemp -d)"
made=()
cleanup() {
    rm -rf "$out"
    for path in "${made[@]}"; do rm -rf "$path"; done
}
trap cleanup EXIT
for dir in .venv venv; do
    [ -e "$dir" ] || made+=("$dir")
    mkdir -p "$dir"
    probe="$dir/sdist-probe-$$"
    : >"$probe"
    made+=("$probe")
done

python3 -m build --sdist --outdir "$out" . >"$out/build.log" 2>&1 ||
    { cat "$out/build.log" >&2; exit 1; }

git ls-files >"$out/tracked"
python3 - "$out"/*.tar.gz "$out/tracked" <<'PY'
import sys
import tarfile

sdist, tracked = sys.argv[1], set(open(sys.argv[2]).read().splitlines())
with tarfile.open(sdist) as archive:
    names = [m.name.split("/", 1)[1] for m in archive.getmembers() if m.isfile()]
extra = sorted(n for n in names if n not in tracked and n != "PKG-INFO")
if extra:
    print(f"the sdist holds files git does not track ({len(extra)}):", *extra[:10], sep="\n  ",
          file=sys.stderr)
    sys.exit(1)
print(f"sdist: {len(names)} files, all tracked")
PY
