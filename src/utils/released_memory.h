#pragma once

// Gives the pages the heap holds free back to the system. The C library keeps what a large
// computation freed for later allocations, so the process would otherwise stay at its peak.
void releaseFreedMemory();

// Has every block of 128 KiB or more mapped on its own and given back as soon as it is freed.
// The C library would otherwise raise that threshold each time such a block is freed and carve
// the next ones out of its heaps, where a period's lists, once freed, stay with the process,
// scattered among what it keeps. Called first thing, before any thread starts.
void mapLargeBlocksApart();
