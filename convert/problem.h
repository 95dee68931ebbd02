#pragma once
// What a conversion error found, in words, for the messages of every program that converts.

#include <string>

// "the string has no closing quote before the end of its line" and the like, for a code
// convertsource() returned; empty for a code with no words of its own.
std::string conversionproblem(int code);
