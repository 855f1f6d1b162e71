#!/usr/bin/env bash
# Every picture in docs/ is what scripts/docs-images.sh makes now, byte for
# byte (the runs are deterministic), so that none can go stale: the script
# runs into a directory of its own, never into docs/. Exits 77 (skipped)
# without netpbm, which the script needs. Usage: docs_images_test.sh ROOT BUILD
set -uo pipefail
root=$1 build=$2
for tool in pngtopnm pamcut pamscale pbmtext pnmcat pnmpad pnmtopng; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool missing (netpbm)"; exit 77; }
done
made=$(mktemp -d)
trap 'rm -rf "$made"' EXIT
if ! bash "$root/scripts/docs-images.sh" "$build" "$made" >/dev/null; then
    echo "FAIL: scripts/docs-images.sh failed" >&2
    exit 1
fi
stale=()
for f in "$root"/docs/*.png "$root"/docs/*.gif; do
    cmp -s "$f" "$made/$(basename "$f")" || stale+=("docs/$(basename "$f")")
done
for f in "$made"/*; do
    [ -e "$root/docs/$(basename "$f")" ] || stale+=("docs/$(basename "$f") (not in docs/)")
done
if [ ${#stale[@]} -gt 0 ]; then
    echo "FAIL: not what scripts/docs-images.sh makes now: ${stale[*]}" >&2
    echo "      (run scripts/docs-images.sh and commit docs/ with the change that altered them)" >&2
    exit 1
fi
echo "ok: every picture in docs/ is what the script makes"
