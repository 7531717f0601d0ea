// The one window and GPU device the benchmarks share (the graphics manager is a single
// instance per process). The window is made on first use; the device is made again whenever
// a benchmark that ran a whole game system took the graphics manager down with it, so every
// benchmark can run in any order in one process. False without a display or OpenGL 3.3.
#pragma once

bool BenchGpuDevice();
