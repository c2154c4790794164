#pragma once
#include <boost/shared_ptr.hpp>

namespace orvel::kiln_game {
class GameResources;
}

// The scroll window's case of bench_ash_hollow; prints its ratio line.
void bench_scroll_window_frame();
// The food tab's hover look-ups and tooltip rendering; prints their lines.
void bench_food_shop();
// A ten-line tutorial balloon rendered into its image; prints its lines.
void bench_tutorial_balloon();
// The profiles window opened over fifty players; prints its lines.
void bench_profiles_window();
// The credits window's full-screen faded picture; prints its line.
void bench_credits_fill();
// One HUD frame (update and draw) next to plain DrawImage calls.
void bench_interface_hud();
// The teleport outline of a 400 x 400 picture next to a plain max filter.
void bench_teleport_outline();
// A thousand spell recognitions next to bit-packed masks; prints its lines.
void bench_spell_recognition();
// The tasks screen's stretched strike-through next to pixman's scaled
// composite; prints its line.
void bench_strike_through();
void bench_home_parts_at();
// The building screen's full-window fader next to a pixman fill.
void bench_building_fader();
// The animation button spot's hit tests on cursor moves.
void bench_animation_spot();
// 1,000 picks in a hidden-object interior of 200 objects next to a
// colour-id buffer drawn once and read 1,000 times.
void bench_hidden_object_pick();
// The clothing view's hue drag recomposing the hero next to pixman
// compositing after a plain HSB turn.
void bench_hero_hue();
// The game resources with the content's "main_16" font, copied into the
// working folder's "data/fonts" and loaded.
boost::shared_ptr<orvel::kiln_game::GameResources> bench_content_font_resources();
