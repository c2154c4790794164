#pragma once
// The scroll window's case of bench_ash_hollow; prints its ratio line.
void bench_scroll_window_frame();
// The food tab's hover look-ups and tooltip rendering; prints their lines.
void bench_food_shop();
// A ten-line tutorial balloon rendered into its image; prints its lines.
void bench_tutorial_balloon();
