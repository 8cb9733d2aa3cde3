// The line each solve starts with: " PP-NNNNN\tSolving  started   " and the
// clock as ctime writes it (with its line end).
#pragma once

// Prints the line on standard output (not flushed).
void printSolveStartLine(int period, int loadCount);
