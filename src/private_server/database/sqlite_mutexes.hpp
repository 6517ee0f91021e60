#pragma once

// SQLite's mutexes for this process: the ones it shares between connections
// (the write-ahead log's shared-memory locks of a file, the file's locks, its
// allocator and caches) spin a little before they sleep. The store's readers
// take the log's lock twice a read, from every connection worker at once,
// and hold it across a system call each time the process's first reader
// comes or its last one goes; a plain mutex made each collision a sleep and
// a wake-up (two futex calls and a context switch) on a hold of a few
// microseconds: measured on guarded reads at 64 connections (4 workers),
// 1.5 futex calls a request from that lock alone.

namespace vellumo::db {

// Installs them once, before SQLite's first use in the process (every
// Connection::open does, at no cost after the first), and answers whether
// they are SQLite's. False when something else used SQLite first, or SQLite
// refused them: it then keeps its own, and nothing else changes.
bool use_sqlite_mutexes();

}  // namespace vellumo::db
