// The start-up of the core, shared by the program, the command-line tool, the benchmarks and the
// tests, so that each of them runs on the same channel store and rule engine.
#pragma once

class TTerminal;

/// Reads the locale's decimal separator, empties the refresh list and creates the channel store
/// Terminal: 1000 empty channels, not connected, no port list, no console, no alive handler
/// (the caller binds those it has). A later call replaces the store with a fresh one; make it
/// only while no receive thread runs. Returns the new store.
TTerminal& InitCore();
