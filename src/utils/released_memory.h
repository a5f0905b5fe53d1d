#pragma once

// Gives the pages the heap holds free back to the system. The C library keeps what a large
// computation freed for later allocations, so the process would otherwise stay at its peak.
void releaseFreedMemory();
