#!/usr/bin/env bash
# Rebuilds the models from content/tools/art with Blender.
#   scripts/art.sh            writes content/models/*.glb
#   scripts/art.sh --check    rebuilds into a scratch folder and compares with the committed
#                             models (exit 77, skipped, when Blender is not installed)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if ! command -v blender >/dev/null; then
  echo "art: skipped: Blender is not installed (scripts/setup.sh --art installs it)" >&2
  exit 77
fi
build() {
  blender -b --factory-startup --python "$here/content/tools/art/build_models.py" -- --out "$1" \
    2>&1 | grep -E "^art:|Error|Traceback" || true
  [[ -n "$(ls "$1"/*.glb 2>/dev/null)" ]]
}
if [[ "${1:-}" == "--check" ]]; then
  scratch="$(mktemp -d)"
  trap 'rm -rf "$scratch"' EXIT
  build "$scratch" >/dev/null
  python3 "$here/content/tools/art/compare_models.py" "$here/content/models" "$scratch"
else
  build "$here/content/models"
fi
