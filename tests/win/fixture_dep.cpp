// A library that a fixture plug-in needs in turn, to see where the panel lets it come from.
#include <windows.h>

extern "C" __declspec(dllexport) int __cdecl QbFixtureDep() { return 42; }
