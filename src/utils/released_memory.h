#pragma once

// Gives the pages the heap holds free back to the system. The C library keeps what a large
// computation freed for later allocations, so the process would otherwise stay at its peak.
void releaseFreedMemory();

// Has every thread share two heaps. The C library would give each thread that allocates a heap
// of its own, and what the store's readers and the workers free there stays with the process,
// scattered among what they keep. Called first thing, before any thread starts.
void shareFewHeaps();
