#!/bin/bash
# Makes the sample sounds in data/sounds/ with sox and oggenc (Debian's sox and
# vorbis-tools). Run by hand after changing this script; the sounds it makes
# are committed. sox runs repeatably (-R) and oggenc with a fixed serial
# number, so the same tool versions give the same bytes.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
out="$here/../data/sounds"

for tool in sox oggenc; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing: apt-get install sox vorbis-tools" >&2
    exit 1
  fi
done
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# encode NAME: $work/NAME.wav -> data/sounds/NAME.ogg
encode() {
  oggenc -Q -q 3 -s 1 -o "$out/$1.ogg" "$work/$1.wav"
}

# A short bright click for buttons and a softer blip for the pointer.
sox -R -n -r 44100 -c 1 -b 16 "$work/click.wav" synth 0.07 sine 1800 sine 2700 fade q 0.002 0.07 0.06 vol 0.7
sox -R -n -r 44100 -c 1 -b 16 "$work/hover.wav" synth 0.05 sine 900 fade q 0.005 0.05 0.04 vol 0.4
encode click
encode hover

# An eight-second music loop: plucked arpeggios over a quiet pad, stereo.
notes=(C4 E4 G4 B4 A3 C4 E4 G4 F3 A3 C4 E4 G3 B3 D4 F4)
parts=()
for i in "${!notes[@]}"; do
  sox -R -n -r 44100 -c 2 -b 16 "$work/note$i.wav" synth 0.5 pluck "${notes[$i]}" fade 0 0.5 0.2 vol 0.5
  parts+=("$work/note$i.wav")
done
sox -R "${parts[@]}" "$work/arpeggio.wav"
sox -R -n -r 44100 -c 2 -b 16 "$work/pad.wav" synth 8 sine C3 sine G3 tremolo 0.25 40 fade q 0.3 8 0.3 vol 0.15
sox -R -m "$work/arpeggio.wav" "$work/pad.wav" "$work/music_loop.wav"
encode music_loop

# Three small bubble blops (rising sweeps) for the bubble buttons and a
# three-note chime for the store button's blink.
sox -R -n -r 44100 -c 1 -b 16 "$work/bubble1.wav" synth 0.06 sine 500-1400 fade q 0.004 0.06 0.04 vol 0.5
sox -R -n -r 44100 -c 1 -b 16 "$work/bubble2.wav" synth 0.05 sine 650-1700 fade q 0.004 0.05 0.035 vol 0.5
sox -R -n -r 44100 -c 1 -b 16 "$work/bubble3.wav" synth 0.07 sine 420-1200 fade q 0.004 0.07 0.05 vol 0.5
encode bubble1
encode bubble2
encode bubble3
chime=()
for note in E5 G5 C6; do
  sox -R -n -r 44100 -c 1 -b 16 "$work/chime$note.wav" synth 0.18 pluck "$note" fade 0 0.18 0.1 vol 0.5
  chime+=("$work/chime$note.wav")
done
sox -R "${chime[@]}" "$work/store_blink.wav"
encode store_blink

