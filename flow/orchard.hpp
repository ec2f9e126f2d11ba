#pragma once
// The program as a build makes it: START with the key table of the build setting. Each host's
// main runs it.

[[noreturn]] void ORCHARD();
