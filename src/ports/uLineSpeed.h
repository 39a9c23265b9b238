// Any line speed through the kernel's arbitrary-rate interface (termios2 with BOTHER). Kept apart
// from the serial device because the kernel's termios2 header and the C library's termios header
// cannot be included together.
#pragma once

/// Sets input and output speed of the open terminal handle to baudRate bit/s and reads the
/// setting back. False when the driver refuses it or settles on another rate; error receives
/// errno (EINVAL for a rate the driver changed) and actual the rate the driver reports.
bool SetArbitraryLineSpeed(int handle, int baudRate, int& error, int& actual);
/// The output speed the driver reports for the open terminal handle in bit/s; 0 when unknown.
int ReadLineSpeed(int handle);