# The match-3 play sounds: matches, swaps, falls, the clicks on what a cell
# holds, bonus chips, breaking layers and paints, and the reshuffle.
play() {  # play NAME SOX-SYNTH-ARGUMENTS...
  local name=$1
  shift
  sox -R -n -r 44100 -c 1 -b 16 "$work/$name.wav" "$@"
  encode "$name"
}
play match synth 0.25 sine 660-1320 fade q 0.005 0.25 0.12 vol 0.6
play item_move synth 0.12 sine 500-700 fade q 0.005 0.12 0.06 vol 0.5
play item_wrong synth 0.3 square 220-160 fade q 0.01 0.3 0.15 vol 0.3
play item_fall synth 0.08 sine 300-180 fade q 0.002 0.08 0.05 vol 0.5
play item_click synth 0.05 sine 1200 fade q 0.002 0.05 0.04 vol 0.5
play lock_click synth 0.08 square 900 sine 1350 fade q 0.001 0.08 0.06 vol 0.3
play ice_click synth 0.08 sine 2400 sine 3100 fade q 0.001 0.08 0.07 vol 0.4
play box_click synth 0.08 brownnoise fade q 0.001 0.08 0.06 vol 0.6
play ground_click synth 0.1 brownnoise lowpass 600 fade q 0.002 0.1 0.08 vol 0.8
play granit_click synth 0.06 pinknoise highpass 1500 fade q 0.001 0.06 0.05 vol 0.5
play create_bonus synth 0.5 sine 400-1600 sine 600-2400 fade q 0.01 0.5 0.2 vol 0.5
play no_more_moves synth 0.9 sine 520-260 tremolo 6 60 fade q 0.02 0.9 0.3 vol 0.5
play resuffle synth 0.8 pinknoise bandpass 1500 800 tremolo 12 80 fade q 0.05 0.8 0.3 vol 0.5
play ice_destroy synth 0.25 whitenoise highpass 3000 fade q 0.001 0.25 0.2 vol 0.5
play lock_destroy synth 0.2 square 700-300 fade q 0.001 0.2 0.15 vol 0.3
play clear_gold synth 0.35 sine 1500 sine 2250 fade q 0.002 0.35 0.3 vol 0.4
play last_gold2 synth 0.7 sine 1000-2000 sine 1500-3000 fade q 0.01 0.7 0.4 vol 0.4

# The match-3 money counter's loop: quick soft coin ticks, a quarter second
# that repeats seamlessly.
sox -R -n -r 44100 -c 1 -b 16 "$work/tick.wav" synth 0.0625 sine 2400 sine 3600 fade q 0.001 0.0625 0.05 vol 0.35
sox -R "$work/tick.wav" "$work/tick.wav" "$work/tick.wav" "$work/tick.wav" "$work/match3_counter.wav"
encode match3_counter

# The match-3 panels and lightning run: the timer's low-time shine, the float
# of the statistics drain, a lost coin and the looped crackle of a run.
# A bright two-tone chime for the low time.
sox -R -n -r 44100 -c 1 -b 16 "$work/time_shine.wav" synth 0.35 sine 1320 sine 1980 fade q 0.005 0.35 0.3 vol 0.5
# A falling bubbly glide while the time drains into the bonus.
sox -R -n -r 44100 -c 1 -b 16 "$work/stat_float.wav" synth 0.6 sine 900-300 tremolo 18 60 fade q 0.01 0.6 0.2 vol 0.5
# A coin dropping off the scale: two metallic pings.
sox -R -n -r 44100 -c 1 -b 16 "$work/ping1.wav" synth 0.12 sine 2400 sine 3600 fade q 0.001 0.12 0.1 vol 0.6
sox -R -n -r 44100 -c 1 -b 16 "$work/ping2.wav" synth 0.2 sine 2000 sine 3000 fade q 0.001 0.2 0.18 vol 0.4
sox -R "$work/ping1.wav" "$work/ping2.wav" "$work/match3_money.wav"
# A one-second crackling buzz that loops without a seam.
sox -R -n -r 44100 -c 1 -b 16 "$work/lighting_run.wav" synth 1.0 whitenoise tremolo 60 80 \
  lowpass 3000 vol 0.25
encode time_shine
encode stat_float
encode match3_money
encode lighting_run

