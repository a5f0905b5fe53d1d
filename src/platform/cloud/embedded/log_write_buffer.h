#pragma once

namespace embedded::LogWriteBuffer {

// The name of an SQLite file system, registered on first use, that writes the write-ahead
// log in large pieces: SQLite writes each page of a commit to the log as two small writes (its
// frame header, then the page), and with a large index a commit has thousands of them. Log
// writes that follow one another wait in memory and reach the file together, before the log
// is synced, read, resized or closed, and once a commit's last frame is written, so that
// another connection that sees the commit finds its frames in the file. Every other file is
// the default file system's own.
const char *vfsName();

} // namespace embedded::LogWriteBuffer
