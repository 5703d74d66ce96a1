#!/usr/bin/env bash
# Draws the art screenshots in docs/ with the game's own renderer (offscreen, no display needed):
# the cheetah in play in each environment, a bear fight, the five coats, and every animal.
#   scripts/art_screenshots.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
prowl="${1:-$here/build}/prowl"
docs="$here/docs"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# One level in play: profile keys, then a script that starts play and moves the cheetah.
play() {
  local out="$1" level="$2" mode="$3" skin="$4" moves="$5"
  local db="$scratch/$out.db"
  for kv in "Tutorial 1" "CurrentLevel $level" "totalLevels 20" "ENV $mode" \
            "SelectedBus $skin" "Quality 3"; do
    "$prowl" profile set --profile "$db" $kv >/dev/null
  done
  cat >"$scratch/$out.txt" <<SCRIPT
wait 1
click /Canvas/GameplayUI/BlackScreen/SkipStory
click /Canvas/GameplayUI/ObjectiveDialog/OkBtn
wait 1
$moves
screenshot $docs/$out.png 1280 720
SCRIPT
  "$prowl" run --headless --script "$scratch/$out.txt" --scene 1 --profile "$db" >/dev/null 2>"$scratch/err" ||
    { cat "$scratch/err" >&2; exit 1; }
}

run_forward='press /Canvas/GameplayUI/GameplayButtons/JoystickArea 0 0
drag /Canvas/GameplayUI/GameplayButtons/JoystickArea 20 80
wait 1.4'
play art_play_snow 4 1 1 "$run_forward"
play art_play_desert 7 2 1 "$run_forward"
play art_play_forest 12 3 1 "$run_forward"
play art_bear_fight 17 3 1 'move /CheetahRig/Player -5 0 21.5
wait 1.6'

"$prowl" art preview cheetah --clip idle --time 0.4 --cell 360 \
  --coat CheetahGold,CheetahSnow,CheetahNight,CheetahRed,CheetahKing --out "$docs/art_skins.png"
"$prowl" art preview rabbit,fox,deer,ibex,sheep --clip walk --time 0.25 --cell 360 \
  --out "$docs/art_animals_1.png"
"$prowl" art preview boar,moose,bear,scorpion,cheetah --clip walk --time 0.25 --cell 360 \
  --out "$docs/art_animals_2.png"
"$prowl" art preview cheetah --clip run --time 0.12 --cell 480 --out "$docs/art_cheetah_run.png"
python3 "$here/scripts/png_squeeze.py" "$docs"/art_*.png
echo "art screenshots written to $docs"