# The match-3 bombs, lightning, breaking boxes and ground, treasures and the
# board's fade-in: a booming thud per bomb, deeper and longer for bigger
# ones, a crack of lightning, its fading end and strike, an explosion pop,
# breaking wood, stones, granite and earth, and chimes for flying treasures.
play field_appear synth 0.6 sine 300-900 sine 450-1350 fade q 0.05 0.6 0.3 vol 0.35
play bomb1 synth 0.35 brownnoise lowpass 1200 fade q 0.002 0.35 0.3 vol 0.9
play bomb2 synth 0.6 brownnoise lowpass 800 fade q 0.002 0.6 0.5 vol 0.9
play bomb3 synth 0.9 brownnoise lowpass 500 fade q 0.002 0.9 0.8 vol 0.95
play bomb4 synth 1.4 brownnoise lowpass 300 tremolo 8 40 fade q 0.002 1.4 1.2 vol 1.0
play lightning synth 0.5 whitenoise highpass 2000 tremolo 40 90 fade q 0.001 0.5 0.4 vol 0.5
play lighting_end synth 0.6 whitenoise lowpass 1500 fade q 0.01 0.6 0.55 vol 0.4
play item_lighting synth 0.15 square 1800-600 fade q 0.001 0.15 0.12 vol 0.3
play item_exploid synth 0.15 pinknoise lowpass 2000 fade q 0.001 0.15 0.12 vol 0.5
play box_destroy synth 0.3 brownnoise bandpass 900 400 fade q 0.001 0.3 0.25 vol 0.8
play stones_destroy synth 0.3 pinknoise bandpass 1800 900 tremolo 30 70 fade q 0.001 0.3 0.25 vol 0.6
play granite_destroy synth 0.4 pinknoise highpass 1200 tremolo 25 80 fade q 0.001 0.4 0.35 vol 0.6
play ground_destroy synth 0.3 brownnoise lowpass 700 fade q 0.002 0.3 0.25 vol 0.8
play gold_fly synth 0.5 sine 1600-2400 sine 2400-3600 fade q 0.005 0.5 0.3 vol 0.35
play diamonds_fly synth 0.5 sine 2200-3300 sine 3300-4400 fade q 0.005 0.5 0.3 vol 0.3
play artefact_fly synth 0.8 sine 800-1600 sine 1200-2400 tremolo 5 30 fade q 0.01 0.8 0.4 vol 0.35
# The chime of an artefact's name spelt out where its flight lands.
play ArefactSound synth 0.7 sine 990 sine 1480 sine 1980 fade q 0.01 0.7 0.5 vol 0.3

# The match-3 tutorial: a soft two-tone chime when a tutorial panel comes up
# and a light rising blip when the move-hint arrows appear.
play hint_show synth 0.4 sine 880 sine 1320 fade q 0.01 0.4 0.3 vol 0.4
play show_help synth 0.2 sine 700-1100 fade q 0.005 0.2 0.12 vol 0.35

# The rest of the match-3 field's sounds: the level's flow, the statistics
# panel coming and going; then the eight music tracks "Track1".."Track8" the
# field changes between, each an eight-second loop of its own key and tempo.
play time_out synth 0.8 square 440-220 tremolo 8 50 fade q 0.01 0.8 0.3 vol 0.3
play time_is_out synth 1.2 sine 330-110 sine 495-165 fade q 0.02 1.2 0.5 vol 0.5
play level_start synth 0.6 sine 523-1046 sine 784-1568 fade q 0.01 0.6 0.3 vol 0.4
play level_complete synth 1.5 pluck C5 pluck E5 pluck G5 tremolo 5 30 fade q 0.01 1.5 0.8 vol 0.6
play field_hide synth 0.5 pinknoise lowpass 1200 fade q 0.1 0.5 0.3 vol 0.4
play item_success synth 0.2 sine 880-1760 fade q 0.005 0.2 0.1 vol 0.5
play StatShow synth 0.5 sine 400-1200 sine 600-1800 fade q 0.01 0.5 0.25 vol 0.3
play StatHide synth 0.4 sine 1200-400 fade q 0.01 0.4 0.2 vol 0.3
play StatLine synth 0.15 sine 700-1100 fade q 0.005 0.15 0.08 vol 0.35
play StatItog synth 0.7 pluck C5 pluck G5 pluck C6 fade q 0.01 0.7 0.4 vol 0.5
play StatMoney synth 0.3 sine 1500 sine 2250 fade q 0.003 0.3 0.25 vol 0.4
play StatCounter synth 1.2 square 1800 tremolo 22 90 fade q 0.01 1.2 0.1 vol 0.15

