// Compiled alone with one library's include paths, to show whether a header reaches that library.
#include PROBE_HEADER
