// Appending numbers to a line the way printf's "%W.Pf" and "%Wd" write them,
// byte for byte, for the large result tables: the conversion is exact (the
// same correctly rounded digits as the C library's), without parsing a
// format string for every value. Values that are not finite are left to
// the C library, so "inf", "-nan" and their padding stay its own.
#pragma once
#include <cstdio>
#include <string>

// As printf("%*.*f", width, precision, value).
void appendFixed(std::string& line, double value, int width, int precision);
// As printf("%*d", width, value).
void appendInt(std::string& line, int value, int width);
// As printf("%0*d", width, value): zeros after the sign up to the width.
void appendZeroPadded(std::string& line, int value, int width);
// The shortest text that reads back as the same double ("1.0000001",
// "-60000", "1e+15"); "inf", "-inf" and "nan" for values that are not finite.
std::string shortestText(double value);
// Writes the line to the file and empties it.
void writeLine(std::FILE* file, std::string& line);