# track N NOTE...: sixteen plucked notes (the note length sets the tempo)
# over a quiet pad on the first note's root, stereo, eight seconds.
track() {
  local n=$1 length=$2 pad=$3
  shift 3
  local notes=("$@") parts=()
  for i in "${!notes[@]}"; do
    sox -R -n -r 44100 -c 2 -b 16 "$work/track${n}_$i.wav" synth "$length" pluck "${notes[$i]}" \
      fade 0 "$length" 0.15 vol 0.5
    parts+=("$work/track${n}_$i.wav")
  done
  sox -R "${parts[@]}" "$work/track${n}_notes.wav"
  sox -R "$work/track${n}_notes.wav" "$work/track${n}_loop.wav" repeat - trim 0 8
  sox -R -n -r 44100 -c 2 -b 16 "$work/track${n}_pad.wav" synth 8 sine "$pad" tremolo 0.25 40 \
    fade q 0.3 8 0.3 vol 0.12
  sox -R -m "$work/track${n}_loop.wav" "$work/track${n}_pad.wav" "$work/Track$n.wav"
  encode "Track$n"
}
track 1 0.5 C3 C4 E4 G4 C5 G4 E4 C4 G3 F4 A4 C5 F5 C5 A4 F4 E4
track 2 0.5 D3 D4 F4 A4 D5 A4 F4 D4 A3 G4 B4 D5 G5 D5 B4 G4 E4
track 3 0.25 E3 E4 G4 B4 E5 B4 G4 E4 B3 A4 C5 E5 A5 E5 C5 A4 B4
track 4 0.5 F3 F4 A4 C5 F5 C5 A4 F4 C4 B4 D5 F5 B5 F5 D5 B4 G4
track 5 0.25 G3 G4 B4 D5 G5 D5 B4 G4 D4 C5 E5 G5 C6 G5 E5 C5 A4
track 6 0.5 A2 A3 C4 E4 A4 E4 C4 A3 E3 D4 F4 A4 D5 A4 F4 D4 E4
track 7 0.25 B2 B3 D4 F4 B4 F4 D4 B3 F3 E4 G4 B4 E5 B4 G4 E4 C4
track 8 0.5 C3 G3 C4 E4 G4 E4 C4 G3 A3 E4 A4 C5 E5 C5 A4 E4 G4

# The achievement popup sliding in: a quick rising three-note chime.
play AchieveIn synth 0.45 pluck G5 pluck B5 pluck D6 fade q 0.005 0.45 0.3 vol 0.5

# A press on a decoration: a rustle of leaves for a plant, a wooden knock
# for any other decoration.
play ClickOnPlant synth 0.16 pinknoise band 2500 1200 fade q 0.01 0.16 0.12 vol 0.5
play ClickOnBeauty synth 0.12 pluck A3 pluck E4 fade q 0.002 0.12 0.08 vol 0.6

# A decoration picked up or put down, a purchase cancelled, paid for and a
# decoration sold.
play beauty_take synth 0.1 sine 500-800 fade q 0.005 0.1 0.06 vol 0.5
play beauty_cancel synth 0.25 sine 600-300 fade q 0.005 0.25 0.15 vol 0.5
play beauty_buy synth 0.35 pluck C5 pluck G5 fade q 0.005 0.35 0.25 vol 0.55
play beauty_sell synth 0.4 pluck G5 pluck C6 pluck E6 fade q 0.005 0.4 0.3 vol 0.5

# A happy fish blowing hearts: two soft rising blips.
play FishHearts synth 0.32 sine 700-1100 sine 1050-1650 tremolo 12 60 fade q 0.01 0.32 0.18 vol 0.45

# A speech or think balloon popping up over a fish: a soft falling blop.
play FishBullon synth 0.18 sine 900-380 fade q 0.005 0.18 0.12 vol 0.5

# The tank's drops and panels: a collected coin or shell flying off (a
# glittering rising sweep), a drop caught in a bubble (a round bubbly
# blop), a panel sliding over the tank (a soft swish) and a bought
# background arriving (a bright three-note chime).
play TankMoneyFly synth 0.5 sine 900-2400 sine 1350-3600 tremolo 20 50 fade q 0.005 0.5 0.25 vol 0.45
play Bubble_Money synth 0.25 sine 300-700 tremolo 30 40 fade q 0.01 0.25 0.15 vol 0.5
play PanelMove synth 0.35 pinknoise bandpass 900 600 fade q 0.08 0.35 0.2 vol 0.5
play BackgroundBuy synth 0.8 pluck C5 pluck E5 pluck G5 fade q 0.005 0.8 0.5 vol 0.5

