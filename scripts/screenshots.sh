#!/usr/bin/env bash
# Draws every screen with the headless runner at a desktop window's 1280x720 (16:9), a phone's
# 2340x1080 (19.5:9) and a tablet's 1920x1440 (4:3) into docs/screens/ (the README shows the
# main ones). Needs a built build/prowl.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
prowl=${PROWL:-build/prowl}
out=${1:-docs/screens}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A player past the first run, with money to spend and some progress to show (the second skill
# bought: in play it has just been used, and its button refills).
profile() {
  rm -f "$work/p.db"
  for kv in "Tutorial 1" "MainMenuAnim 1" "Cash 12500" "Diamond 340" "Name Swift" "Flag 3" \
            "totalLevels 6" "CurrentLevel 6" "PlayerLevel 4" "Experience 620" "HuntedAnimals 37" \
            "Task1Completed 1" "Task2Completed 1" "SkillLocked2 1" \
            "LevelStars1 3" "LevelStars2 2" "LevelStars3 3" "LevelStars4 1" "LevelStars5 2"; do
    # shellcheck disable=SC2086
    "$prowl" profile set $kv --profile "$work/p.db" >/dev/null
  done
}

M=Canvas/MainMenuItems
B=Canvas/GameplayUI
A=$M/SettingsPanel/AccessPanel
# name | scene | commands before the shot
screens=(
  "menu|0|"
  "upgrades|0|click $M/UpgradesBtn"
  "settings|0|click $M/SettingsBtn"
  "stats|0|click $M/StatsBtn"
  "animals|0|click $M/AnimalsBtn"
  "levels|0|click $M/LevelsBtn;point Canvas/LevelPanel/Level9/Lock"
  "skills|0|click $M/SkillsBtn"
  "quests|0|click $M/QuestsBtn"
  "gift|0|click $M/GiftBtn"
  "gift-open|0|click $M/GiftBtn;click Canvas/GiftDialog/Closed/Open;wait 1"
  "objective|0|click $M/PlayBtn;wait 2"
  "play|0|click $M/PlayBtn;wait 2;click $B/ObjectiveDialog/OkBtn;wait 1;click $B/GameplayButtons/Skill2;wait 5"
  "pause|0|click $M/PlayBtn;wait 2;click $B/ObjectiveDialog/OkBtn;wait 1;click $B/GameplayButtons/PauseBtn"
  "complete|0|click $M/PlayBtn;wait 2;click $B/ObjectiveDialog/OkBtn;wait 1;call /GameManager GameplayHandlerScript GameComplete;wait 3"
  "fail|0|click $M/PlayBtn;wait 2;click $B/ObjectiveDialog/OkBtn;wait 1;call /GameManager GameplayHandlerScript GameFail"
  # The accessibility settings, the largest text size on the main screens, a left hand's stick.
  "access|0|click $M/SettingsBtn;click $M/SettingsPanel/Access"
  "large-text|0|call $A AccessSettings SelectTextSize 3"
  "large-text-settings|0|call $A AccessSettings SelectTextSize 3;click $M/SettingsBtn"
  "large-text-access|0|call $A AccessSettings SelectTextSize 3;click $M/SettingsBtn;click $M/SettingsPanel/Access"
  "large-text-upgrades|0|call $A AccessSettings SelectTextSize 3;click $M/UpgradesBtn"
  "large-text-objective|0|call $A AccessSettings SelectTextSize 3;click $M/PlayBtn;wait 2"
  "large-text-complete|0|call $A AccessSettings SelectTextSize 3;click $M/PlayBtn;wait 2;click $B/ObjectiveDialog/OkBtn;wait 1;call /GameManager GameplayHandlerScript GameComplete;wait 3"
  "left-handed|0|call $A AccessSettings SelectStick 1;click $M/PlayBtn;wait 2;click $B/ObjectiveDialog/OkBtn;wait 1;click $B/GameplayButtons/Skill2;wait 5"
)

for entry in "${screens[@]}"; do
  IFS='|' read -r name scene cmds <<<"$entry"
  profile
  {
    echo "wait 6"
    tr ';' '\n' <<<"$cmds"
    echo "wait 0.5"
    echo "screenshot $out/$name.png"
    echo "screenshot $out/$name-phone.png 2340 1080"
    echo "screenshot $out/$name-tablet.png 1920 1440"
  } >"$work/script.txt"
  "$prowl" run --headless --script "$work/script.txt" --scene "$scene" --profile "$work/p.db"
  echo "$out/$name.png"
done
# Level 1's story screen, which waits for Begin.
profile
"$prowl" profile set CurrentLevel 1 --profile "$work/p.db" >/dev/null
printf 'wait 6\nscreenshot %s\nscreenshot %s 2340 1080\nscreenshot %s 1920 1440\n' \
  "$out/story.png" "$out/story-phone.png" "$out/story-tablet.png" >"$work/script.txt"
"$prowl" run --headless --script "$work/script.txt" --scene 1 --profile "$work/p.db"
echo "$out/story.png"
# A new player's first level: the tutorial's first step over the play controls.
profile
"$prowl" profile set Tutorial 0 --profile "$work/p.db" >/dev/null
printf 'wait 1\nscreenshot %s\nscreenshot %s 2340 1080\nscreenshot %s 1920 1440\n' \
  "$out/tutorial.png" "$out/tutorial-phone.png" "$out/tutorial-tablet.png" >"$work/script.txt"
"$prowl" run --headless --script "$work/script.txt" --scene 1 --profile "$work/p.db"
echo "$out/tutorial.png"
# The renderer writes its PNGs unpacked; the docs keep them small.
python3 scripts/png_squeeze.py "$out"/*.png
