#pragma once

// Heap allocations made by the process so far (every benchmark program counts them).
long long AllocationCount();
