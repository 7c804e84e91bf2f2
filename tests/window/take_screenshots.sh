#!/usr/bin/env bash
# Renders the screenshots under docs/screenshots/ from the current content. Needs a display; under
# Xvfb: DISPLAY=:97 LIBGL_ALWAYS_SOFTWARE=1 tests/window/take_screenshots.sh
# Shots render side by side, SHOT_JOBS at a time (half the cores by default), each with a data folder
# of its own so that none sees another's stored preferences.
set -euo pipefail
cd "$(dirname "$0")/../.."
game=build/default/apps/ramparts/ramparts
out=docs/screenshots
here=tests/window/scenarios
jobs=${SHOT_JOBS:-$(( ($(nproc) + 1) / 2 ))}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$out"
# shot NAME WxH ARGS...
shot() {
    local name=$1 size=$2
    shift 2
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    mkdir -p "$scratch/$name"
    (
        "$game" --screen "$size" --screenshot "$out/$name.png" --data-dir "$scratch/$name" "$@" \
            >"$scratch/$name.log" 2>&1 || echo "== $name failed"
        echo "== $name ($size)"
        grep -v '^$' "$scratch/$name.log" || true
    ) &
}
if [ -f content/scenes/Menu.json ]; then
    shot menu 1280x720 --scene Menu --frames 30
    shot how-to-play 1280x720 --scene Menu --frames 30 --input "$here/how_to_play.json"
    shot how-to-play-phone 1080x2340 --scene Menu --frames 30 --input "$here/how_to_play.json"
fi
shot sandbox 1280x720 --scene Sandbox --frames 60
if [ -f content/scenes/Battle.json ]; then
    shot battle-start 1280x720 --scene Battle --frames 30
    # The same fight on each screen shape: 1080p, 720p and a phone held both ways (touch layout).
    shot battle-1080p 1920x1080 --scene Battle --frames 260 --input "$here/battle_in_progress.json"
    shot battle-in-progress 1280x720 --scene Battle --frames 260 --input "$here/battle_in_progress.json"
    shot battle-phone-portrait 1080x2340 --scene "Battle Mobile" --frames 260 --input "$here/battle_in_progress.json"
    shot battle-phone-landscape 2340x1080 --scene "Battle Mobile" --frames 260 --input "$here/battle_in_progress.json"
    # Close up: each kind's silhouette, the side's ring and trim, health bars; the price on each button.
    shot unit-silhouettes 1280x720 --scene Battle --frames 150 --input "$here/unit_silhouettes.json"
    # The minimap after a press on it has brought the camera up to the fight.
    shot minimap 1280x720 --scene Battle --frames 90 --input "$here/minimap.json"
    shot move-marker 1280x720 --scene Battle --frames 60 --input "$here/move_order.json"
    # The ground, path and walls at full texture quality with anisotropic filtering, then at an
    # eighth of the texels without it.
    shot textures-full 1280x720 --scene Battle --frames 40 --input "$here/textures_full.json"
    shot textures-low 1280x720 --scene Battle --frames 40 --input "$here/textures_low.json"
    shot victory 1280x720 --scene Battle --frames 360 --input "$here/victory.json"
    shot settings 1280x720 --scene Battle --frames 20 --input "$here/open_settings.json"
    # The house ads, each placement over the scene where a player meets it.
    shot ad-interstitial 1280x720 --scene Battle --frames 80 --input "$here/ads_interstitial.json"
    shot ad-rewarded 1280x720 --scene Battle --frames 60 --input "$here/ads_rewarded.json"
fi
if [ -f content/scenes/Menu.json ]; then
    shot ad-banner 1280x720 --scene Menu --frames 40
    shot ad-rewarded-interstitial 1280x720 --scene Menu --frames 70 --input "$here/ads_rewarded_interstitial.json"
    shot ad-app-open 1280x720 --scene Menu --frames 70 --input "$here/ads_app_open.json"
fi
wait
