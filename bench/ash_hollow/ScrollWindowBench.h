#pragma once
// The scroll window's case of bench_ash_hollow; prints its ratio line.
void bench_scroll_window_frame();