# The backgrounds panel: a padlocked entry clicked (a dull latch), an upgrade
# button pressed and hovered, and an upgrade bought (a rising chime).
play LockClick synth 0.09 square 260 sine 390 fade q 0.001 0.09 0.07 vol 0.35
play UpgradeDown synth 0.07 sine 1500 sine 2250 fade q 0.002 0.07 0.05 vol 0.5
play UpgradeMove synth 0.06 sine 800-1100 fade q 0.005 0.06 0.04 vol 0.35
play UpgradeBuy synth 0.6 pluck E5 pluck G5 pluck C6 fade q 0.005 0.6 0.4 vol 0.5

# The design panel: a decoration taken out of the inventory (a light lift)
# and one put into it (a soft drop).
play InventoryTakeItem synth 0.12 sine 600-950 fade q 0.005 0.12 0.08 vol 0.45
play InventoryPutItem synth 0.14 sine 950-520 fade q 0.005 0.14 0.09 vol 0.45

# The experience stars and the water: a star appearing (a soft high
# twinkle), a collected star flying off (a shimmering rise) and the
# running water of a drag through the tank (a loopable bubbling noise).
play AddStar synth 0.3 sine 1568 sine 2349 tremolo 16 50 fade q 0.01 0.3 0.2 vol 0.4
play TankXPStarFly synth 0.6 sine 1200-3000 sine 1800-4200 tremolo 24 60 fade q 0.005 0.6 0.3 vol 0.4
play Riple synth 1.5 brownnoise lowpass 700 tremolo 6 40 fade q 0.05 1.5 0.05 vol 0.5

# The tank's ambience: a short run of bubbles (one-shot), a quiet water hum
# (looped) and a pump's rumble (a looped building sound, played in periods).
play TankAmbBubbles synth 0.6 sine 400-1300 tremolo 18 70 fade q 0.02 0.6 0.3 vol 0.35
play TankAmbWater synth 4 brownnoise lowpass 500 tremolo 0.5 30 fade q 0.2 4 0.2 vol 0.25
play TankAmbPump synth 3 sine 60 sine 90 tremolo 6 60 fade q 0.1 3 0.1 vol 0.3
# The tank screen's HUD: a tool put down with the right button (a short
# falling tick), the tutorial fish arriving for a new player (a rising
# bubbly swell) and the store button's blink (a light shimmer).
play CancelCursor synth 0.12 sine 1400-700 fade q 0.003 0.12 0.08 vol 0.5
play TutorialFishAppear synth 0.9 sine 300-900 tremolo 18 50 fade q 0.1 0.9 0.4 vol 0.4
play StoreButtonEffect synth 0.5 sine 2000 sine 2600 tremolo 14 60 fade q 0.02 0.5 0.3 vol 0.35
# The food jar's shake (a dry rattle), the coin counter's loop (a soft
# ticking, looped while it rolls) and the play button's call for attention
# (a short bubbly rise, started on every frame of its pulse).
play FoodIn synth 0.25 pinknoise tremolo 30 90 fade q 0.005 0.25 0.15 vol 0.35
play MoneyCounter synth 0.5 sine 2400 tremolo 16 100 fade q 0.002 0.5 0.002 vol 0.25
play PlayButtonEffect synth 0.3 sine 400-1200 tremolo 22 50 fade q 0.01 0.3 0.2 vol 0.3
# The hidden-object statistics screen: a row's caption appearing (a soft
# rising swish of bubbles) and the total popping up (a bright four-note chime).
play ispy_line_appear synth 0.2 sine 500-1300 tremolo 20 40 fade q 0.005 0.2 0.12 vol 0.4
play ispy_total_money synth 0.8 pluck C5 pluck E5 pluck G5 pluck C6 fade q 0.005 0.8 0.5 vol 0.5
# The sponge: two scrubs (a brushed hiss, lower going left, brighter going
# right; looped while the sponge is dragged) and the clean tank's sparkle.
play SpongeLeft synth 0.6 brownnoise tremolo 9 60 highpass 300 fade q 0.02 0.6 0.02 vol 0.5
play SpongeRight synth 0.6 pinknoise tremolo 11 60 highpass 600 fade q 0.02 0.6 0.02 vol 0.4
play TankClean synth 1.0 pluck E5 pluck G#5 pluck B5 pluck E6 tremolo 6 30 fade q 0.005 1.0 0.6 vol 0.5
