#!/usr/bin/env bash
# Renders the screenshots under docs/screenshots/ from the current content. Needs a display; under
# Xvfb: DISPLAY=:97 LIBGL_ALWAYS_SOFTWARE=1 tests/window/take_screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
game=build/default/apps/ramparts/ramparts
out=docs/screenshots
here=tests/window/scenarios
mkdir -p "$out"
shot() {
    local name=$1
    shift
    echo "== $name"
    "$game" --screen 1280x720 --screenshot "$out/$name.png" "$@" | grep -v '^$' || true
}
[ -f content/scenes/Menu.json ] && shot menu --scene Menu --frames 30
shot sandbox --scene Sandbox --frames 60
if [ -f content/scenes/Battle.json ]; then
    shot battle-start --scene Battle --frames 30
    shot battle-in-progress --scene Battle --frames 420 --input "$here/battle_in_progress.json"
    shot victory --scene Battle --frames 360 --input "$here/victory.json"
    shot settings --scene Battle --frames 20 --input "$here/open_settings.json"
    # The house ads, each placement over the scene where a player meets it.
    shot ad-interstitial --scene Battle --frames 80 --input "$here/ads_interstitial.json"
    shot ad-rewarded --scene Battle --frames 60 --input "$here/ads_rewarded.json"
fi
if [ -f content/scenes/Menu.json ]; then
    shot ad-banner --scene Menu --frames 40
    shot ad-rewarded-interstitial --scene Menu --frames 70 --input "$here/ads_rewarded_interstitial.json"
    shot ad-app-open --scene Menu --frames 70 --input "$here/ads_app_open.json"
fi
