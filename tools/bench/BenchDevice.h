// The one window and GPU device the benchmarks share (the graphics manager is a single
// instance per process). Made on first use; false without a display or OpenGL 3.3.
#pragma once

bool BenchGpuDevice();
